// The system file: the text of a cluster at the design's size (1440 bodies) and of 10^5, and
// files of the Plummer star cluster up to the most a system holds (10^6 bodies), written to
// disk and read back a piece at a time.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "build/generated_system.h"
#include "build/plummer.h"
#include "build/presets.h"
#include "core/mass_list.h"
#include "core/system_file.h"
#include "core/units.h"

namespace {

// The start-up cluster of n bodies as a description, with its text lines.
SystemDescription Cluster(int n) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    MassList list;
    BuildStartupSystem(list, n, 1, JexPoint(220, 960, 0));
    return CaptureSystem(list, DefaultSystem(UNITS_PLANETARY).run);
}

void BM_FormatSystemText(benchmark::State& state) {
    const SystemDescription d = Cluster(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = FormatSystemText(d);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bodies"] = static_cast<double>(state.range(0));
}

void BM_ParseSystemText(benchmark::State& state) {
    const std::string text = FormatSystemText(Cluster(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        SystemDescription d;
        SystemFileError error;
        if (!ParseSystemText(text, "bench", 100000, d, error))
            state.SkipWithError(error.Text().c_str());
        benchmark::DoNotOptimize(d.objects.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bodies"] = static_cast<double>(state.range(0));
}

// The Plummer cluster of n stars as a description: full-length numbers in every column.
SystemDescription Plummer(int n) {
    ResetUnitsToLoadValues();
    SelectUnitSystem(UNITS_STAR_CLUSTER);
    MassList list;
    GeneratedSystem s;
    BuildPlummerSphere(n, 1, s);
    AddGeneratedBodies(s, list);
    return CaptureSystem(list, DefaultSystem(UNITS_STAR_CLUSTER).run);
}

std::string BenchFile() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/gravity-bench-" + std::to_string(getpid()) +
           ".gravity";
}

void BM_WriteSystemFile(benchmark::State& state) {
    const SystemDescription d = Plummer(static_cast<int>(state.range(0)));
    const std::string path = BenchFile();
    for (auto _ : state) {
        SystemFileError error;
        if (!WriteSystemFile(path, d, error))
            state.SkipWithError(error.Text().c_str());
    }
    struct stat st {};
    stat(path.c_str(), &st);
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * st.st_size);
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}

void BM_ReadSystemFile(benchmark::State& state) {
    const std::string path = BenchFile();
    {
        SystemFileError error;
        if (!WriteSystemFile(path, Plummer(static_cast<int>(state.range(0))), error))
            state.SkipWithError(error.Text().c_str());
    }
    for (auto _ : state) {
        SystemDescription d;
        SystemFileError error;
        if (!ReadSystemFile(path, 1000000, d, error))
            state.SkipWithError(error.Text().c_str());
        benchmark::DoNotOptimize(d.objects.data());
    }
    std::remove(path.c_str());
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_WriteSystemFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSystemFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatSystemText)->Arg(1440)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSystemText)->Arg(1440)->Arg(100000)->Unit(benchmark::kMillisecond);
