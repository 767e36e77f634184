// Passes of the real sky (the Solar System on 2000-01-01T12:00 from the ephemeris table, as
// gravity-batch --preset sky builds it) through the body list, with Gauss-Radau and with RK4,
// with the Sun's relativistic term and without: what a century of the preset costs with each
// (36 525 passes), and the share the term takes.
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

} // namespace
