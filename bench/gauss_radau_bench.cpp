// Passes of Gauss-Radau beside RK4's: the integrator alone over arrays with its literal pair
// (one thread), and both methods through the body list (MassList::UpdateAll, the literal
// form and the fast one on one thread and on all): the Solar System at J2000 at one day and
// at ten days a pass, the Kepler orbit of eccentricity 0.99 at 1/100 of its time unit a
// pass, and the quiet 1440 cluster of the pass benchmarks. The fast form's share of the
// pool is measured at sizes from 16 to 336 bodies, on one thread and on all; the first pass of
// the 1440 start-up cluster whole and in the window's slices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "build/j2000.h"
#include "core/fast_pass.h"
#include "core/gauss_radau.h"
#include "core/gauss_radau_pass.h"
#include "core/mass_list.h"
#include "core/system_file.h"
#include "core/system_state.h"
#include "core/units.h"
#include "gauss_radau_systems.h"
#include "startup_cluster.h"

namespace {

enum System { J2000_DAY, J2000_TEN_DAYS, KEPLER_099, CLUSTER_1440 };

void Build(MassList& list, System s) {
    UsePlanetaryUnits();
    if (s == KEPLER_099) {
        AddKeplerOrbit(list, 0.99, 100.0, 0.0);
        return;
    }
    if (s == CLUSTER_1440) {
        BuildSpreadCluster(list, 1440);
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

enum Form { LITERAL, FAST_ONE_THREAD, FAST_ALL_THREADS };

// Passes of method m through the body list in the given form; a few first, so that the step
// control of Gauss-Radau has found its step.
void ListPasses(benchmark::State& state, int m, System s, Form form) {
    MassList list;
    Build(list, s);
    method = m;
    list.fastPath = form != LITERAL;
    SetFastPassThreads(form == FAST_ALL_THREADS ? 0 : 1);
    const int each = PassesPerIteration(s);
    for (int k = 0; k < 3; ++k)
        list.UpdateAll();
    const int64_t before = list.passes;
    for (auto _ : state)
        for (int k = 0; k < each; ++k)
            benchmark::DoNotOptimize(list.UpdateAll());
    if (list.passRefused)
        state.SkipWithError("a pass was refused");
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(list.passes - before), benchmark::Counter::kIsRate);
    state.counters["threads"] = form == LITERAL ? 1 : FastPassThreads();
    SetFastPassThreads(0);
    method = METHOD_EULER;
    ResetUnitsToLoadValues();
}

void BM_GaussRadauList(benchmark::State& state, System s, Form form) {
    ListPasses(state, METHOD_GAUSS_RADAU, s, form);
}

void BM_Rk4List(benchmark::State& state, System s, Form form) {
    ListPasses(state, METHOD_RK4, s, form);
}

// The first Gauss-Radau pass of the start-up cluster of 1440 bodies, a fresh start whose close
// pairs take many steps, made as the window makes it: in slices whose passes stop at a
// deadline `sliceMs` after the slice begins (0: one call, no deadline, as before slices could
// stop a pass; the window's PASS_SLICE_MS is 20). The longest call is the longest the
// window's loop waits for the passes; the pass must end with the bits of the uninterrupted
// one.
void BM_GaussRadauFirstPassSliced(benchmark::State& state, int sliceMs) {
    using Clock = std::chrono::steady_clock;
    MassList reference;
    BuildStartupCluster(reference, 1440);
    method = METHOD_GAUSS_RADAU;
    reference.UpdateAll();
    const std::string want = FormatSystemText(CaptureSystem(reference, RunSettings{}));
    double longest = 0.0, slices = 0.0; // ms; calls
    bool same = true;
    for (auto _ : state) {
        state.PauseTiming();
        MassList list;
        BuildStartupCluster(list, 1440);
        method = METHOD_GAUSS_RADAU;
        state.ResumeTiming();
        while (list.passes == 0 && !list.passRefused) {
            const Clock::time_point start = Clock::now();
            if (sliceMs > 0)
                list.passDeadline = start + std::chrono::milliseconds(sliceMs);
            list.UpdateAll();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            longest = std::max(longest, ms);
            ++slices;
        }
        state.PauseTiming();
        same = same && FormatSystemText(CaptureSystem(list, RunSettings{})) == want;
        state.ResumeTiming();
    }
    if (!same)
        state.SkipWithError("the sliced pass differs from the uninterrupted one");
    state.counters["longest_call_ms"] = longest;
    state.counters["calls/pass"] = slices / static_cast<double>(state.iterations());
    method = METHOD_EULER;
    ResetUnitsToLoadValues();
}

// The fast form at n bodies of the spread cluster, its evaluations on one thread or on all
// of the pool at every size: where the pool starts to pay (GAUSS_RADAU_POOL_OBJECTS).
void BM_GaussRadauPoolShare(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool all = state.range(1) != 0;
    MassList list;
    UsePlanetaryUnits();
    BuildSpreadCluster(list, n);
    method = METHOD_GAUSS_RADAU;
    SetFastPassThreads(all ? 0 : 1);
    SetGaussRadauPoolObjects(0);
    for (int k = 0; k < 3; ++k)
        list.UpdateAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(list.UpdateAll());
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = FastPassThreads();
    SetGaussRadauPoolObjects(-1);
    SetFastPassThreads(0);
    method = METHOD_EULER;
    ResetUnitsToLoadValues();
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

// Through the body list, Gauss-Radau and RK4 side by side.
BENCHMARK_CAPTURE(BM_GaussRadauList, j2000_literal, J2000_DAY, LITERAL)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GaussRadauList, j2000_fast_1_thread, J2000_DAY, FAST_ONE_THREAD)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rk4List, j2000_fast_1_thread, J2000_DAY, FAST_ONE_THREAD)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GaussRadauList, kepler_e099_fast_1_thread, KEPLER_099, FAST_ONE_THREAD)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rk4List, kepler_e099_fast_1_thread, KEPLER_099, FAST_ONE_THREAD)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GaussRadauList, cluster1440_fast_1_thread, CLUSTER_1440, FAST_ONE_THREAD)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rk4List, cluster1440_fast_1_thread, CLUSTER_1440, FAST_ONE_THREAD)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GaussRadauList, cluster1440_fast_all_threads, CLUSTER_1440, FAST_ALL_THREADS)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rk4List, cluster1440_fast_all_threads, CLUSTER_1440, FAST_ALL_THREADS)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GaussRadauFirstPassSliced, whole, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_GaussRadauFirstPassSliced, slices_of_5ms, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_GaussRadauFirstPassSliced, slices_of_20ms, 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_GaussRadauPoolShare)
    ->ArgsProduct({{16, 32, 64, 128, 144, 160, 176, 192, 336}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
