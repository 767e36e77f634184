// The system file at the window's limit (1440 bodies) and at gravity-batch's (100 000):
// writing the text of a system, and reading and checking it back.
#include <benchmark/benchmark.h>

#include <string>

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

} // namespace

BENCHMARK(BM_FormatSystemText)->Arg(1440)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSystemText)->Arg(1440)->Arg(100000)->Unit(benchmark::kMillisecond);
