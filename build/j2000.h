// The Solar System at J2000 (2000 January 1.5): the Sun and nine bodies from their
// mean orbital elements, in planetary units (AU, Earth masses, one day per pass).
#pragma once

#include "build/kepler.h"

class MassList;

// Gaussian gravitational constant: G M_sun = k^2 AU^3 / day^2.
inline constexpr double GAUSSIAN_K = 0.01720209895;
inline constexpr double SUN_RADIUS = 695700.0;      // km, mean radius
inline constexpr double DAYS_PER_CENTURY = 36525.0; // Julian century

// One body of the table: its elements at J2000 and their rates, its mass and radius.
struct J2000Body {
    const char* name;
    OrbitalElements at;    // at J2000: a in AU, angles in degrees
    OrbitalElements rates; // per Julian century: a in AU, e plain, angles in arcseconds
    double massRatio;      // mass of the Sun / mass of the body
    double radius;         // km, mean radius
};

// Mercury, Venus, the Earth-Moon barycentre, Mars, Jupiter, Saturn, Uranus,
// Neptune, Pluto.
inline constexpr int J2000_BODIES = 9;
extern const J2000Body J2000_TABLE[J2000_BODIES];

// The Sun's mass in the system's mass unit, chosen so that G (in force) times it
// is k^2 and the orbits keep their real periods: about 332 967.5 Earth masses
// with the planetary G.
double J2000SunMass();

// The elements of body b `days` days after J2000, moved on with the table's rates.
OrbitalElements J2000ElementsAt(const J2000Body& b, double days);

// The heliocentric state of body b `days` days after J2000, from its elements at
// that date with mu = G (M_sun + m) (AU, AU per day).
OrbitState J2000HeliocentricState(const J2000Body& b, double days);

// Appends the Sun and the nine bodies, raising StarCount once per body (ids 1, the
// Sun, to 10, Pluto, when StarCount was 0), with the whole system moved so that its
// centre of mass is at rest at the origin. The Sun is a star, the others planets;
// radii are the mean radii, far too small for any two to touch.
void AddJ2000System(MassList& list);
