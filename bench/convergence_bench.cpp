// Cost of the convergence check beside that of its copy's own passes: the check after each pass
// of the system (the copy's two passes at half the time unit, the comparison of the two, the
// values put in force and back) against two plain passes of a second list at the half time unit,
// on the quiet spread cluster at 336 and 1440 bodies with Euler, RK4 and Gauss-Radau, on one
// thread (the system's own pass is not timed in either).
#include <benchmark/benchmark.h>

#include "core/convergence_check.h"
#include "core/fast_pass.h"
#include "core/gauss_radau.h"
#include "core/mass_list.h"
#include "startup_cluster.h"

namespace {

void CheckCost(benchmark::State& state, bool check) {
    const int n = static_cast<int>(state.range(0));
    const int m = static_cast<int>(state.range(1));
    MassList system, copy; // copy: the copy's passes alone, as the check makes them
    BuildSpreadCluster(system, n);
    if (!check)
        BuildSpreadCluster(copy, n);
    method = m; // after the builds, which put Euler in force
    gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
    SetFastPassThreads(1);
    ConvergenceCheck convergence;
    if (check) {
        if (!convergence.Start(system)) {
            state.SkipWithError("no memory for the copy");
            return;
        }
    } else {
        for (Mass* b = copy.head; b; b = b->next)
            b->vel = JexPoint(0.5 * b->vel.fx, 0.5 * b->vel.fy, 0.5 * b->vel.fz, true);
    }
    const double g = G;
    for (auto _ : state) {
        state.PauseTiming();
        system.UpdateAll();
        state.ResumeTiming();
        if (check) {
            convergence.AfterPass(system);
        } else {
            G = g / 4.0;
            if (m == METHOD_GAUSS_RADAU)
                gaussRadauEpsilon = GAUSS_RADAU_EPSILON / CONVERGENCE_TIGHTER_TOLERANCE;
            copy.UpdateAll();
            copy.UpdateAll();
            G = g;
            gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
        }
    }
    if (check) {
        state.counters["restarts"] = static_cast<double>(convergence.Restarts());
        state.counters["difference"] = convergence.Difference();
    }
    SetFastPassThreads(0);
    method = METHOD_EULER;
}

void BM_ConvergenceCheck(benchmark::State& s) {
    CheckCost(s, true);
}
void BM_ConvergenceCopyPasses(benchmark::State& s) {
    CheckCost(s, false);
}

void Cases(benchmark::internal::Benchmark* b) {
    for (const int n : {336, 1440})
        for (const int m : {METHOD_EULER, METHOD_RK4, METHOD_GAUSS_RADAU})
            b->Args({n, m});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ConvergenceCopyPasses)->Apply(Cases);
BENCHMARK(BM_ConvergenceCheck)->Apply(Cases);

} // namespace
