// SeededRandom: xoshiro256** seeded through splitmix64, and the draws built on it from
// +, -, *, / and square roots alone.
#include "core/seeded_random.h"

#include <cmath>

#include "core/fixed_math.h"

namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline uint64_t RotateLeft(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

constexpr double TWO_TO_MINUS_53 = 1.0 / 9007199254740992.0;

} // namespace

SeededRandom::SeededRandom(uint64_t seed) {
    // splitmix64 never gives four zero words in a row, the one state xoshiro cannot leave.
    uint64_t x = seed;
    for (uint64_t& s : state)
        s = SplitMix(x);
}

uint64_t SeededRandom::Next() {
    const uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 45);
    return result;
}

double SeededRandom::Uniform() {
    return static_cast<double>(Next() >> 11) * TWO_TO_MINUS_53;
}

double SeededRandom::UniformOpen() {
    // (k + 1/2) 2^-53 for k in [0, 2^53): strictly inside (0, 1), exact in a double.
    return (static_cast<double>(Next() >> 11) + 0.5) * TWO_TO_MINUS_53;
}

uint64_t SeededRandom::Below(uint64_t n) {
    if (n == 0)
        return 0;
    // Values at or above the largest multiple of n are drawn again.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v = Next();
    while (v >= limit)
        v = Next();
    return v % n;
}

double SeededRandom::Normal() {
    if (hasSpare) {
        hasSpare = false;
        return spare;
    }
    double u, v, s;
    do {
        u = 2.0 * Uniform() - 1.0;
        v = 2.0 * Uniform() - 1.0;
        s = u * u + v * v;
    } while (!(s > 0.0 && s < 1.0));
    const double f = std::sqrt(-2.0 * FixedLog(s) / s);
    spare = v * f;
    hasSpare = true;
    return u * f;
}

void SeededRandom::Direction(double& x, double& y, double& z) {
    double u, v, w, s;
    do {
        u = 2.0 * Uniform() - 1.0;
        v = 2.0 * Uniform() - 1.0;
        w = 2.0 * Uniform() - 1.0;
        s = u * u + v * v + w * w;
    } while (!(s > 1e-6 && s <= 1.0)); // far from 0, so that the scaled point is accurate
    const double r = std::sqrt(s);
    x = u / r;
    y = v / r;
    z = w / r;
}

void SeededRandom::PlaneDirection(double& x, double& y) {
    double u, v, s;
    do {
        u = 2.0 * Uniform() - 1.0;
        v = 2.0 * Uniform() - 1.0;
        s = u * u + v * v;
    } while (!(s > 1e-6 && s <= 1.0));
    const double r = std::sqrt(s);
    x = u / r;
    y = v / r;
}
