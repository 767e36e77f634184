// Morton keys of points in a cube and their sort: the order in which the gravity tree
// lays out its bodies, the same on every run and for any number of threads.
#pragma once

#include <cstdint>
#include <vector>

// Bits of each coordinate in a key: 3 * 21 = 63 bits, the top bit clear.
inline constexpr int MORTON_BITS = 21;
inline constexpr int MORTON_LEVELS = MORTON_BITS; // octree levels a key can tell apart

// The cube the keys are taken in: its low corner and half its side (system units), found
// from halves of the coordinates so that no extent overflows.
struct MortonCube {
    double x0 = 0.0, y0 = 0.0, z0 = 0.0; // low corner
    double halfSide = 0.0;               // 0 when every point is the same
};

// The cube of a box [lo, hi] (every bound finite).
MortonCube CubeOfBox(const double lo[3], const double hi[3]);

// The key of a point of the cube: its coordinates cut into 2^21 steps, the bits
// interleaved x, y, z from the top, so that sorting by key walks the octree's cells depth
// first. Points at the cube's far faces take the last step.
uint64_t MortonKey(const MortonCube& cube, double x, double y, double z);

// The octant (0 .. 7) of a key at a level (0 = the cube's own children).
inline int MortonOctant(uint64_t key, int level) {
    return static_cast<int>((key >> (3 * (MORTON_LEVELS - 1 - level))) & 7u);
}

// Sorts keys[0, n) ascending with ids[] alongside; equal keys keep their order, so that
// ties stay in the order the ids came in. tmpKeys and tmpIds are scratch of any size.
void SortByKey(uint64_t* keys, int* ids, int n, std::vector<uint64_t>& tmpKeys,
               std::vector<int>& tmpIds);
