// Cost of the orbit readouts a frame may ask for: the picked body's orbit (the list copied
// into arrays, its reference found, its elements) on the start-up cluster at 336 and 1440
// bodies, for a planet and for the star; and Kepler's law table, which finds every body's
// reference.
#include <benchmark/benchmark.h>

#include "core/body_states.h"
#include "core/kepler_law.h"
#include "core/kinds.h"
#include "core/orbit_reference.h"
#include "core/units.h"
#include "startup_cluster.h"

namespace {

// The picked body: the cluster's star (id 1, which has no reference: every candidate is
// tried and refused) or its first planet (id 2).
void PickedOrbitOf(benchmark::State& state, int32_t id) {
    const int n = static_cast<int>(state.range(0));
    MassList list;
    BuildStartupCluster(list, n);
    BodyStateArrays arrays;
    long found = 0;
    for (auto _ : state) {
        CollectBodyStates(list, arrays);
        PickedOrbit p;
        const long body = arrays.IndexOfId(id);
        found += body >= 0 && OrbitOfBody(arrays.View(), static_cast<size_t>(body), G, p);
        benchmark::DoNotOptimize(p.orbit.a);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_OrbitOfPickedPlanet(benchmark::State& s) {
    PickedOrbitOf(s, 2);
}
void BM_OrbitOfPickedStar(benchmark::State& s) {
    PickedOrbitOf(s, 1);
}

void BM_KeplerLawTable(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MassList list;
    BuildStartupCluster(list, n);
    BodyStateArrays arrays;
    CollectBodyStates(list, arrays);
    size_t rows = 0;
    for (auto _ : state) {
        const KeplerLawTable t = KeplerLaw(arrays.View(), G);
        rows = t.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_OrbitOfPickedPlanet)->Arg(336)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrbitOfPickedStar)->Arg(336)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeplerLawTable)->Arg(336)->Arg(1440)->Unit(benchmark::kMillisecond);

} // namespace
