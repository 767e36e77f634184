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

class MassList;
struct GravitySetting;

// The bodies of `system` added to list as stars, with ids StarCount + 1, StarCount + 2, ... in
// array order (StarCount counts them), the first body ending nearest the head. The list takes
// every body or, when memory runs out (std::bad_alloc is thrown), none of them.
void AddGeneratedBodies(const GeneratedSystem& system, MassList& list);

// The gravity a generated system runs with: the tree, with its theta and softening.
GravitySetting GeneratedGravity(const GeneratedSystem& system);

// The camera of a generated system: a pixel scale cv (a power of 10, at least 1, so that the
// view keeps its pan steps) and the list's scale (a power of 2 from 1/64 to 64) that put nine
// bodies in ten of the system within `halfHeight` pixels of the centre, at no tilt or turn.
// The pan and depth offsets are the caller's.
struct GeneratedCamera {
    double cv = 100.0; // px per distance unit
    float scale = 1.0f;
};
GeneratedCamera CameraForGeneratedSystem(const GeneratedSystem& system, double halfHeight);
