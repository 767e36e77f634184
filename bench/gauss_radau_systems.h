// The systems the Gauss-Radau benchmark and long runs measure, built as body lists in
// planetary units (G in force, one day a pass unless said), and a list's bodies as the
// arrays the Gauss-Radau pass advances.
#pragma once

#include <vector>

#include "core/gauss_radau.h"

class Mass;
class MassList;

// Puts the planetary units in force, G at its value at load.
void UsePlanetaryUnits();

// Two bodies about their centre of mass at rest at the origin, as the Kepler file:
// a = 1 su, eccentricity e, G (M + m) = 1 / passesPerUnit^2 su^3 per pass^2 (G M = 1 with
// passesPerUnit passes a time unit), the light body (m = light M) at mean anomaly `start`
// (degrees; 0: the pericentre). Radii 0.
void AddKeplerOrbit(MassList& list, double e, double passesPerUnit, double start,
                    double light = 1e-12);

// The Sun, with the masses of Mercury to Mars added, and Jupiter to Neptune from their
// J2000 elements, about their centre of mass at rest.
void AddOuterSolarSystem(MassList& list);

// The three bodies of masses 3, 4 and 5 at rest at the corners of a 3-4-5 right triangle
// (G = 1 in a time unit of passesPerUnit passes), whose motion brings close encounters
// until a pair leaves.
void AddPythagoreanThreeBodies(MassList& list, double passesPerUnit);

// Multiplies G by days^2 and every velocity by days: the same motion with `days` times as
// long a pass.
void StretchPasses(MassList& list, double days);

// The bodies of a list (every object, in list order) as coordinate-major arrays, with the
// literal pair over them.
class ListArrays {
  public:
    explicit ListArrays(MassList& list);
    GaussRadauBodies Bodies() { return {n, x.data(), v.data()}; }
    GaussRadauPairForce& Pair() { return pair; }
    // Writes the positions and velocities back into the bodies.
    void Store();
    int Count() const { return n; }
    const double* Positions() const { return x.data(); }

  private:
    std::vector<Mass*> bodies;
    std::vector<double> x, v; // su, su per pass
    GaussRadauPairForce pair;
    int n = 0;
};
