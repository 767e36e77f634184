// What the pass guard adds to every pass: the copy of the state before the pass and the
// check of every value after it (Save, FirstNonFinite, Commit), on the random cluster at
// 336 and 1440 bodies, on the caller's thread and with the fast pass's threads; compare
// with the passes of pass_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "build/presets.h"
#include "core/fast_pass.h"
#include "core/mass_list.h"
#include "core/pass_guard.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

void Guard(benchmark::State& state, int threads) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    StarCount = 0;
    std::srand(1);
    MassList list;
    FillRandomSystem(list, static_cast<int>(state.range(0)));
    SetFastPassThreads(threads);
    PassGuard guard;
    for (auto _ : state) {
        guard.Save(list);
        benchmark::DoNotOptimize(guard.FirstNonFinite());
        guard.Commit();
    }
    state.counters["threads"] = FastPassThreads();
    SetFastPassThreads(0);
}

void BM_PassGuardOneThread(benchmark::State& s) {
    Guard(s, 1);
}
void BM_PassGuardAllThreads(benchmark::State& s) {
    Guard(s, 0);
}

} // namespace

BENCHMARK(BM_PassGuardOneThread)->Arg(336)->Arg(1440)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassGuardAllThreads)
    ->Arg(336)
    ->Arg(1440)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
