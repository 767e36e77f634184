// The gravity tree on Plummer star clusters of 10^4, 10^5 and 10^6 bodies: force evaluations
// and Leapfrog passes on one thread and on all, the exact pass at the same sizes for the
// ratio, the memory per body, the force error against the exact sum for a table of opening
// angles, and the energy over 1000 Leapfrog passes.
//
//   out/bench/gravity_bench --benchmark_filter=BM_Tree       # speed and memory
//   out/bench/gravity_bench --benchmark_filter=BM_ExactPass  # the exact pass, for the ratio
//   out/bench/gravity_bench --benchmark_filter=BM_ForceError # accuracy (one run each)
//   out/bench/gravity_bench --benchmark_filter=BM_Energy     # 1000 passes (about a minute)
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "build/plummer.h"
#include "core/fast_pass.h"
#include "core/force_error.h"
#include "core/gravity_setting.h"
#include "core/gravity_tree.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/staged_steps.h"
#include "core/system_state.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

// The star cluster units' G and km per parsec.
double ClusterG() {
    return FindUnitSystem(UNITS_STAR_CLUSTER)->g;
}
double ClusterCnv() {
    return FindUnitSystem(UNITS_STAR_CLUSTER)->metresPerUnit / 1000.0;
}

// The cluster of n stars (seed 1), built once per size.
const GeneratedSystem& Cluster(int n) {
    static std::map<int, std::unique_ptr<GeneratedSystem>> made;
    std::unique_ptr<GeneratedSystem>& s = made[n];
    if (!s) {
        s = std::make_unique<GeneratedSystem>();
        BuildPlummerSphere(n, 1, *s);
    }
    return *s;
}

TreeBodies BodiesOf(const GeneratedSystem& s) {
    TreeBodies b;
    b.x = s.x.data();
    b.y = s.y.data();
    b.z = s.z.data();
    b.mass = s.mass.data();
    b.radius = s.radius.data();
    b.count = s.Count();
    return b;
}

TreeSettings SettingsOf(const GeneratedSystem& s, double theta) {
    TreeSettings t;
    t.g = ClusterG();
    t.theta = theta;
    t.softening = s.softening;
    t.kmPerUnit = ClusterCnv();
    return t;
}

int ThreadsOf(benchmark::State& state) {
    return state.range(1) > 0 ? static_cast<int>(state.range(1)) : ThreadPool::DefaultThreads();
}

// One force evaluation: the tree built, then every body's acceleration.
void BM_TreeEvaluation(benchmark::State& state) {
    const GeneratedSystem& s = Cluster(static_cast<int>(state.range(0)));
    ThreadPool pool(ThreadsOf(state));
    const TreeBodies bodies = BodiesOf(s);
    const TreeSettings settings = SettingsOf(s, TREE_DEFAULT_THETA);
    GravityTree tree;
    std::vector<double> ax(s.x.size()), ay(ax), az(ax);
    for (auto _ : state) {
        tree.Build(bodies, settings, pool);
        tree.Accelerations(ax.data(), ay.data(), az.data(), pool);
        benchmark::DoNotOptimize(ax.data());
    }
    const TreeWork work = tree.Work(pool);
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = pool.Threads();
    state.counters["tree B/body"] = static_cast<double>(tree.Stats().memoryBytes) / s.Count();
    state.counters["cells/body"] = work.cellsPerBody;
    state.counters["pairs/body"] = work.bodiesPerBody;
}
BENCHMARK(BM_TreeEvaluation)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The build alone: keys, sort, cells and moments.
void BM_TreeBuild(benchmark::State& state) {
    const GeneratedSystem& s = Cluster(static_cast<int>(state.range(0)));
    ThreadPool pool(ThreadsOf(state));
    GravityTree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.Build(BodiesOf(s), SettingsOf(s, 0.5), pool));
    state.counters["threads"] = pool.Threads();
}
BENCHMARK(BM_TreeBuild)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Leapfrog on arrays, as the method's pass computes it (kick, drift, kick with h = 1): the
// accelerations at the end of a pass are those at the start of the next, so that a pass
// costs one evaluation.
struct ArrayLeapfrog {
    GeneratedSystem s;
    std::vector<double> ax, ay, az;
    GravityTree tree;
    TreeSettings settings;

    ArrayLeapfrog(const GeneratedSystem& start, double theta, ThreadPool& pool)
        : s(start), ax(start.x.size()), ay(ax), az(ax), settings(SettingsOf(start, theta)) {
        Evaluate(pool);
    }
    void Evaluate(ThreadPool& pool) {
        tree.Build(BodiesOf(s), settings, pool);
        tree.Accelerations(ax.data(), ay.data(), az.data(), pool);
    }
    void Kick() {
        for (size_t i = 0; i < s.x.size(); ++i) {
            s.vx[i] = HalfStep(s.vx[i], ax[i]);
            s.vy[i] = HalfStep(s.vy[i], ay[i]);
            s.vz[i] = HalfStep(s.vz[i], az[i]);
        }
    }
    void Pass(ThreadPool& pool) {
        Kick();
        for (size_t i = 0; i < s.x.size(); ++i) {
            s.x[i] = WholeStep(s.x[i], s.vx[i]);
            s.y[i] = WholeStep(s.y[i], s.vy[i]);
            s.z[i] = WholeStep(s.z[i], s.vz[i]);
        }
        Evaluate(pool);
        Kick();
    }
    // Kinetic plus potential energy, the latter summed over every pair (the tree at theta
    // 0), softened as the forces are.
    double Energy(ThreadPool& pool) const {
        double k = 0.0;
        for (size_t i = 0; i < s.x.size(); ++i)
            k += 0.5 * s.mass[i] * (s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i] + s.vz[i] * s.vz[i]);
        GravityTree exact;
        TreeSettings every = settings;
        every.theta = 0.0;
        exact.Build(BodiesOf(s), every, pool);
        return k + exact.PotentialEnergy(pool);
    }
};

void BM_TreeLeapfrogPass(benchmark::State& state) {
    ThreadPool pool(ThreadsOf(state));
    ArrayLeapfrog run(Cluster(static_cast<int>(state.range(0))), TREE_DEFAULT_THETA, pool);
    for (auto _ : state)
        run.Pass(pool);
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = pool.Threads();
}
BENCHMARK(BM_TreeLeapfrogPass)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A Leapfrog pass of the body list (the fast form), the cluster's stars in the star cluster
// units: with the exact pairs (BM_ExactPass), or with the tree gravity at theta 0.5 and the
// cluster's softening (BM_TreeListPass: the pass the window and gravity-batch run, with its
// gathering, collision search and guard). The first pass, which evaluates twice, is taken
// before the clock.
void ListLeapfrogPass(benchmark::State& state, const GravitySetting& gravity) {
    const GeneratedSystem& s = Cluster(static_cast<int>(state.range(0)));
    SelectUnitSystem(UNITS_STAR_CLUSTER);
    const UnitSystem* u = FindUnitSystem(UNITS_STAR_CLUSTER);
    ApplyDerivedUnits(u->metresPerUnit, u->secondsPerUnit, u->kgPerUnit);
    method = METHOD_LEAPFROG;
    gravitySetting = gravity;
    SetFastPassThreads(ThreadsOf(state));
    MassList list;
    AddGeneratedBodies(s, list);
    list.UpdateAll();
    for (auto _ : state)
        list.UpdateAll();
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["threads"] = FastPassThreads();
    state.counters["fast share"] = list.passes ? double(list.fastPasses) / list.passes : 0.0;
    SetFastPassThreads(0);
    method = METHOD_EULER;
    gravitySetting = GravitySetting{};
    StarCount = 0;
    ResetUnitsToLoadValues();
}

void BM_ExactPass(benchmark::State& state) {
    ListLeapfrogPass(state, GravitySetting{});
}
BENCHMARK(BM_ExactPass)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_TreeListPass(benchmark::State& state) {
    const GeneratedSystem& s = Cluster(static_cast<int>(state.range(0)));
    ListLeapfrogPass(state, GeneratedGravity(s));
}
BENCHMARK(BM_TreeListPass)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}})
    ->ArgNames({"n", "threads"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The relative force error over every body of the 10^5 cluster, against the exact sum, at
// theta = range(0) / 100.
void BM_ForceError(benchmark::State& state) {
    const GeneratedSystem& s = Cluster(100000);
    ThreadPool pool(ThreadPool::DefaultThreads());
    ForceErrorSummary e;
    const double theta = static_cast<double>(state.range(0)) / 100.0;
    for (auto _ : state)
        MeasureForceError(BodiesOf(s), SettingsOf(s, theta), 0, 1, pool, e);
    GravityTree tree;
    tree.Build(BodiesOf(s), SettingsOf(s, theta), pool);
    const TreeWork work = tree.Work(pool);
    state.counters["theta"] = theta;
    state.counters["median"] = e.median;
    state.counters["p99"] = e.p99;
    state.counters["max"] = e.max;
    state.counters["interactions/body"] = work.cellsPerBody + work.bodiesPerBody;
}
BENCHMARK(BM_ForceError)
    ->ArgName("theta_percent")
    ->DenseRange(20, 50, 10)
    ->Arg(70)
    ->Arg(100)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// (E - E0) / |E0| after 1000 Leapfrog passes of the 10^5 cluster with the tree at theta =
// range(0) / 100 and the cluster's softening, the energies with the exact potential.
void BM_Energy(benchmark::State& state) {
    ThreadPool pool(ThreadPool::DefaultThreads());
    const double theta = static_cast<double>(state.range(0)) / 100.0;
    double drift = 0.0;
    for (auto _ : state) {
        ArrayLeapfrog run(Cluster(100000), theta, pool);
        const double e0 = run.Energy(pool);
        for (int pass = 1; pass <= 1000; ++pass)
            run.Pass(pool);
        drift = (run.Energy(pool) - e0) / std::fabs(e0);
    }
    state.counters["theta"] = theta;
    state.counters["dE/|E0| at 1000"] = drift;
}
BENCHMARK(BM_Energy)
    ->ArgName("theta_percent")
    ->Arg(50)
    ->Arg(30)
    ->Arg(100)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
