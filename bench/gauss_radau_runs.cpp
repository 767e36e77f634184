// gauss_radau_runs: the long runs of Gauss-Radau measured against the aims set for it, too
// long for the unit tests: the Solar System at J2000 over a century (energy, passes per
// second, one day or ten a pass), the Kepler orbit of eccentricity 0.99 over 100 orbits,
// the outer Solar System over 1000 Jupiter periods and systems with close encounters.
// RK4 runs beside it where the aims quote it. The energy is the conservation readout's,
// measured after every pass as gravity-batch --energy does. Run it pinned to one core:
//   taskset -c 3 out/bench/gauss_radau_runs [j2000|pass-length|kepler|outer|encounters]...
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "build/j2000.h"
#include "build/kepler.h"
#include "core/conservation.h"
#include "core/gauss_radau.h"
#include "core/kinds.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/units.h"
#include "gauss_radau_systems.h"

namespace {

constexpr double PI = 3.14159265358979323846;

double Energy(const MassList& list) {
    static ConservationMeter meter;
    const ConservedTotals t = meter.Measure(list);
    return t.kinetic + t.potential;
}

// One line of the report: what was measured, against its aim when it has one.
void Report(const char* what, double value, double aim = 0.0, bool atMost = true) {
    if (aim == 0.0) {
        std::printf("  %-58s %12.3e\n", what, value);
        return;
    }
    const bool met = atMost ? value <= aim : value >= aim;
    std::printf("  %-58s %12.3e   aim %s %.1e: %s\n", what, value, atMost ? "<=" : ">=", aim,
                met ? "met" : "MISSED");
}

// The pair, recording the least distance between any two bodies at any evaluation.
class Closest final : public GaussRadauForce {
  public:
    explicit Closest(ListArrays& arrays) : arrays(arrays) {}
    void Add(const double* x, const double* v, double* a) override {
        arrays.Pair().Add(x, v, a);
        const int n = arrays.Count();
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                least = std::fmin(least, std::hypot(x[j] - x[i], x[n + j] - x[n + i],
                                                    x[2 * n + j] - x[2 * n + i]));
    }
    ListArrays& arrays;
    double least = std::numeric_limits<double>::infinity(); // su
};

struct Watched {
    double energy = 0.0;  // largest |E - E0| / |E0| after a pass
    double closest = 0.0; // su, least distance of two bodies at any evaluation
    int64_t steps = 0;
    int64_t evaluations = 0;
    bool ok = true;
};

// Runs `passes` Gauss-Radau passes of list, watching the energy after each (every
// `every` passes).
Watched RunGaussRadau(MassList& list, int64_t passes, int every = 1) {
    ListArrays arrays(list);
    Closest pair(arrays);
    GaussRadau integrator;
    GaussRadauState state;
    Watched w;
    const double e0 = Energy(list);
    for (int64_t k = 1; k <= passes; ++k) {
        const GaussRadauOutcome o = integrator.Pass(state, arrays.Bodies(), pair);
        w.steps += o.steps;
        w.evaluations += o.evaluations;
        if (!o.ok) {
            std::printf("  pass %lld failed: step %.3e, bodies %d and %d\n",
                        static_cast<long long>(k), o.step, o.body, o.other);
            w.ok = false;
            break;
        }
        if (k % every == 0 || k == passes) {
            arrays.Store();
            w.energy = std::fmax(w.energy, std::fabs((Energy(list) - e0) / e0));
        }
    }
    arrays.Store();
    w.closest = pair.least;
    return w;
}

// RK4's largest relative energy error over `passes` passes of list (the fast form).
double RunRk4(MassList& list, int64_t passes) {
    const int kept = method;
    method = METHOD_RK4;
    const double e0 = Energy(list);
    double largest = 0.0;
    for (int64_t k = 0; k < passes; ++k) {
        list.UpdateAll();
        largest = std::fmax(largest, std::fabs((Energy(list) - e0) / e0));
    }
    method = kept;
    return largest;
}

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void J2000Century() {
    std::printf("Solar System at J2000, 36525 passes of a day (100 years)\n");
    UsePlanetaryUnits();
    MassList list;
    AddJ2000System(list);
    const Watched w = RunGaussRadau(list, 36525);
    Report("max |dE/E0|", w.energy, 3e-15);
    Report("steps a pass", static_cast<double>(w.steps) / 36525);
    Report("force evaluations a pass", static_cast<double>(w.evaluations) / 36525);
    // The speed of the integration alone: five runs of the century, the median.
    std::vector<double> rates;
    for (int r = 0; r < 5; ++r) {
        UsePlanetaryUnits();
        MassList timed;
        AddJ2000System(timed);
        ListArrays arrays(timed);
        GaussRadau integrator;
        GaussRadauState state;
        const double s = Seconds([&] {
            for (int k = 0; k < 36525; ++k)
                integrator.Pass(state, arrays.Bodies(), arrays.Pair());
        });
        rates.push_back(36525 / s);
    }
    Report("passes/s (median of 5 centuries)", Median(rates), 22000.0, false);
    UsePlanetaryUnits();
    MassList rk4;
    AddJ2000System(rk4);
    Report("rk4: max |dE/E0|", RunRk4(rk4, 36525));
}

void PassLength() {
    std::printf("Solar System at J2000, 36520 days at one day and at ten days a pass\n");
    UsePlanetaryUnits();
    MassList daily, tenDaily;
    AddJ2000System(daily);
    AddJ2000System(tenDaily);
    const double g = G;
    RunGaussRadau(daily, 36520, 36520);
    StretchPasses(tenDaily, 10.0);
    const Watched w = RunGaussRadau(tenDaily, 3652, 3652);
    G = g;
    double largest = 0.0;
    for (const Mass *a = daily.head, *b = tenDaily.head; a && b; a = a->next, b = b->next)
        largest = std::fmax(largest, std::hypot(a->pos.fx - b->pos.fx, a->pos.fy - b->pos.fy,
                                                a->pos.fz - b->pos.fz));
    Report("largest distance between the two, AU", largest, 1e-10);
    Report("ten days a pass: steps a pass", static_cast<double>(w.steps) / 3652);
}

// The distance of the light body from where Kepler's solution puts it, after `passes`.
double KeplerOff(const MassList& list, double e, double start, double passes) {
    const double mu = 1e-4; // G (M + m) per pass^2 at 100 passes a time unit
    const double turned = std::fmod(start + std::sqrt(mu) * passes * 180.0 / PI, 360.0);
    const OrbitState o = StateFromElements(OrbitalElements{1.0, e, 0.0, 0.0, 0.0, turned}, mu);
    const Mass* a = list.head;
    const Mass* b = a->next;
    const Mass& heavy = a->mass > b->mass ? *a : *b;
    const Mass& light = a->mass > b->mass ? *b : *a;
    return std::hypot(light.pos.fx - heavy.pos.fx - o.x, light.pos.fy - heavy.pos.fy - o.y,
                      light.pos.fz - heavy.pos.fz - o.z);
}

void Kepler() {
    const int64_t passes = static_cast<int64_t>(2.0 * PI * 100.0 * 100.0); // 100 orbits
    std::printf("Kepler orbit, e = 0.99, a = 1, GM = 1, 100 passes a time unit, %lld passes\n",
                static_cast<long long>(passes));
    UsePlanetaryUnits();
    MassList list;
    AddKeplerOrbit(list, 0.99, 100.0, 0.0);
    const Watched w = RunGaussRadau(list, passes);
    Report("from the pericentre: max |dE/E0|", w.energy, 2e-13);
    Report("from the pericentre: distance from the exact place", KeplerOff(list, 0.99, 0.0, passes),
           1e-8);
    Report("steps a pass", static_cast<double>(w.steps) / static_cast<double>(passes));
    // The same orbit from other points of it: the rounding's random walk differs.
    std::vector<double> energies, offs;
    for (double start = 40.0; start < 360.0; start += 40.0) {
        UsePlanetaryUnits();
        MassList other;
        AddKeplerOrbit(other, 0.99, 100.0, start);
        energies.push_back(RunGaussRadau(other, passes).energy);
        offs.push_back(KeplerOff(other, 0.99, start, passes));
    }
    Report("8 other starts: median max |dE/E0|", Median(energies));
    Report("8 other starts: largest max |dE/E0|",
           *std::max_element(energies.begin(), energies.end()), 2e-13);
    Report("8 other starts: largest distance from the exact place",
           *std::max_element(offs.begin(), offs.end()), 1e-8);
    UsePlanetaryUnits();
    MassList rk4;
    AddKeplerOrbit(rk4, 0.99, 100.0, 0.0);
    Report("rk4, from the pericentre: max |dE/E0|", RunRk4(rk4, passes));
}

void OuterSolarSystem() {
    UsePlanetaryUnits();
    MassList list;
    AddOuterSolarSystem(list);
    // Jupiter's period from its axis, with G (M + m) of this system: the two heaviest.
    double sun = 0.0, jupiter = 0.0;
    for (const Mass* b = list.head; b; b = b->next) {
        if (b->mass > sun) {
            jupiter = sun;
            sun = b->mass;
        } else if (b->mass > jupiter) {
            jupiter = b->mass;
        }
    }
    const double a = J2000_TABLE[4].at.a;
    const double period = 2.0 * PI * std::sqrt(a * a * a / (G * (sun + jupiter)));
    const int64_t passes = static_cast<int64_t>(std::llround(1000.0 * period));
    std::printf("Outer Solar System, 1000 Jupiter periods, %lld passes of a day\n",
                static_cast<long long>(passes));
    const Watched w = RunGaussRadau(list, passes);
    Report("max |dE/E0|", w.energy, 1e-13);
}

void Encounter(const char* name, MassList& list, int64_t passes, double scale) {
    const Watched w = RunGaussRadau(list, passes);
    char line[128];
    std::snprintf(line, sizeof line, "%s: max |dE/E0|", name);
    Report(line, w.energy, 1e-10);
    std::snprintf(line, sizeof line, "%s: closest approach / scale", name);
    Report(line, w.closest / scale);
}

void Encounters() {
    std::printf("Close encounters\n");
    for (double perUnit : {100.0, 10.0, 1.0}) {
        UsePlanetaryUnits();
        MassList list;
        AddPythagoreanThreeBodies(list, perUnit);
        char name[64];
        std::snprintf(name, sizeof name, "3-4-5 bodies, t = 70, %g passes a unit", perUnit);
        Encounter(name, list, static_cast<int64_t>(70 * perUnit), 5.0);
    }
    UsePlanetaryUnits();
    MassList rk4;
    AddPythagoreanThreeBodies(rk4, 100.0);
    Report("rk4, 3-4-5 bodies, 100 passes a unit: max |dE/E0|", RunRk4(rk4, 7000));
    // A pair of equal masses on an orbit of eccentricity 0.9999 (its pericentre 1e-4 of its
    // axis), alone, with a light third body at 5 axes, and with a third as heavy as each.
    const int64_t tenOrbits = static_cast<int64_t>(2.0 * PI * 100.0 * 10.0);
    for (double third : {0.0, 0.01, 1.0}) {
        UsePlanetaryUnits();
        MassList list;
        AddKeplerOrbit(list, 0.9999, 100.0, 180.0, 1.0);
        char name[64];
        if (third > 0.0) {
            // Moves the pair and adds the third body on a circle about their centre at rest.
            const double r = 5.0, unit = list.head->mass, total = 2.0 + third;
            const double speed = std::sqrt(G * unit * total / r);
            for (Mass* b = list.head; b; b = b->next) {
                b->pos.fx -= r * third / total;
                b->vel.fy -= speed * third / total;
            }
            list.Add(MakeBody(KIND_PLANET, JexPoint(r * 2.0 / total, 0.0, 0.0, true),
                              JexSize(0.0, speed * 2.0 / total, 0.0, true), third * unit, 3, 0.0)
                         .release());
            std::snprintf(name, sizeof name, "e = 0.9999 pair, third of %g at 5", third);
        } else {
            std::snprintf(name, sizeof name, "e = 0.9999 pair");
        }
        Encounter(name, list, tenOrbits, 1.0);
    }
    // The pair alone, moved away from the origin: the doubles of its coordinates resolve the
    // pericentre less finely.
    for (double moved : {0.025, 1.0}) {
        UsePlanetaryUnits();
        MassList list;
        AddKeplerOrbit(list, 0.9999, 100.0, 180.0, 1.0);
        for (Mass* b = list.head; b; b = b->next)
            b->pos.fx += moved;
        char name[64];
        std::snprintf(name, sizeof name, "e = 0.9999 pair moved %g from the origin", moved);
        Encounter(name, list, tenOrbits, 1.0);
    }
}

} // namespace

int main(int argc, char** argv) {
    struct Run {
        const char* name;
        void (*run)();
    } runs[] = {{"j2000", J2000Century},
                {"pass-length", PassLength},
                {"kepler", Kepler},
                {"outer", OuterSolarSystem},
                {"encounters", Encounters}};
    for (const Run& r : runs) {
        bool chosen = argc < 2;
        for (int i = 1; i < argc; ++i)
            chosen = chosen || std::strcmp(argv[i], r.name) == 0;
        if (chosen)
            r.run();
    }
    return 0;
}
