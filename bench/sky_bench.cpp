// Passes of the real sky (the Solar System on 2000-01-01T12:00 from the ephemeris table, as
// gravity-batch --preset sky builds it) through the body list, with Gauss-Radau and with RK4,
// with the Sun's relativistic term and without: what a century of the preset costs with each
// (36 525 passes), and the share the term takes. And what building the sky on a date costs
// (the date dialog waits for it).
#include <benchmark/benchmark.h>

#include "build/sky_system.h"
#include "core/fast_pass.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

void BM_SkyPasses(benchmark::State& state, int m, bool term, bool allThreads) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    MassList list;
    StarCount = 0;
    if (!AddSkySystem(list, SKY_DEFAULT_DATE, false)) {
        state.SkipWithError("no sky");
        return;
    }
    method = m;
    relativity = term ? RELATIVITY_SUN : RELATIVITY_NONE;
    SetFastPassThreads(allThreads ? 0 : 1);
    // A few first, so that Gauss-Radau's step control has found its step.
    for (int k = 0; k < 3; ++k)
        list.UpdateAll();
    const int64_t before = list.passes;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.UpdateAll());
    if (list.passRefused)
        state.SkipWithError("a pass was refused");
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(list.passes - before), benchmark::Counter::kIsRate);
    SetFastPassThreads(0);
    method = METHOD_EULER;
    relativity = RELATIVITY_NONE;
    ResetUnitsToLoadValues();
}

BENCHMARK_CAPTURE(BM_SkyPasses, GaussRadauWithTerm, METHOD_GAUSS_RADAU, true, false);
BENCHMARK_CAPTURE(BM_SkyPasses, Rk4WithTerm, METHOD_RK4, true, false);
BENCHMARK_CAPTURE(BM_SkyPasses, GaussRadauNewtonian, METHOD_GAUSS_RADAU, false, false);
BENCHMARK_CAPTURE(BM_SkyPasses, Rk4Newtonian, METHOD_RK4, false, false);
BENCHMARK_CAPTURE(BM_SkyPasses, GaussRadauWithTermAllThreads, METHOD_GAUSS_RADAU, true, true);
BENCHMARK_CAPTURE(BM_SkyPasses, Rk4WithTermAllThreads, METHOD_RK4, true, true);

// The sky on a date between two epochs, the asteroids too, as the date dialog and
// gravity-batch --preset sky --date build it: the model's path fitted to the epochs on either
// side (seven runs of a year).
void BM_SkyOnDate(benchmark::State& state) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    const SkyDate date{2027, 1, 3, 0, 0, 0};
    for (auto _ : state) {
        const std::vector<SkyState> sky = SkyStatesOn(date, true);
        if (sky.empty()) {
            state.SkipWithError("no sky");
            break;
        }
        benchmark::DoNotOptimize(sky.data());
    }
    ResetUnitsToLoadValues();
}

// For comparison: half a year of the model from one epoch, the integration a build from the
// nearest epoch alone makes at most.
void BM_SkyHalfYearFromAnEpoch(benchmark::State& state) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    for (auto _ : state) {
        std::vector<SkyState> sky = SkyStatesAt(2027, true);
        if (!AdvanceSky(sky, 182.5)) {
            state.SkipWithError("a pass failed");
            break;
        }
        benchmark::DoNotOptimize(sky.data());
    }
    ResetUnitsToLoadValues();
}

BENCHMARK(BM_SkyOnDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkyHalfYearFromAnEpoch)->Unit(benchmark::kMillisecond);

} // namespace
