// The Sun's relativistic term: the first post-Newtonian correction of the field of the most
// massive star on every other body, which turns Mercury's perihelion 43" a century further
// than Newton's gravity does. docs/integrators.md gives the equation.
#pragma once

#include <cmath>
#include <cstddef>

// The relativistic term the passes add (`relativity`, the system file's key of that name):
// none, or the Sun's, the first post-Newtonian field of the most massive star.
inline constexpr int RELATIVITY_NONE = 0;
inline constexpr int RELATIVITY_SUN = 1;
// RELATIVITY_NONE at load. Only the methods that evaluate at intermediate states
// (MethodRow::takesRelativity: RK4's stages, Gauss-Radau's substeps) add the term; the others
// keep the value and add nothing.
extern int relativity;

// Whether the passes of method m (METHOD_*) under the gravity mode (GRAVITY_* of
// core/gravity_setting.h) add the term: a method that evaluates at intermediate states, on
// the exact pairs. The tree's passes leave it out: the term belongs to the few bodies of a
// planetary system, the tree to many bodies of one kind.
bool PassesAddRelativity(int m, int gravityMode);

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

// The term on one body at r, moving at v, relative to a star of G M = gm, added to a:
//   a += G M / (c^2 r^3) [(4 G M / r - v^2) r + 4 (r . v) v]
// in this order of operations, which every pass that adds the term shares. Nothing for a body
// at the star's place (r = 0): no direction to pull in.
inline void AddStarTerm(double rx, double ry, double rz, double vx, double vy, double vz, double gm,
                        double c, double& ax, double& ay, double& az) {
    const double r2 = rx * rx + ry * ry + rz * rz;
    if (r2 == 0.0)
        return;
    const double r = std::sqrt(r2);
    const double v2 = vx * vx + vy * vy + vz * vz;
    const double rv = rx * vx + ry * vy + rz * vz;
    const double k = gm / (c * c * r2 * r);
    const double radial = 4.0 * gm / r - v2;
    const double along = 4.0 * rv;
    ax += k * (radial * rx + along * vx);
    ay += k * (radial * ry + along * vy);
    az += k * (radial * rz + along * vz);
}

// Adds to the accelerations acc the first post-Newtonian term of the field of body `star`
// on every other body i:
//   a_i += G M / (c^2 r^3) [(4 G M / r - v^2) r + 4 (r . v) v],
// with r and v the position and velocity of i relative to the star, M the star's mass and c
// the speed of light (LightSpeedInUnits). pos, vel and acc hold x, y, z of each body in turn
// (3 n values; system units, units per time unit, units per time unit squared), masses n
// values. The star's own acceleration is left alone, and so is a body at the star's place.
void AddStarRelativity(const double* pos, const double* vel, const double* masses, size_t n,
                       size_t star, double G, double c, double* acc);
