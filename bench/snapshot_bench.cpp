// The rewind ring's cost per tick at the window's limit (1440 bodies): one snapshot recorded
// into a full ring, and putting a snapshot back in force (one Backspace).
#include <benchmark/benchmark.h>

#include "build/presets.h"
#include "core/mass_list.h"
#include "core/snapshot_ring.h"
#include "core/units.h"

namespace {

void BM_SnapshotRecord(benchmark::State& state) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    MassList list;
    BuildStartupSystem(list, static_cast<int>(state.range(0)), 1, JexPoint(220, 960, 0));
    const RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
    SnapshotRing ring;
    for (auto _ : state) {
        ++list.passes; // a new tick's state each time: the ring fills, then drops its oldest
        ring.Record(list, run);
    }
    state.counters["bodies"] = static_cast<double>(state.range(0));
    state.counters["held"] = static_cast<double>(ring.Count());
}

void BM_SnapshotRestore(benchmark::State& state) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    MassList list;
    BuildStartupSystem(list, static_cast<int>(state.range(0)), 1, JexPoint(220, 960, 0));
    const SystemDescription snapshot = CaptureSystem(list, DefaultSystem(UNITS_PLANETARY).run);
    for (auto _ : state)
        RestoreSnapshot(snapshot, list);
    state.counters["bodies"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(BM_SnapshotRecord)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotRestore)->Arg(1440)->Unit(benchmark::kMicrosecond);
