// The first post-Newtonian term of the central star's field.
#include "core/relativity.h"

#include <cmath>

#include "core/mass.h"
#include "core/units.h"

namespace {
constexpr double SECONDS_PER_DAY = 86400.0;
} // namespace

double LightSpeedInUnits() {
    if (sysUnits == UNITS_PLANETARY)
        return c * SECONDS_PER_DAY / AU_KM;
    return c / cnvs;
}

long MostMassiveStar(const int* kinds, const double* masses, size_t n) {
    long star = -1;
    for (size_t i = 0; i < n; ++i) {
        if (kinds[i] == KIND_STAR && (star < 0 || masses[i] > masses[star]))
            star = static_cast<long>(i);
    }
    return star;
}

void AddStarRelativity(const double* pos, const double* vel, const double* masses, size_t n,
                       size_t star, double G, double c, double* acc) {
    const double gm = G * masses[star];
    const double* ps = pos + 3 * star;
    const double* vs = vel + 3 * star;
    for (size_t i = 0; i < n; ++i) {
        if (i == star)
            continue;
        const double rx = pos[3 * i] - ps[0];
        const double ry = pos[3 * i + 1] - ps[1];
        const double rz = pos[3 * i + 2] - ps[2];
        const double vx = vel[3 * i] - vs[0];
        const double vy = vel[3 * i + 1] - vs[1];
        const double vz = vel[3 * i + 2] - vs[2];
        const double r2 = rx * rx + ry * ry + rz * rz;
        if (r2 == 0.0)
            continue; // no direction to pull in; the Newtonian pass handles bodies that touch
        const double r = std::sqrt(r2);
        const double v2 = vx * vx + vy * vy + vz * vz;
        const double rv = rx * vx + ry * vy + rz * vz;
        const double k = gm / (c * c * r2 * r);
        const double radial = 4.0 * gm / r - v2;
        const double along = 4.0 * rv;
        acc[3 * i] += k * (radial * rx + along * vx);
        acc[3 * i + 1] += k * (radial * ry + along * vy);
        acc[3 * i + 2] += k * (radial * rz + along * vz);
    }
}
