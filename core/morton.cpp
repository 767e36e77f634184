// Morton keys and the stable radix sort of keys with their ids.
#include "core/morton.h"

#include <algorithm>
#include <cstring>

namespace {

// Spreads the low 21 bits of v to every third bit.
uint64_t Spread(uint64_t v) {
    v &= 0x1FFFFFull;
    v = (v | v << 32) & 0x1F00000000FFFFull;
    v = (v | v << 16) & 0x1F0000FF0000FFull;
    v = (v | v << 8) & 0x100F00F00F00F00Full;
    v = (v | v << 4) & 0x10C30C30C30C30C3ull;
    v = (v | v << 2) & 0x1249249249249249ull;
    return v;
}

// Step of one coordinate: (c - c0) / side in [0, 1] times 2^21, taken from halves.
uint32_t Step(double c, double c0, double halfSide) {
    constexpr double STEPS = static_cast<double>(1u << MORTON_BITS);
    const double u = (c * 0.5 - c0 * 0.5) / halfSide * STEPS;
    if (!(u > 0.0))
        return 0;
    if (u >= STEPS - 1.0)
        return (1u << MORTON_BITS) - 1;
    return static_cast<uint32_t>(u);
}

// Below this many keys a comparison sort beats the radix passes.
constexpr int RADIX_THRESHOLD = 1024;
constexpr int DIGIT_BITS = 11;
constexpr int DIGITS = 1 << DIGIT_BITS;
constexpr int PASSES = (3 * MORTON_BITS + DIGIT_BITS - 1) / DIGIT_BITS; // 6

} // namespace

MortonCube CubeOfBox(const double lo[3], const double hi[3]) {
    MortonCube cube;
    cube.x0 = lo[0];
    cube.y0 = lo[1];
    cube.z0 = lo[2];
    double half = 0.0;
    for (int a = 0; a < 3; ++a)
        half = std::max(half, hi[a] * 0.5 - lo[a] * 0.5);
    cube.halfSide = half;
    return cube;
}

uint64_t MortonKey(const MortonCube& cube, double x, double y, double z) {
    if (!(cube.halfSide > 0.0))
        return 0;
    return Spread(Step(x, cube.x0, cube.halfSide)) << 2 |
           Spread(Step(y, cube.y0, cube.halfSide)) << 1 | Spread(Step(z, cube.z0, cube.halfSide));
}

void SortByKey(uint64_t* keys, int* ids, int n, std::vector<uint64_t>& tmpKeys,
               std::vector<int>& tmpIds) {
    if (n < 2)
        return;
    if (n < RADIX_THRESHOLD) {
        // Insertion sort: stable, and quick for the short runs the rekeyed cells give.
        for (int i = 1; i < n; ++i) {
            const uint64_t k = keys[i];
            const int id = ids[i];
            int j = i;
            for (; j > 0 && keys[j - 1] > k; --j) {
                keys[j] = keys[j - 1];
                ids[j] = ids[j - 1];
            }
            keys[j] = k;
            ids[j] = id;
        }
        return;
    }
    tmpKeys.resize(static_cast<size_t>(n));
    tmpIds.resize(static_cast<size_t>(n));
    uint64_t* srcK = keys;
    int* srcI = ids;
    uint64_t* dstK = tmpKeys.data();
    int* dstI = tmpIds.data();
    std::vector<int> counts(DIGITS);
    for (int pass = 0; pass < PASSES; ++pass) {
        const int shift = pass * DIGIT_BITS;
        std::fill(counts.begin(), counts.end(), 0);
        for (int i = 0; i < n; ++i)
            ++counts[(srcK[i] >> shift) & (DIGITS - 1)];
        // A digit that every key shares moves nothing: skip the pass.
        if (counts[(srcK[0] >> shift) & (DIGITS - 1)] == n)
            continue;
        int sum = 0;
        for (int d = 0; d < DIGITS; ++d) {
            const int c = counts[d];
            counts[d] = sum;
            sum += c;
        }
        for (int i = 0; i < n; ++i) {
            const int at = counts[(srcK[i] >> shift) & (DIGITS - 1)]++;
            dstK[at] = srcK[i];
            dstI[at] = srcI[i];
        }
        std::swap(srcK, dstK);
        std::swap(srcI, dstI);
    }
    if (srcK != keys) {
        std::memcpy(keys, srcK, static_cast<size_t>(n) * sizeof(uint64_t));
        std::memcpy(ids, srcI, static_cast<size_t>(n) * sizeof(int));
    }
}
