// The relativistic term handed to a Gauss-Radau pass.
#include "core/relativity_force.h"

#include <algorithm>

#include "core/mass.h"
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

void SunRelativityListForce::Prepare(const Mass* const* bodies, int n, double g) {
    kinds.resize(static_cast<size_t>(n > 0 ? n : 0));
    masses.resize(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        kinds[i] = bodies[i]->kind;
        masses[i] = bodies[i]->mass;
    }
    term.Set(n, masses.data(), MostMassiveStar(kinds.data(), masses.data(), kinds.size()), g,
             LightSpeedInUnits());
}

void SunRelativityListForce::Add(const double* x, const double* v, double* a) {
    term.Add(x, v, a);
    if (then)
        then->Add(x, then->UsesVelocities() ? v : nullptr, a);
}

void SunRelativityListForce::StepStarts() {
    if (then)
        then->StepStarts();
}
