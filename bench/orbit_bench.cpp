// Cost of the orbit readouts a frame may ask for: the picked body's orbit (the list copied
// into arrays, its reference found, its elements) on the start-up cluster at 336 and 1440
// bodies, for a planet and for the star; the orbit panel as a frame makes it (that, its lines
// and its drawing into a frame); and Kepler's law table, which finds every body's reference.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "core/body_states.h"
#include "core/kepler_law.h"
#include "core/kinds.h"
#include "core/orbit_reference.h"
#include "core/units.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "platform/testing.h"
#include "startup_cluster.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/orbit_panel.h"
#include "view/pens.h"
#include "view/physics_overlay.h"
#include "view/projection.h"
#include "view/scene.h"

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

// The orbit panel's work in one frame: the picked planet's orbit found from the list, its lines,
// and the panel drawn into a 1366 x 698 frame in the label font, as OverDataLines does.
void BM_OrbitPanelFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static const bool ready = [] {
        if (!StartOffscreenApplication())
            return false;
        InitSinCosTables();
        SetRunTimeColours();
        if (!pen[0])
            CreatePensAndBrushes();
        return true;
    }();
    if (!ready) {
        state.SkipWithError("the offscreen platform did not start");
        return;
    }
    LayoutStartup(1366, 728, 10, 10, 30);
    MassList list;
    BuildStartupCluster(list, n);
    PhysicsOverlay physics;
    for (Mass* b = list.head; b; b = b->next)
        if (b->id == 2)
            physics.Select(b);
    OrbitPanel panel(physics);
    panel.SetShown(true);
    JexMemDC frame(nullptr, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(frame.hDC, 1366, 698);
    frame.SaveOrgBM(bitmap);
    const HFONT font = MakeLabelFont();
    const HGDIOBJ previous = SelectObject(frame.hDC, font);
    size_t lines = 0;
    for (auto _ : state) {
        panel.OverDataLines(list, frame);
        lines = panel.Lines().size();
    }
    state.counters["lines"] = static_cast<double>(lines);
    SelectObject(frame.hDC, previous);
    DeleteObject(font);
    SelectObject(frame.hDC, frame.hOrgBitmap);
    frame.hOrgBitmap = nullptr;
    DeleteObject(bitmap);
}

BENCHMARK(BM_OrbitPanelFrame)->Arg(336)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrbitOfPickedPlanet)->Arg(336)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrbitOfPickedStar)->Arg(336)->Arg(1440)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeplerLawTable)->Arg(336)->Arg(1440)->Unit(benchmark::kMillisecond);

} // namespace
