// The relativistic term handed to a Gauss-Radau pass.
#include "core/relativity_force.h"

#include <algorithm>

#include "core/relativity.h"

void StarRelativityForce::Set(int bodies, const double* masses, long starIndex, double G,
                              double c) {
    n = bodies > 0 ? bodies : 0;
    star = starIndex < n ? starIndex : -1;
    g = G;
    light = c;
    mass.assign(masses, masses + n);
    pos.resize(3 * static_cast<size_t>(n));
    vel.resize(3 * static_cast<size_t>(n));
    acc.resize(3 * static_cast<size_t>(n));
}

void StarRelativityForce::Add(const double* x, const double* v, double* a) {
    if (star < 0 || !v)
        return;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i) {
            pos[3 * i + c] = x[c * n + i];
            vel[3 * i + c] = v[c * n + i];
        }
    std::fill(acc.begin(), acc.end(), 0.0);
    AddStarRelativity(pos.data(), vel.data(), mass.data(), static_cast<size_t>(n),
                      static_cast<size_t>(star), g, light, acc.data());
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i)
            a[c * n + i] += acc[3 * i + c];
}
