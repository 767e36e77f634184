// The pair kernels of the fast pass, one per SIMD width, over gathered arrays.
#pragma once

// Arrays of one pass: n sources in list order; targets are read from the same
// arrays and the velocities written back, in whole vectors (the arrays are
// padded to a multiple of 8 entries).
struct PullArrays {
    const double* px; // current positions, system units
    const double* py;
    const double* pz;
    const double* qx; // previous positions (Heun only), system units
    const double* qy;
    const double* qz;
    const double* mg;   // mass * G of each source
    const double* rad;  // km, radius
    const double* crad; // km, radius in the box test; -inf where an object never touches
    double* vx;         // velocities of the targets, updated in place
    double* vy;
    double* vz;
    int n;      // sources
    double cnv; // km per distance unit
    bool heun;  // distance is the mean of the current and the previous one
};

// Adds to the velocity of every target in [first, last) (multiples of the
// width) the attraction of every source j != target, in source order. Returns
// true as soon as a finished group of targets holds a pair that touches; the
// velocities of the targets are then partly updated.
using PullKernel = bool (*)(const PullArrays& a, int first, int last);

bool PullScalar(const PullArrays& a, int first, int last); // 1 lane, portable
#if defined(__x86_64__)
bool PullSse2(const PullArrays& a, int first, int last);   // 2 lanes
bool PullAvx2(const PullArrays& a, int first, int last);   // 4 lanes
bool PullAvx512(const PullArrays& a, int first, int last); // 8 lanes
#endif

// The kernel of that width if this build and processor can run it, else nullptr.
PullKernel KernelForWidth(int lanes);
