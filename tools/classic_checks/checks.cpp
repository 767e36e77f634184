// Each classic system's property, measured pass by pass.
#include "tools/classic_checks/checks.h"

#include <cmath>
#include <vector>

#include "core/kepler_law.h"
#include "core/orbit_clock.h"
#include "core/orbit_reference.h"
#include "core/units.h"
#include "tools/classic_checks/preset_run.h"

namespace {

constexpr double DEGREES = 180.0 / 3.14159265358979323846;
constexpr double DAYS_PER_YEAR = 365.25;

const ClassicSystem& System(const char* name) {
    return *FindClassicSystem(name);
}

// Passes of `years` Julian years in the system's units.
long PassesOf(const ClassicSystem& s, double years) {
    return std::lround(years * DAYS_PER_YEAR * 86400.0 / FindUnitSystem(s.units)->secondsPerUnit);
}

// b's position and velocity relative to a's.
void Relative(const BodyStates& s, long b, long a, double r[3], double v[3]) {
    for (int c = 0; c < 3; ++c) {
        r[c] = s.pos[3 * b + c] - s.pos[3 * a + c];
        if (v)
            v[c] = s.vel[3 * b + c] - s.vel[3 * a + c];
    }
}

double Length(const double r[3]) {
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// Hands see the bodies and the passes run at the start (0) and after each of `passes`
// passes; false at the first pass that fails.
template <class See> bool RunFor(PresetRun& run, long passes, See see) {
    for (long k = 0; k <= passes; ++k) {
        if (k > 0 && !run.Pass())
            return false;
        see(run.States(), k);
    }
    return true;
}

} // namespace

double FigureEightReturn(int periods) {
    PresetRun run(System("figure-eight"));
    std::vector<double> begin;
    double unit = 1.0, worst = 0.0;
    const long passes = std::lround(periods * FIGURE_EIGHT_PASSES);
    const bool ran = RunFor(run, passes, [&](const BodyStates& s, long k) {
        if (k == 0) {
            begin.assign(s.pos, s.pos + 3 * s.n);
            unit = Length(s.pos) / std::hypot(FIGURE_EIGHT_X[0], FIGURE_EIGHT_X[1]);
        }
        if (k < passes)
            return;
        for (size_t i = 0; i < 3 * s.n; i += 3) {
            const double d[3] = {s.pos[i] - begin[i], s.pos[i + 1] - begin[i + 1],
                                 s.pos[i + 2] - begin[i + 2]};
            worst = std::fmax(worst, Length(d) / unit);
        }
    });
    return ran ? worst : -1.0;
}

TrojanWatch WatchTrojans(double years) {
    const ClassicSystem& system = System("trojans");
    PresetRun run(system);
    const long sun = run.IndexOf("Sun"), jupiter = run.IndexOf("Jupiter");
    TrojanWatch w;
    w.nearest = HUGE_VAL;
    std::vector<bool> left(run.Count(), false);
    w.ok = RunFor(run, PassesOf(system, years), [&](const BodyStates& s, long) {
        double j[3];
        Relative(s, jupiter, sun, j, nullptr);
        const double jupiterAngle = std::atan2(j[1], j[0]) * DEGREES;
        for (long b = 0; b < static_cast<long>(s.n); ++b) {
            if (b == sun || b == jupiter)
                continue;
            double r[3];
            Relative(s, b, sun, r, nullptr);
            const double ahead = std::remainder(std::atan2(r[1], r[0]) * DEGREES - jupiterAngle,
                                                360.0); // -180 .. 180
            const bool l4 = b < jupiter + 1 + TROJANS_PER_POINT;
            w.widest = std::fmax(w.widest, std::fabs(ahead - (l4 ? 60.0 : -60.0)));
            if (l4 ? !(ahead > 0.0 && ahead < 180.0) : !(ahead < 0.0 && ahead > -180.0))
                left[b] = true;
            w.nearest = std::fmin(w.nearest, Length(r));
            w.farthest = std::fmax(w.farthest, Length(r));
        }
    });
    w.passes = run.Passes();
    for (const bool b : left)
        w.left += b ? 1 : 0;
    return w;
}

CircumbinaryWatch WatchCircumbinary(double years) {
    const ClassicSystem& system = System("binary-planet");
    PresetRun run(system);
    const long a = run.IndexOf("Star A"), b = run.IndexOf("Star B"), p = run.IndexOf("Planet");
    CircumbinaryWatch w;
    w.nearest = HUGE_VAL;
    OrbitClock clock;
    w.ok = RunFor(run, PassesOf(system, years), [&](const BodyStates& s, long k) {
        const double ma = s.mass[a], mb = s.mass[b];
        double d[3], u[3];
        for (int c = 0; c < 3; ++c) {
            d[c] = s.pos[3 * p + c] - (ma * s.pos[3 * a + c] + mb * s.pos[3 * b + c]) / (ma + mb);
            u[c] = s.vel[3 * p + c] - (ma * s.vel[3 * a + c] + mb * s.vel[3 * b + c]) / (ma + mb);
        }
        w.nearest = std::fmin(w.nearest, Length(d));
        w.farthest = std::fmax(w.farthest, Length(d));
        if (k == 0)
            clock.Start(0.0, d, u);
        else
            clock.Sample(static_cast<double>(k), d);
    });
    w.passes = run.Passes();
    if (clock.MeanPeriod())
        w.period = *clock.MeanPeriod(); // a pass is a day
    return w;
}

MonthWatch WatchMonth(double years) {
    const ClassicSystem& system = System("earth-moon");
    const double days = FindUnitSystem(system.units)->secondsPerUnit / 86400.0; // per pass
    PresetRun run(system);
    const long earth = run.IndexOf("Earth"), moon = run.IndexOf("Moon");
    MonthWatch w;
    OrbitClock clock;
    w.earthIsReference = true;
    w.shortest = HUGE_VAL;
    // The reference is asked for once a day: the rule's answer changes slowly if at all.
    const long daily = std::lround(1.0 / days);
    const bool ran = RunFor(run, PassesOf(system, years), [&](const BodyStates& s, long k) {
        double r[3], v[3];
        Relative(s, moon, earth, r, v);
        if (k == 0) {
            clock.Start(0.0, r, v);
            return;
        }
        const int turns = clock.Turns();
        clock.Sample(static_cast<double>(k), r);
        if (clock.Turns() > turns) {
            w.shortest = std::fmin(w.shortest, *clock.LastPeriod() * days);
            w.longest = std::fmax(w.longest, *clock.LastPeriod() * days);
        }
        if (k % daily == 0) {
            OrbitReference ref;
            w.earthIsReference = w.earthIsReference && FindOrbitReference(s, moon, G, ref) &&
                                 ref.primary == earth && ref.secondary == -1;
        }
    });
    w.passes = run.Passes();
    w.months = clock.Turns();
    if (w.months > 0)
        w.mean = *clock.MeanPeriod() * days;
    w.ok = ran && clock.Running();
    return w;
}

KeplerWatch WatchKeplerLaw(double years) {
    const ClassicSystem& system = System("kepler-third-law");
    PresetRun run(system);
    const long sun = run.IndexOf("Sun");
    KeplerWatch w;
    std::vector<OrbitClock> clocks(run.Count());
    const bool ran = RunFor(run, PassesOf(system, years), [&](const BodyStates& s, long k) {
        for (long b = 0; b < static_cast<long>(s.n); ++b) {
            double r[3], v[3];
            Relative(s, b, sun, r, v);
            if (k == 0 && b != sun)
                clocks[b].Start(0.0, r, v);
            else if (k > 0)
                clocks[b].Sample(static_cast<double>(k), r);
        }
    });
    w.passes = run.Passes();
    const BodyStates s = run.States();
    const KeplerLawTable table = KeplerLaw(s, G);
    w.rows = static_cast<int>(table.rows.size());
    for (const KeplerLawRow& row : table.rows) {
        w.elements = std::fmax(w.elements, std::fabs(row.gm - table.gm) / table.gm);
        const std::optional<double> period = clocks[row.body].MeanPeriod();
        if (!period)
            continue;
        ++w.timed;
        const KeplerLawRow measured = KeplerLawRowOf(row.body, row.a, *period, s.mass[row.body], G);
        w.worst = std::fmax(w.worst, std::fabs(measured.gm - table.gm) / table.gm);
    }
    w.ok = ran && table.star == sun;
    return w;
}
