// The real sky on a date: the nearest table epoch's states integrated to the date.
#include "build/sky_system.h"

#include <cmath>

#include "core/gauss_radau.h"
#include "core/gauss_radau_force.h"
#include "core/relativity_force.h"

bool AdvanceSky(std::vector<SkyState>& sky, double days) {
    const int n = static_cast<int>(sky.size());
    if (n == 0 || days == 0.0)
        return true;
    if (!std::isfinite(days))
        return false;
    // Whole passes of equal length h (days, negative backwards), none longer than a day. A
    // pass is the time unit of the integration: velocities in AU per pass, G M and c scaled
    // by h^2 and h, so that the accelerations come out in AU per pass^2.
    const double passes = std::ceil(std::fabs(days));
    const double h = days / passes;
    std::vector<double> gm(n), x(3 * n), v(3 * n);
    for (int i = 0; i < n; ++i) {
        const EphemerisState& s = sky[i].state;
        gm[i] = SKY_BODIES[sky[i].body].gm;
        const double p[3] = {s.x, s.y, s.z}, w[3] = {s.vx, s.vy, s.vz};
        for (int c = 0; c < 3; ++c) {
            x[c * n + i] = p[c];
            v[c * n + i] = w[c] * h;
        }
    }
    GaussRadauPairForce gravity;
    gravity.Set(n, gm.data(), nullptr, h * h, 1.0);
    StarRelativityForce relativity;
    relativity.Set(n, gm.data(), 0, h * h, LIGHT_AU_PER_DAY * h);
    GaussRadau integrator;
    GaussRadauState state;
    const GaussRadauBodies bodies{n, x.data(), v.data()};
    for (double done = 0.0; done < passes; done += 1.0) {
        if (!integrator.Pass(state, bodies, gravity, &relativity).ok)
            return false;
    }
    for (int i = 0; i < n; ++i) {
        EphemerisState& s = sky[i].state;
        s.x = x[i];
        s.y = x[n + i];
        s.z = x[2 * n + i];
        s.vx = v[i] / h;
        s.vy = v[n + i] / h;
        s.vz = v[2 * n + i] / h;
    }
    return true;
}

std::vector<SkyState> SkyStatesOn(const SkyDate& date, bool asteroids) {
    SkyDate checked;
    if (!ParseSkyDate(FormatSkyDate(date), checked).empty())
        return {};
    const int epoch = NearestEpochYear(date);
    std::vector<SkyState> sky = SkyStatesAt(epoch, asteroids);
    if (sky.empty() || !AdvanceSky(sky, DaysSinceNewYear(date, epoch)))
        return {};
    SkyZeroMomentum(sky);
    return sky;
}

bool AddSkySystem(MassList& list, const SkyDate& date, bool asteroids) {
    const std::vector<SkyState> sky = SkyStatesOn(date, asteroids);
    if (sky.empty())
        return false;
    AddSkyBodies(list, sky);
    return true;
}
