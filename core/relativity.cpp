// The first post-Newtonian term of the central star's field.
#include "core/relativity.h"

#include <cmath>

#include "core/gravity_setting.h"
#include "core/mass.h"
#include "core/method_table.h"
#include "core/units.h"

namespace {
constexpr double SECONDS_PER_DAY = 86400.0;
} // namespace

int relativity = RELATIVITY_NONE;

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
        // A body at the star's place gets nothing; the Newtonian pass handles bodies that touch.
        AddStarTerm(pos[3 * i] - ps[0], pos[3 * i + 1] - ps[1], pos[3 * i + 2] - ps[2],
                    vel[3 * i] - vs[0], vel[3 * i + 1] - vs[1], vel[3 * i + 2] - vs[2], gm, c,
                    acc[3 * i], acc[3 * i + 1], acc[3 * i + 2]);
    }
}

bool PassesAddRelativity(int m, int gravityMode) {
    return MethodOf(m).takesRelativity && gravityMode != GRAVITY_TREE;
}
