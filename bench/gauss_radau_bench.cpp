// Passes of Gauss-Radau (its literal pair, one thread) beside RK4's (MassList::UpdateAll,
// literal and fast form on one thread): the Solar System at J2000 at one day and at ten
// days a pass, and the Kepler orbit of eccentricity 0.99 at 1/100 of its time unit a pass.
#include <benchmark/benchmark.h>

#include "build/j2000.h"
#include "core/fast_pass.h"
#include "core/gauss_radau.h"
#include "core/mass_list.h"
#include "core/units.h"
#include "gauss_radau_systems.h"

namespace {

enum System { J2000_DAY, J2000_TEN_DAYS, KEPLER_099 };

void Build(MassList& list, System s) {
    UsePlanetaryUnits();
    if (s == KEPLER_099) {
        AddKeplerOrbit(list, 0.99, 100.0, 0.0);
        return;
    }
    AddJ2000System(list);
    if (s == J2000_TEN_DAYS)
        StretchPasses(list, 10.0);
}

// Passes a benchmark iteration takes: about one orbit of the Kepler orbit, whose pericentre
// takes most of the steps.
int PassesPerIteration(System s) {
    return s == KEPLER_099 ? 628 : 1;
}

void BM_GaussRadau(benchmark::State& state, System s) {
    MassList list;
    Build(list, s);
    ListArrays arrays(list);
    GaussRadau integrator;
    GaussRadauState carried;
    // A few passes first, so that the step control has found its step.
    for (int k = 0; k < 20; ++k)
        integrator.Pass(carried, arrays.Bodies(), arrays.Pair());
    int64_t steps = 0, evaluations = 0, failed = 0;
    const int each = PassesPerIteration(s);
    for (auto _ : state) {
        for (int k = 0; k < each; ++k) {
            const GaussRadauOutcome o = integrator.Pass(carried, arrays.Bodies(), arrays.Pair());
            steps += o.steps;
            evaluations += o.evaluations;
            failed += !o.ok;
        }
    }
    const double passes = static_cast<double>(state.iterations()) * each;
    state.counters["passes/s"] = benchmark::Counter(passes, benchmark::Counter::kIsRate);
    state.counters["steps/pass"] = static_cast<double>(steps) / passes;
    state.counters["evaluations/pass"] = static_cast<double>(evaluations) / passes;
    state.counters["failed"] = static_cast<double>(failed);
    ResetUnitsToLoadValues();
}

void BM_Rk4(benchmark::State& state, System s, bool fast) {
    MassList list;
    Build(list, s);
    method = METHOD_RK4;
    list.fastPath = fast;
    SetFastPassThreads(1);
    const int each = PassesPerIteration(s);
    for (auto _ : state)
        for (int k = 0; k < each; ++k)
            benchmark::DoNotOptimize(list.UpdateAll());
    state.counters["passes/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * each,
                                                    benchmark::Counter::kIsRate);
    SetFastPassThreads(0);
    method = METHOD_EULER;
    ResetUnitsToLoadValues();
}

BENCHMARK_CAPTURE(BM_GaussRadau, j2000_one_day, J2000_DAY)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GaussRadau, j2000_ten_days, J2000_TEN_DAYS)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GaussRadau, kepler_e099, KEPLER_099)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rk4, j2000_one_day_literal, J2000_DAY, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rk4, j2000_one_day_fast, J2000_DAY, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rk4, kepler_e099_literal, KEPLER_099, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rk4, kepler_e099_fast, KEPLER_099, true)->Unit(benchmark::kMicrosecond);

} // namespace
