// A system made by a generator (the Plummer star cluster, the colliding galaxies): its bodies
// as arrays in the star cluster units, and the tree settings it is meant to run with.
#pragma once

#include <cstdint>
#include <vector>

// Bodies a generator makes: from 2 to a million.
inline constexpr int GENERATED_MIN_BODIES = 2;
inline constexpr int GENERATED_MAX_BODIES = 1000000;

// The star cluster units (UNITS_STAR_CLUSTER of core/units.h): a parsec, 3.978e30 kg (the
// star kind's reference mass), and a time unit of 10^4 years, the one its G is computed for
// and the length of a pass.
struct GeneratedSystem {
    std::vector<double> x, y, z;    // pc
    std::vector<double> vx, vy, vz; // pc per time unit
    std::vector<double> mass;       // mass units
    std::vector<double> radius;     // km
    std::vector<uint8_t> part;      // which part of the system each body belongs to (the
                                    // generator's own codes)
    double softening = 0.0;         // pc, the Plummer softening to run with
    double theta = 0.5;             // the opening angle to run with

    int Count() const { return static_cast<int>(x.size()); }
    // Empties the arrays and makes room for n bodies.
    void Reset(int n);
    // Appends a body.
    void Add(double px, double py, double pz, double qx, double qy, double qz, double m, double r,
             uint8_t p);
    // Moves every body so that the centre of mass of [first, last) is at (cx, cy, cz) and
    // moves with (cvx, cvy, cvz).
    void Recentre(int first, int last, double cx, double cy, double cz, double cvx, double cvy,
                  double cvz);
};

// True when a generator makes systems of n bodies.
inline bool GeneratedCountAllowed(int n) {
    return n >= GENERATED_MIN_BODIES && n <= GENERATED_MAX_BODIES;
}
