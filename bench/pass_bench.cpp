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
// The floor of this arithmetic on one core: 4 divisions and 1 square root per
// pair, independent of each other, four pairs at a time (AVX2).
__attribute__((target("avx2"), noinline)) double DividerLimit(const double* x, long pairs) {
    __m256d sum = _mm256_setzero_pd();
    for (long i = 0; i < pairs / 4; ++i) {
        const __m256d v = _mm256_loadu_pd(x + (i & 63));
        const __m256d d = _mm256_sqrt_pd(v);
        const __m256d w = _mm256_add_pd(v, d);
        const __m256d q = _mm256_add_pd(_mm256_add_pd(_mm256_div_pd(v, d), _mm256_div_pd(d, v)),
                                        _mm256_add_pd(_mm256_div_pd(w, v), _mm256_div_pd(v, w)));
        sum = _mm256_add_pd(sum, q);
    }
    double out[4];
    _mm256_storeu_pd(out, sum);
    return out[0];
}

void BM_DividerLimit(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("this processor lacks AVX2");
        return;
    }
    std::vector<double> x(80);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 1.0 + 0.01 * static_cast<double>(i);
    const long pairs = 1440L * 1439L;
    for (auto _ : state)
        benchmark::DoNotOptimize(DividerLimit(x.data(), pairs));
    state.counters["per pair"] =
        benchmark::Counter(static_cast<double>(pairs) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DividerLimit)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor of Leapfrog's and RK4's pair on one core: 1 square root and 1 division
// per pair (the literal form), or half a square root and 1 division (the fast form,
// which finds a pair's distance once for both directions), independent of each
// other, four pairs at a time (AVX2).
template <bool Shared>
__attribute__((target("avx2"), noinline)) double StagedDividerLimit(const double* x, long pairs) {
    __m256d sum = _mm256_setzero_pd();
    for (long i = 0; i < pairs / 4; i += Shared ? 2 : 1) {
        const __m256d v = _mm256_loadu_pd(x + (i & 63));
        const __m256d d = _mm256_sqrt_pd(v);
        sum = _mm256_add_pd(sum, _mm256_div_pd(v, d));
        if (Shared)
            sum = _mm256_add_pd(sum, _mm256_div_pd(d, v));
    }
    double out[4];
    _mm256_storeu_pd(out, sum);
    return out[0];
}

template <bool Shared> void BM_StagedDividerLimit(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("this processor lacks AVX2");
        return;
    }
    std::vector<double> x(80);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 1.0 + 0.01 * static_cast<double>(i);
    const long pairs = 1440L * 1439L;
    for (auto _ : state)
        benchmark::DoNotOptimize(StagedDividerLimit<Shared>(x.data(), pairs));
    state.counters["per pair"] =
        benchmark::Counter(static_cast<double>(pairs) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StagedDividerLimit<false>)
    ->Name("BM_StagedDividerLimit")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StagedDividerLimit<true>)
    ->Name("BM_StagedDividerLimitShared")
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

// Keeps the real time per pass of every run and prints the ratios after the
// table (the median over repetitions, with --benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()].push_back(r.real_accumulated_time /
                                                      static_cast<double>(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nN     literal ns/pair  fast 1 thread  fast %d threads  1 thread/literal  "
                    "all/literal  all/1 thread\n",
                    FastPassThreads());
        for (int n : {336, 1440}) {
            const double lit = Median("BM_Literal", n);
            const double one = Median("BM_FastOneThread", n);
            const double all = Median("BM_FastAllThreads", n);
            if (lit <= 0 || one <= 0 || all <= 0)
                continue;
            const double pairs = static_cast<double>(n) * (n - 1);
            std::printf("%-5d %15.2f %14.2f %16.2f %17.2f %12.2f %13.2f\n", n, lit / pairs * 1e9,
                        one / pairs * 1e9, all / pairs * 1e9, lit / one, lit / all, one / all);
            std::printf("      passes/s: %.0f literal, %.0f fast 1 thread, %.0f fast all threads\n",
                        1 / lit, 1 / one, 1 / all);
            const double limit = Median("BM_DividerLimit", 0);
            if (limit > 0)
                std::printf("      divider limit %.2f ns/pair: 1 thread at %.0f %% of it\n",
                            limit / (1440.0 * 1439.0) * 1e9,
                            limit / one * pairs / (1440.0 * 1439.0) * 100);
        }
        PrintStagedRatios();
        const double lit = Median("BM_Merging/literal/1440/iterations:200", 0);
        const double one = Median("BM_Merging/fast_1_thread/1440/iterations:200", 0);
        const double all = Median("BM_Merging/fast_all_threads/1440/iterations:200", 0);
        if (lit > 0 && one > 0 && all > 0)
            std::printf("\nMerging 1440: passes/s %.1f literal, %.0f fast 1 thread, %.0f fast all "
                        "threads; 1 thread/literal %.1f, all/literal %.1f, all/1 thread %.1f\n",
                        1 / lit, 1 / one, 1 / all, lit / one, lit / all, one / all);
    }

  private:
    // Leapfrog and RK4 against Euler's fast pass, and the floor of their pair.
    void PrintStagedRatios() const {
        const double limit = Median("BM_StagedDividerLimitShared", 0) / (1440.0 * 1439.0);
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
                if (lit <= 0 || one <= 0 || all <= 0)
                    continue;
                const double pairs = static_cast<double>(n) * (n - 1) * evaluations;
                std::printf("\n%s %d: passes/s %.0f literal, %.0f fast 1 thread, %.0f fast all "
                            "threads; ns per pair per evaluation %.3f / %.3f (1 / all threads)",
                            m, n, 1 / lit, 1 / one, 1 / all, one / pairs * 1e9, all / pairs * 1e9);
                if (eulerOne > 0 && eulerAll > 0)
                    std::printf("; x Euler's fast pass %.2f (1 thread), %.2f (all)", eulerOne / one,
                                eulerAll / all);
                if (limit > 0)
                    std::printf("; 1 thread at %.0f %% of the floor of half a square root and "
                                "a division, %.3f ns/pair",
                                limit / (one / pairs) * 100, limit * 1e9);
            }
        }
        std::printf("\n");
    }

    // Median seconds per pass of benchmark/n (n = 0: no argument), or 0 when it did not run.
    double Median(const char* benchmark, int n) const {
        char name[64];
        if (n > 0)
            std::snprintf(name, sizeof name, "%s/%d/real_time", benchmark, n);
        else
            std::snprintf(name, sizeof name, "%s/real_time", benchmark);
        const auto it = seconds.find(name);
        if (it == seconds.end() || it->second.empty())
            return 0.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t h = v.size() / 2;
        return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
    }
    std::map<std::string, std::vector<double>> seconds; // per pass, one entry per repetition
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
