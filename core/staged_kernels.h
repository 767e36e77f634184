// The acceleration kernels of Leapfrog and RK4, one per SIMD width, over gathered
// arrays of the survivors (core/fast_kernels.cpp compiles them with the pair kernels).
#pragma once

#include <cstdint>

// Arrays of one evaluation: n sources, the survivors in list order; targets are read
// from the same arrays in whole groups of the kernel's width (the arrays are padded
// by at least 8 entries past n) and their results written to the output arrays.
struct StagedArrays {
    const double* px; // positions of this evaluation, system units
    const double* py;
    const double* pz;
    const double* mg;  // G * mass of each source
    const double* rad; // km, radius (the overlap skip and the box test)
    double* ax;        // accelerations of the targets, su per time unit^2
    double* ay;
    double* az;
    uint8_t* touched; // with box: 1 where a target may touch some source in the box test
    int n;            // sources
    double cnv;       // km per distance unit
    bool box;         // also find the targets that may touch a source
};

// For every target in [first, last) (multiples of the width, or n rounded up to one)
// writes the sum over every source j in order, from +0: with d = |p_j - p|, nothing
// when the radii's sum exceeds cnv * d or d is 0 (the target itself), else
// (G m_j) / (d * d * d) * (p_j - p). With box, also its touched flag: set when some
// other source passes the collision search's box test (every coordinate separation
// in km below the radii's sum), and possibly for a pair with a separation that is not
// a number; clear only when none does.
using StagedKernel = bool (*)(const StagedArrays& a, int first, int last);

bool StagedScalar(const StagedArrays& a, int first, int last); // 1 lane, portable
#if defined(__x86_64__)
bool StagedSse2(const StagedArrays& a, int first, int last);   // 2 lanes
bool StagedAvx2(const StagedArrays& a, int first, int last);   // 4 lanes
bool StagedAvx512(const StagedArrays& a, int first, int last); // 8 lanes
#endif

// The kernel of that width if this build and processor can run it, else nullptr.
StagedKernel StagedKernelForWidth(int lanes);
