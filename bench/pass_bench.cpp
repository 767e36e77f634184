// Passes of MassList::UpdateAll on the random cluster: the literal pass, the
// fast pass on one thread and on all threads, at 336 and 1440 bodies, with Euler
// and with Leapfrog and RK4; prints ns per ordered pair, passes per second and the
// ratios at the end (those of pass_merging_bench.cpp too).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/fast_pass.h"
#include "core/mass_list.h"
#include "core/simd_width.h"
#include "startup_cluster.h"

namespace {

enum Form { LITERAL, FAST_ONE_THREAD, FAST_ALL_THREADS };

// Force evaluations in a pass of method m: Leapfrog's fast form keeps the
// accelerations at the end of a pass for the next one (nothing merges here).
int Evaluations(int m, Form form) {
    if (m == METHOD_RK4)
        return 4;
    if (m == METHOD_LEAPFROG)
        return form == LITERAL ? 2 : 1;
    return 1;
}

void Passes(benchmark::State& state, Form form, int lanes, int m = METHOD_EULER) {
    const int n = static_cast<int>(state.range(0));
    MassList list;
    BuildSpreadCluster(list, n);
    method = m;
    list.fastPath = form != LITERAL;
    SetFastPassThreads(form == FAST_ONE_THREAD ? 1 : 0);
    if (!SetFastPassWidth(lanes)) {
        state.SkipWithError("this processor lacks that SIMD width");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(list.UpdateAll());
    const double pairs = static_cast<double>(n) * (n - 1);
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Seconds per ordered pair, shown with an SI prefix (n = ns).
    state.counters["per pair"] =
        benchmark::Counter(pairs * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per pair per evaluation"] =
        benchmark::Counter(pairs * Evaluations(m, form) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["fast share"] = list.passes ? double(list.fastPasses) / list.passes : 0.0;
    state.counters["threads"] = form == LITERAL ? 1 : FastPassThreads();
    state.counters["lanes"] = form == LITERAL ? 1 : FastPassWidth();
    SetFastPassWidth(0);
    SetFastPassThreads(0);
    method = METHOD_EULER;
}

void BM_Literal(benchmark::State& s) {
    Passes(s, LITERAL, 0);
}
void BM_FastOneThread(benchmark::State& s) {
    Passes(s, FAST_ONE_THREAD, 0);
}
void BM_FastAllThreads(benchmark::State& s) {
    Passes(s, FAST_ALL_THREADS, 0);
}
#if defined(__x86_64__)
// The floors of the passes' arithmetic on one core, at each SIMD width the processor runs
// (a kernel that beats its own width's floor would show that the floor is none): the
// dividers' work of a pair, independent from pair to pair, W pairs at a time. Compiled
// for both instruction sets; run only where the processor has the width.
#pragma GCC push_options
#pragma GCC target("avx2,avx512f")
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,avx512f"))), apply_to = function)
#endif
template <int W> struct Wide;
template <> struct Wide<4> {
    using V = __m256d;
    static V Load(const double* p) { return _mm256_loadu_pd(p); }
    static V Zero() { return _mm256_setzero_pd(); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Div(V a, V b) { return _mm256_div_pd(a, b); }
    static V Sqrt(V a) { return _mm256_sqrt_pd(a); }
    static double First(V a) { return _mm256_cvtsd_f64(a); }
};
template <> struct Wide<8> {
    using V = __m512d;
    static V Load(const double* p) { return _mm512_loadu_pd(p); }
    static V Zero() { return _mm512_setzero_pd(); }
    static V Add(V a, V b) { return _mm512_add_pd(a, b); }
    static V Div(V a, V b) { return _mm512_div_pd(a, b); }
    static V Sqrt(V a) { return _mm512_mask_sqrt_pd(a, 0xFF, a); }
    static double First(V a) { return _mm512_cvtsd_f64(a); }
};

// Euler's pair: 4 divisions and 1 square root.
template <int W> struct EulerPair {
    template <class O> static typename O::V Of(typename O::V v) {
        const auto d = O::Sqrt(v);
        const auto w = O::Add(v, d);
        return O::Add(O::Add(O::Div(v, d), O::Div(d, v)), O::Add(O::Div(w, v), O::Div(v, w)));
    }
    static constexpr int GROUPS_PER_STEP = 1;
};
// Leapfrog's and RK4's pair as the literal form takes it: 1 square root and 1 division.
template <int W> struct StagedPair {
    template <class O> static typename O::V Of(typename O::V v) { return O::Div(v, O::Sqrt(v)); }
    static constexpr int GROUPS_PER_STEP = 1;
};
// The same pair with the root shared by both directions: half a square root and a
// division per ordered pair (two ordered pairs a step).
template <int W> struct SharedPair {
    template <class O> static typename O::V Of(typename O::V v) {
        const auto d = O::Sqrt(v);
        return O::Add(O::Div(v, d), O::Div(d, v));
    }
    static constexpr int GROUPS_PER_STEP = 2;
};

template <int W, template <int> class Pair>
__attribute__((noinline)) double DividerFloor(const double* x, long pairs) {
    using O = Wide<W>;
    auto sum = O::Zero();
    for (long i = 0; i < pairs / W; i += Pair<W>::GROUPS_PER_STEP)
        sum = O::Add(sum, Pair<W>::template Of<O>(O::Load(x + (i & 63))));
    return O::First(sum);
}
#if defined(__clang__)
#pragma clang attribute pop
#endif
#pragma GCC pop_options

template <int W, template <int> class Pair> void BM_Floor(benchmark::State& state) {
    if (!(W == 4 ? __builtin_cpu_supports("avx2") : __builtin_cpu_supports("avx512f"))) {
        state.SkipWithError("this processor lacks that SIMD width");
        return;
    }
    std::vector<double> x(80);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 1.0 + 0.01 * static_cast<double>(i);
    const long pairs = 1440L * 1439L;
    for (auto _ : state)
        benchmark::DoNotOptimize(DividerFloor<W, Pair>(x.data(), pairs));
    state.counters["per pair"] =
        benchmark::Counter(static_cast<double>(pairs) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lanes"] = W;
}
// The names say the width: BM_DividerLimit/256 and /512 (Euler), BM_StagedDividerLimit and
// BM_StagedDividerLimitShared the same.
BENCHMARK(BM_Floor<4, EulerPair>)
    ->Name("BM_DividerLimit/256")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor<8, EulerPair>)
    ->Name("BM_DividerLimit/512")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor<4, StagedPair>)
    ->Name("BM_StagedDividerLimit/256")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor<8, StagedPair>)
    ->Name("BM_StagedDividerLimit/512")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor<4, SharedPair>)
    ->Name("BM_StagedDividerLimitShared/256")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor<8, SharedPair>)
    ->Name("BM_StagedDividerLimitShared/512")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

// Both cluster sizes, in real time (the pool's threads work while the caller waits), in ms.
void ClusterSizes(benchmark::internal::Benchmark* b) {
    b->Arg(336)->Arg(1440)->UseRealTime()->Unit(benchmark::kMillisecond);
}

// Leapfrog and RK4 in each form.
void BM_Staged(benchmark::State& s, int m, Form form) {
    Passes(s, form, 0, m);
}
BENCHMARK_CAPTURE(BM_Staged, leapfrog_literal, METHOD_LEAPFROG, LITERAL)->Apply(ClusterSizes);
BENCHMARK_CAPTURE(BM_Staged, leapfrog_fast_1_thread, METHOD_LEAPFROG, FAST_ONE_THREAD)
    ->Apply(ClusterSizes);
BENCHMARK_CAPTURE(BM_Staged, leapfrog_fast_all_threads, METHOD_LEAPFROG, FAST_ALL_THREADS)
    ->Apply(ClusterSizes);
BENCHMARK_CAPTURE(BM_Staged, rk4_literal, METHOD_RK4, LITERAL)->Apply(ClusterSizes);
BENCHMARK_CAPTURE(BM_Staged, rk4_fast_1_thread, METHOD_RK4, FAST_ONE_THREAD)->Apply(ClusterSizes);
BENCHMARK_CAPTURE(BM_Staged, rk4_fast_all_threads, METHOD_RK4, FAST_ALL_THREADS)
    ->Apply(ClusterSizes);

// One thread at each narrower width, to show what the vectors bring.
void BM_FastOneThreadLanes(benchmark::State& s) {
    Passes(s, FAST_ONE_THREAD, static_cast<int>(s.range(1)));
}

BENCHMARK(BM_Literal)->Apply(ClusterSizes);
BENCHMARK(BM_FastOneThread)->Apply(ClusterSizes);
BENCHMARK(BM_FastAllThreads)->Apply(ClusterSizes);
BENCHMARK(BM_FastOneThreadLanes)
    ->Args({1440, 1})
    ->Args({1440, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Keeps the real time per pass of every run and prints the ratios after the table: the
// median over repetitions (with --benchmark_repetitions, from the runs or, with
// --benchmark_report_aggregates_only, from the median rows), with the SIMD width each ran.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0)
                continue;
            const double perPass = r.real_accumulated_time / static_cast<double>(r.iterations);
            Row& row = rows[r.run_name.str()];
            if (r.run_type == Run::RT_Iteration)
                row.seconds.push_back(perPass);
            else if (r.aggregate_name == "median")
                row.median = perPass;
            else
                continue;
            const auto lanes = r.counters.find("lanes");
            if (lanes != r.counters.end())
                row.lanes = static_cast<int>(lanes->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        const int threads = FastPassThreads();
        std::printf("\nN     literal ns/pair  fast 1 thread  fast %d threads  1 thread/literal  "
                    "all/literal  all/1 thread\n",
                    threads);
        for (int n : {336, 1440}) {
            const double lit = Median("BM_Literal", n);
            const double one = Median("BM_FastOneThread", n);
            const double all = Median("BM_FastAllThreads", n);
            if (one <= 0)
                continue;
            const double pairs = static_cast<double>(n) * (n - 1);
            if (all <= 0) { // one thread only (the floors' run of scripts/bench-threads)
                std::printf("%-5d %15s %14.2f   passes/s %.0f fast 1 thread\n", n, "",
                            one / pairs * 1e9, 1 / one);
                PrintShare("BM_DividerLimit", "4 divisions and a square root",
                           Lanes("BM_FastOneThread", n), one / pairs, 0.0, 1);
                continue;
            }
            // Without the literal rows (not run) their columns read 0.
            const double literal = lit > 0 ? lit : 0.0;
            std::printf("%-5d %15.2f %14.2f %16.2f %17.2f %12.2f %13.2f\n", n,
                        literal / pairs * 1e9, one / pairs * 1e9, all / pairs * 1e9, literal / one,
                        literal / all, one / all);
            std::printf("      passes/s: %.0f literal, %.0f fast 1 thread, %.0f fast all threads\n",
                        lit > 0 ? 1 / lit : 0.0, 1 / one, 1 / all);
            PrintShare("BM_DividerLimit", "4 divisions and a square root",
                       Lanes("BM_FastOneThread", n), one / pairs, all / pairs, threads);
        }
        PrintStagedRatios(threads);
        const double lit = Median("BM_Merging/literal/1440/iterations:200", 0);
        const double one = Median("BM_Merging/fast_1_thread/1440/iterations:200", 0);
        const double all = Median("BM_Merging/fast_all_threads/1440/iterations:200", 0);
        if (lit > 0 && one > 0 && all > 0)
            std::printf("\nMerging 1440: passes/s %.1f literal, %.0f fast 1 thread, %.0f fast all "
                        "threads; 1 thread/literal %.1f, all/literal %.1f, all/1 thread %.1f\n",
                        1 / lit, 1 / one, 1 / all, lit / one, lit / all, one / all);
    }

  private:
    struct Row {
        std::vector<double> seconds; // per pass, one entry per repetition
        double median = 0.0;         // the median row's, when only the aggregates came
        int lanes = 0;               // SIMD width of the run
    };

    // The floor `limit` of one pair at the width of the pass (its row BM_...Limit/256 or
    // /512), and the share of it that the pass reaches on one thread and on all of them
    // (per pair per evaluation, seconds); nothing when that floor did not run.
    void PrintShare(const char* limit, const char* what, int lanes, double one, double all,
                    int threads) const {
        char name[64];
        std::snprintf(name, sizeof name, "%s/%d", limit, lanes * 64);
        const double floor = Median(name, 0) / (1440.0 * 1439.0);
        if (floor <= 0)
            return;
        std::printf("      %s floor at %d bits %.3f ns/pair: 1 thread at %.0f %% of it", what,
                    lanes * 64, floor * 1e9, floor / one * 100);
        if (all > 0)
            std::printf(", %d threads at %.0f %% of %d times it", threads,
                        floor / (all * threads) * 100, threads);
        std::printf("\n");
    }

    // Leapfrog and RK4 against Euler's fast pass, and the floor of their pair.
    void PrintStagedRatios(int threads) const {
        for (const char* m : {"leapfrog", "rk4"}) {
            const int evaluations = m[0] == 'l' ? 1 : 4;
            for (int n : {336, 1440}) {
                char name[3][64];
                for (int f = 0; f < 3; ++f)
                    std::snprintf(name[f], sizeof name[f], "BM_Staged/%s_%s", m,
                                  f == 0   ? "literal"
                                  : f == 1 ? "fast_1_thread"
                                           : "fast_all_threads");
                const double lit = Median(name[0], n), one = Median(name[1], n),
                             all = Median(name[2], n);
                const double eulerOne = Median("BM_FastOneThread", n);
                const double eulerAll = Median("BM_FastAllThreads", n);
                if (one <= 0)
                    continue;
                const double pairs = static_cast<double>(n) * (n - 1) * evaluations;
                if (all <= 0) {
                    std::printf("\n%s %d: passes/s %.0f fast 1 thread, ns per pair per evaluation "
                                "%.3f\n",
                                m, n, 1 / one, one / pairs * 1e9);
                    PrintShare("BM_StagedDividerLimitShared", "half a square root and a division",
                               Lanes(name[1], n), one / pairs, 0.0, 1);
                    continue;
                }
                std::printf("\n%s %d: passes/s %.0f literal, %.0f fast 1 thread, %.0f fast all "
                            "threads; ns per pair per evaluation %.3f / %.3f (1 / all threads)",
                            m, n, lit > 0 ? 1 / lit : 0.0, 1 / one, 1 / all, one / pairs * 1e9,
                            all / pairs * 1e9);
                if (eulerOne > 0 && eulerAll > 0)
                    std::printf("; x Euler's fast pass %.2f (1 thread), %.2f (all)", eulerOne / one,
                                eulerAll / all);
                std::printf("\n");
                PrintShare("BM_StagedDividerLimitShared", "half a square root and a division",
                           Lanes(name[1], n), one / pairs, all / pairs, threads);
            }
        }
    }

    // The row of benchmark/n (n = 0: no argument).
    const Row* Find(const char* benchmark, int n) const {
        char name[96];
        if (n > 0)
            std::snprintf(name, sizeof name, "%s/%d/real_time", benchmark, n);
        else
            std::snprintf(name, sizeof name, "%s/real_time", benchmark);
        const auto it = rows.find(name);
        return it == rows.end() ? nullptr : &it->second;
    }

    // Median seconds per pass of benchmark/n, or 0 when it did not run.
    double Median(const char* benchmark, int n) const {
        const Row* row = Find(benchmark, n);
        if (!row)
            return 0.0;
        if (row->seconds.empty())
            return row->median;
        std::vector<double> v = row->seconds;
        std::sort(v.begin(), v.end());
        const size_t h = v.size() / 2;
        return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
    }

    // The SIMD width benchmark/n ran at (its "lanes"), or the widest when it did not say.
    int Lanes(const char* benchmark, int n) const {
        const Row* row = Find(benchmark, n);
        return row && row->lanes > 0 ? row->lanes : WidestLanes();
    }

    std::map<std::string, Row> rows;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
