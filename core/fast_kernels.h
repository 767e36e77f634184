// The pair kernels of the fast pass, one per SIMD width, over gathered arrays.
#pragma once

#include <cstdint>

// How a kernel measures the distance of a pair; one per integrator rule
// (Runge-Kutta and Relativistic compute as Euler).
enum class PairRule : uint8_t {
    EULER, // the current separation
    HEUN,  // the mean of the current and the previous separation
};

// Arrays of one pass: n sources in list order; targets are read from the same
// arrays (at any index, the arrays being padded by at least 8 entries past n)
// and their results written to the output arrays.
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
    const double* vx;   // velocities of the targets before their step
    const double* vy;
    const double* vz;
    double* ox; // velocities of the targets after their step
    double* oy;
    double* oz;
    uint8_t* touched; // 1 where a target touches some source in the collision search's box test
    int n;            // sources
    double cnv;       // km per distance unit
    PairRule rule;
    // Radii, positions and cnv lie where a distance of at least twice the sum of
    // the radii proves that a pair's boxes do not touch (SCREENED_*), so the box
    // test is made only for pairs nearer than that.
    bool screened;
};

// Bounds within which a pass may screen its box tests by distance: every body's
// radius 0 or within [SCREENED_MIN_RADIUS, SCREENED_MAX_RADIUS] km, every body's
// coordinates within +-SCREENED_MAX_COORDINATE, cnv within [SCREENED_MIN_CNV,
// SCREENED_MAX_CNV]. Sums of squares then stay finite, and a separation that can
// be screened stays far from the subnormal range, so rounding cannot hide a touch.
inline constexpr double SCREENED_MIN_RADIUS = 1e-100;    // km
inline constexpr double SCREENED_MAX_RADIUS = 1e100;     // km
inline constexpr double SCREENED_MAX_COORDINATE = 1e100; // system units
inline constexpr double SCREENED_MIN_CNV = 1e-50;        // km per distance unit
inline constexpr double SCREENED_MAX_CNV = 1e50;

// For every target in [first, last) writes its velocity plus the attraction of
// every source j != target, in source order, leaving out the `skipped` sources
// (ascending indices, all below first: bodies removed earlier in the pass), and
// its touched flag. Returns true when some target in the range touches a source.
// Nothing outside [first, last) is written.
using PullKernel = bool (*)(const PullArrays& a, int first, int last, const int* skipped,
                            int skippedCount);

bool PullScalar(const PullArrays& a, int first, int last, const int* skipped,
                int skippedCount); // 1 lane, portable
#if defined(__x86_64__)
bool PullSse2(const PullArrays& a, int first, int last, const int* skipped,
              int skippedCount); // 2 lanes
bool PullAvx2(const PullArrays& a, int first, int last, const int* skipped,
              int skippedCount); // 4 lanes
bool PullAvx512(const PullArrays& a, int first, int last, const int* skipped,
                int skippedCount); // 8 lanes
#endif

// The kernel of that width if this build and processor can run it, else nullptr.
PullKernel KernelForWidth(int lanes);
