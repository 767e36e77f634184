// The relativistic term handed to a Gauss-Radau pass.
#include "core/relativity_force.h"

#include "core/mass.h"
#include "core/relativity.h"

void StarRelativityForce::Set(int bodies, const double* masses, long starIndex, double G,
                              double c) {
    n = bodies > 0 ? bodies : 0;
    star = starIndex < n ? starIndex : -1;
    gm = star >= 0 ? G * masses[star] : 0.0;
    light = c;
}

void StarRelativityForce::Add(const double* x, const double* v, double* a) {
    if (star < 0 || !v)
        return;
    // The arrays' rows: x, y, z of every body in turn (x[c * n + i]).
    const size_t rows = static_cast<size_t>(n), s = static_cast<size_t>(star);
    const double *y = x + rows, *z = y + rows, *vy = v + rows, *vz = vy + rows;
    double *ay = a + rows, *az = ay + rows;
    for (size_t i = 0; i < rows; ++i) {
        if (i == s)
            continue;
        AddStarTerm(x[i] - x[s], y[i] - y[s], z[i] - z[s], v[i] - v[s], vy[i] - vy[s],
                    vz[i] - vz[s], gm, light, a[i], ay[i], az[i]);
    }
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
