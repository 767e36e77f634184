// The literal pair of a Gauss-Radau pass.
#include "core/gauss_radau_force.h"

#include <cmath>

void GaussRadauPairForce::Set(int bodies, const double* mass, const double* radius, double g,
                              double kmPerUnit) {
    n = bodies;
    mg.resize(static_cast<size_t>(bodies));
    rad.assign(static_cast<size_t>(bodies), 0.0);
    for (int j = 0; j < bodies; ++j) {
        mg[j] = g * mass[j];
        if (radius)
            rad[j] = radius[j];
    }
    cnv = kmPerUnit;
}

void GaussRadauPairForce::Add(const double* x, const double*, double* a) {
    const double* y = x + n;
    const double* z = y + n;
    for (int i = 0; i < n; ++i) {
        double ax = a[i], ay = a[n + i], az = a[2 * n + i];
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            const double dx = x[j] - x[i];
            const double dy = y[j] - y[i];
            const double dz = z[j] - z[i];
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Overlapping bodies exert no force, nor do coincident ones.
            if (rad[i] + rad[j] > cnv * d)
                continue;
            if (d == 0.0)
                continue;
            const double f = mg[j] / (d * d * d);
            ax += f * dx;
            ay += f * dy;
            az += f * dz;
        }
        a[i] = ax;
        a[n + i] = ay;
        a[2 * n + i] = az;
    }
}
