// The Sun's relativistic term: the first post-Newtonian correction of the field of the most
// massive star on every other body, which turns Mercury's perihelion 43" a century further
// than Newton's gravity does. docs/integrators.md gives the equation.
#pragma once

#include <cstddef>

inline constexpr double LIGHT_KM_PER_S = 299792.458; // km/s, the speed of light
inline constexpr double AU_KM = 149597870.7;         // km, the astronomical unit (IAU 2012)

// The speed of light in distance units per time unit of the units in force: from c
// (km/s, core/units.h) and, in planetary units, the astronomical unit and the day, whatever
// rounded kilometres per unit the status line converts with (173.14463267424 AU/day);
// otherwise through cnvs, the km/s of one unit of speed.
double LightSpeedInUnits();

// Index of the most massive star among n bodies (kinds KIND_*, masses in any one unit),
// the first of them when two weigh the same, or -1 when none is a star.
long MostMassiveStar(const int* kinds, const double* masses, size_t n);

// Adds to the accelerations acc the first post-Newtonian term of the field of body `star`
// on every other body i:
//   a_i += G M / (c^2 r^3) [(4 G M / r - v^2) r + 4 (r . v) v],
// with r and v the position and velocity of i relative to the star, M the star's mass and c
// the speed of light (LightSpeedInUnits). pos, vel and acc hold x, y, z of each body in turn
// (3 n values; system units, units per time unit, units per time unit squared), masses n
// values. The star's own acceleration is left alone, and so is a body at the star's place.
void AddStarRelativity(const double* pos, const double* vel, const double* masses, size_t n,
                       size_t star, double G, double c, double* acc);
