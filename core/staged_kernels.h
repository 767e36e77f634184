// The acceleration kernels of Leapfrog and RK4, one per SIMD width, over gathered
// arrays of the survivors (core/fast_kernels.cpp compiles them with the pair kernels).
#pragma once

#include <cstdint>

// Objects per block of a tile: the larger block does more work per step, the smaller
// one gives the threads more rows to share. The arrays are padded to whole large blocks.
inline constexpr int STAGED_TILE_SMALL = 16;
inline constexpr int STAGED_TILE_LARGE = 32;
inline constexpr int STAGED_SCRATCH = 2 * STAGED_TILE_LARGE * STAGED_TILE_LARGE; // doubles

// Arrays of one evaluation: n sources, the survivors in list order; targets are read
// from the same arrays in whole blocks (the arrays are padded to a multiple of
// STAGED_TILE_LARGE past n) and their results added to the output arrays.
struct StagedArrays {
    const double* px; // positions of this evaluation, system units
    const double* py;
    const double* pz;
    const double* mg;  // G * mass of each source
    const double* rad; // km, radius (the overlap skip and the box test)
    double* ax;        // accelerations of the targets, su per time unit^2; start at +0
    double* ay;
    double* az;
    uint8_t* touched; // with box: set where a target may touch some source; start at 0
    int n;            // sources
    double cnv;       // km per distance unit
    bool box;         // also find the targets that may touch a source
    // Positions, radii and cnv within the bounds of SCREENED_* (core/fast_kernels.h):
    // the box tests are screened by distance.
    bool screened;
    bool finite; // every G * mass is finite
    int tile;    // objects per block: STAGED_TILE_SMALL or STAGED_TILE_LARGE
};

// The tile of blocks A <= B: adds to every target of block A the pull of every
// source of block B, in source order, and when A < B to every target of block B the
// pull of every source of block A. A pull, with d = |p_j - p|, is nothing when the
// radii's sum exceeds cnv * d or d is 0 (the target itself), else
// (G m_j) / (d * d * d) * (p_j - p). With box, sets the touched flag of both objects
// of every pair that passes the collision search's box test (every coordinate
// separation in km below the radii's sum), and possibly of a pair whose separation is
// not a number; never of a pair that does not. Taking the tiles of each block's
// targets in ascending order of the other block gives every target its sum in source
// order, as the literal loop adds it. scratch holds STAGED_SCRATCH doubles, 64-byte
// aligned.
using StagedTileKernel = void (*)(const StagedArrays& a, int blockA, int blockB, double* scratch);

// For every target in [first, last) (multiples of the width, or n rounded up to
// one) writes the same sum as the tiles give it, finding each pair's distance itself;
// with box, its touched flag as the tiles set it. Ranges are independent of each other.
using StagedTargetsKernel = void (*)(const StagedArrays& a, int first, int last);

void StagedTileScalar(const StagedArrays& a, int blockA, int blockB, double* scratch);
void StagedTargetsScalar(const StagedArrays& a, int first, int last); // 1 lane, portable
#if defined(__x86_64__)
void StagedTileSse2(const StagedArrays& a, int blockA, int blockB, double* scratch);
void StagedTargetsSse2(const StagedArrays& a, int first, int last); // 2 lanes
void StagedTileAvx2(const StagedArrays& a, int blockA, int blockB, double* scratch);
void StagedTargetsAvx2(const StagedArrays& a, int first, int last); // 4 lanes
void StagedTileAvx512(const StagedArrays& a, int blockA, int blockB, double* scratch);
void StagedTargetsAvx512(const StagedArrays& a, int first, int last); // 8 lanes
#endif

struct StagedKernels {
    StagedTileKernel tile = nullptr;
    StagedTargetsKernel targets = nullptr;
};
// The kernels of that width if this build and processor can run it, else nulls.
StagedKernels StagedKernelsForWidth(int lanes);
