// Cost of the conservation readout (energy, momentum, angular momentum and their drift) that
// the window refreshes every frame, on the start-up cluster at 336 and 1440 bodies, on one
// thread and on the fast pass's pool.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "build/presets.h"
#include "core/conservation.h"
#include "core/fast_pass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

void Readout(benchmark::State& state, int threads) {
    const int n = static_cast<int>(state.range(0));
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    StarCount = 0;
    std::srand(1);
    MassList list;
    FillRandomSystem(list, n);
    SetFastPassThreads(threads);
    ConservationReadout readout;
    readout.Reset(list);
    list.UpdateAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(readout.Update(list).energy);
    state.counters["threads"] = FastPassThreads();
    state.counters["pairs"] = static_cast<double>(n) * (n - 1) / 2;
    SetFastPassThreads(0);
}

void BM_ReadoutOneThread(benchmark::State& s) {
    Readout(s, 1);
}
void BM_ReadoutAllThreads(benchmark::State& s) {
    Readout(s, 0);
}

BENCHMARK(BM_ReadoutOneThread)->Arg(336)->Arg(1440)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadoutAllThreads)->Arg(336)->Arg(1440)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
