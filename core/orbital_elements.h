// The osculating orbit of a body about another: its Kepler elements, period and specific
// energy from the relative position and velocity, with the cases where an angle has no
// meaning (a circle has no pericentre, an orbit in the reference plane no node).
#pragma once

// What kind of conic the relative motion follows.
enum class OrbitShape { ELLIPSE, PARABOLA, HYPERBOLA };

// Eccentricity below which an orbit counts as a circle, and distance of e from 1 within
// which it counts as a parabola: far above the rounding of elements computed from doubles,
// far below any eccentricity a system is built with.
inline constexpr double ORBIT_CIRCULAR_E = 1e-10;
inline constexpr double ORBIT_PARABOLIC_E = 1e-10;
// sin i below which the orbit lies in the reference plane (prograde or retrograde).
inline constexpr double ORBIT_EQUATORIAL_SIN_I = 1e-10;

struct OsculatingOrbit {
    OrbitShape shape = OrbitShape::ELLIPSE;
    double a = 0.0;       // su: semi-major axis; negative for a hyperbola, infinite for a parabola
    double e = 0.0;       // eccentricity
    double q = 0.0;       // su: pericentre distance (the one size a parabola has)
    double i = 0.0;       // degrees, 0 .. 180; above 90 the body goes round retrograde
    double node = 0.0;    // degrees, 0 .. 360: longitude of the ascending node, Omega
    double argPeri = 0.0; // degrees, 0 .. 360: argument of the pericentre, omega
    double trueAnomaly = 0.0; // degrees, 0 .. 360: from the pericentre (see circular)
    double period = 0.0;      // time units; infinite for an orbit that never comes back
    double energy = 0.0;      // su^2 per time unit^2: v^2 / 2 - mu / r, below 0 when bound
    double mu = 0.0;          // su^3 per time unit^2: G (M + m), the elements' own
    // Angles that have no meaning, set to 0 and flagged so that a readout can say so:
    bool circular = false;   // no pericentre: omega 0, the anomaly counted from the node
    bool equatorial = false; // no node: Omega 0, omega counted from the x axis
    bool radial = false;     // no angular momentum (straight in or out): i, Omega, omega 0,
                             // e 1, the shape and period from the energy alone
};

// The orbit of a body at r (su) moving at v (su per time unit) relative to its centre,
// with mu = G (M + m) > 0. The reference plane is the x-y plane, the node line and the
// angles measured from the x axis about +z. False, with orbit untouched, when r is zero,
// mu is not positive or a value is not finite.
bool OrbitFromState(const double r[3], const double v[3], double mu, OsculatingOrbit& orbit);
