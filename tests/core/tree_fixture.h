// Systems for the gravity tree's tests: arrays of bodies drawn from a seed, and the exact
// sums the tree is held against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/gravity_tree.h"
#include "core/seeded_random.h"

struct BodyArrays {
    std::vector<double> x, y, z, m, r;

    int Count() const { return static_cast<int>(x.size()); }
    void Add(double px, double py, double pz, double mass, double radius) {
        x.push_back(px);
        y.push_back(py);
        z.push_back(pz);
        m.push_back(mass);
        r.push_back(radius);
    }
    TreeBodies View() const {
        TreeBodies b;
        b.x = x.data();
        b.y = y.data();
        b.z = z.data();
        b.mass = m.data();
        b.radius = r.data();
        b.count = Count();
        return b;
    }
};

// A centrally concentrated cluster: n bodies of mass 1 / n on a Plummer profile of scale 1
// (cut at 20 scale lengths), radius `radius` km.
inline BodyArrays PlummerCluster(int n, uint64_t seed, double radius = 0.0) {
    BodyArrays b;
    SeededRandom random(seed);
    for (int i = 0; i < n; ++i) {
        double r;
        do {
            r = 1.0 / std::sqrt(std::pow(random.UniformOpen(), -2.0 / 3.0) - 1.0);
        } while (r > 20.0);
        double ux, uy, uz;
        random.Direction(ux, uy, uz);
        b.Add(r * ux, r * uy, r * uz, 1.0 / n, radius);
    }
    return b;
}

// n bodies uniform in a cube of side `side` at the origin, masses in [0.5, 1.5), radii in
// [0, maxRadius) km.
inline BodyArrays UniformCube(int n, uint64_t seed, double side, double maxRadius = 0.0) {
    BodyArrays b;
    SeededRandom random(seed);
    for (int i = 0; i < n; ++i) {
        const double px = side * (random.Uniform() - 0.5);
        const double py = side * (random.Uniform() - 0.5);
        const double pz = side * (random.Uniform() - 0.5);
        b.Add(px, py, pz, 0.5 + random.Uniform(), maxRadius * random.Uniform());
    }
    return b;
}

// The exact acceleration of body i, summed in list order with long double sums: the pair
// of the exact pass with Plummer softening eps, and its overlap rule.
inline void ExactAcceleration(const BodyArrays& b, const TreeSettings& s, int i, double a[3]) {
    long double sx = 0, sy = 0, sz = 0;
    for (int j = 0; j < b.Count(); ++j) {
        if (j == i)
            continue;
        const double dx = b.x[j] - b.x[i], dy = b.y[j] - b.y[i], dz = b.z[j] - b.z[i];
        const double r2 = dx * dx + dy * dy + dz * dz;
        const double d = std::sqrt(r2);
        if (b.r[i] + b.r[j] > s.kmPerUnit * d || d == 0.0)
            continue;
        const long double pull = std::sqrt(static_cast<long double>(r2) +
                                           static_cast<long double>(s.softening) * s.softening);
        const long double f = s.g * b.m[j] / (pull * pull * pull);
        sx += f * dx;
        sy += f * dy;
        sz += f * dz;
    }
    a[0] = static_cast<double>(sx);
    a[1] = static_cast<double>(sy);
    a[2] = static_cast<double>(sz);
}

// |a - e| / |e|, or |a| when e is 0.
inline double RelativeDifference(const double a[3], const double e[3]) {
    const double dx = a[0] - e[0], dy = a[1] - e[1], dz = a[2] - e[2];
    const double size = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    const double diff = std::sqrt(dx * dx + dy * dy + dz * dz);
    return size > 0.0 ? diff / size : diff;
}
