// A seeded random generator with fixed arithmetic: the same seed gives the same numbers on
// every build, standard library and processor, which the standard distributions do not
// promise. The presets and the sampled force errors draw from it.
#pragma once

#include <cstdint>

class SeededRandom {
  public:
    // Any seed, 0 included, starts a full-period sequence.
    explicit SeededRandom(uint64_t seed);

    // 64 random bits.
    uint64_t Next();
    // Uniform on [0, 1): a multiple of 2^-53.
    double Uniform();
    // Uniform on (0, 1): never 0, so that its logarithm is finite.
    double UniformOpen();
    // Uniform on [0, n) for n >= 1, without the bias of a plain remainder; 0 for n = 0.
    uint64_t Below(uint64_t n);
    // Normally distributed, mean 0 and standard deviation 1 (the polar method; its
    // logarithm is FixedLog's).
    double Normal();
    // A direction uniform on the unit sphere (a point drawn in the cube until it falls in
    // the ball, then scaled out): only square roots.
    void Direction(double& x, double& y, double& z);
    // A direction uniform on the unit circle, the same way.
    void PlaneDirection(double& x, double& y);

  private:
    uint64_t state[4];
    bool hasSpare = false; // the polar method makes normals in pairs
    double spare = 0.0;
};
