// Two-body orbits from their elements: Kepler's equation and the position and
// velocity of a body on an ellipse.
#pragma once

// Heliocentric mean elements of an orbit, angles in degrees.
struct OrbitalElements {
    double a;    // semi-major axis, su
    double e;    // eccentricity, 0 <= e < 1
    double i;    // inclination to the reference plane, deg
    double node; // longitude of the ascending node, deg
    double peri; // longitude of the pericentre (node + argument of the pericentre), deg
    double L;    // mean longitude (peri + mean anomaly), deg
};

// Position (su) and velocity (su per time unit) relative to the central body.
struct OrbitState {
    double x, y, z;
    double vx, vy, vz;
};

// The eccentric anomaly E (radians) with E - e sin E = meanAnomaly, for 0 <= e < 1;
// E lies within pi of meanAnomaly.
double SolveKepler(double meanAnomaly, double e);

// The state on the orbit `el` about a centre with mu = G (M + m) (su^3 per time
// unit^2), in the frame of the elements (x towards the equinox, z to the pole).
OrbitState StateFromElements(const OrbitalElements& el, double mu);
