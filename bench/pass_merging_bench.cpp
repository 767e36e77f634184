// Passes of MassList::UpdateAll while bodies merge: the start-up random cluster
// with its collision radii scaled up, so that bodies merge in most passes; the
// literal pass against the fast pass on one thread and on all threads.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/fast_pass.h"
#include "core/mass_list.h"
#include "core/simd_width.h"
#include "startup_cluster.h"

namespace {

// Collision radii times this: the cluster as built merges 8 bodies in 300 passes;
// at 100 times, about one body a pass merges from pass 150 to 350.
constexpr double RADIUS_SCALE = 100.0;
constexpr int WARM_UP = 150; // passes before the measured ones, past the first collapse
constexpr int MEASURED = 200;

// The program's start-up cluster (srand(1)) in planetary units, radii scaled,
// advanced WARM_UP passes.
void BuildMergingCluster(MassList& list, int n) {
    BuildStartupCluster(list, n);
    for (Mass* b = list.head; b; b = b->next)
        b->radius *= RADIUS_SCALE;
    for (int k = 0; k < WARM_UP; ++k)
        list.UpdateAll();
}

int Condemned(const MassList& list) {
    int n = 0;
    for (const Mass* b = list.head; b; b = b->next)
        n += b->condemned;
    return n;
}

enum Form { LITERAL, FAST_ONE_THREAD, FAST_ALL_THREADS };

void BM_Merging(benchmark::State& state, Form form) {
    const int n = static_cast<int>(state.range(0));
    SetFastPassWidth(0);
    SetFastPassThreads(0);
    // What the measured passes do (every form computes the same passes, bit for bit).
    int merges = 0, mergingPasses = 0, bodies = 0;
    {
        MassList list;
        BuildMergingCluster(list, n);
        bodies = list.count;
        for (int k = 0; k < MEASURED; ++k) {
            list.UpdateAll();
            const int c = Condemned(list); // condemned in this pass: the others are gone
            merges += c;
            mergingPasses += c > 0;
        }
    }
    MassList list;
    BuildMergingCluster(list, n);
    list.fastPath = form != LITERAL;
    SetFastPassThreads(form == FAST_ONE_THREAD ? 1 : 0);
    const int64_t passesBefore = list.passes, fastBefore = list.fastPasses;
    for (auto _ : state)
        benchmark::DoNotOptimize(list.UpdateAll());
    const int64_t passes = list.passes - passesBefore;
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["fast share"] = passes ? double(list.fastPasses - fastBefore) / passes : 0.0;
    state.counters["merges/pass"] = double(merges) / MEASURED;
    state.counters["merging share"] = double(mergingPasses) / MEASURED;
    state.counters["bodies"] = bodies;
    state.counters["threads"] = form == LITERAL ? 1 : FastPassThreads();
    SetFastPassThreads(0);
}

// Every run takes the same MEASURED passes.
BENCHMARK_CAPTURE(BM_Merging, literal, LITERAL)
    ->Arg(1440)
    ->Iterations(MEASURED)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Merging, fast_1_thread, FAST_ONE_THREAD)
    ->Arg(1440)
    ->Iterations(MEASURED)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Merging, fast_all_threads, FAST_ALL_THREADS)
    ->Arg(1440)
    ->Iterations(MEASURED)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
