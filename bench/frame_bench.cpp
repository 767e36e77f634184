// Cost of one full frame of the main window (DrawAllWithoutGravityUpdate) on a 1366 x 728
// work area, with the 336-body start-up cluster and with a 1440-body cluster, and the heap
// allocations a frame makes; and of the timer frame's composition alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "app/gravity_window.h"
#include "build/galaxies.h"
#include "build/generated_system.h"
#include "build/plummer.h"
#include "build/presets.h"
#include "core/fast_pass.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/merge_log.h"
#include "core/system_state.h"
#include "core/units.h"
#include "platform/testing.h"
#include "resources/gravity_resources.h"
#include "view/geometry.h"
#include "view/trails.h"

// Every operator new of the process is counted, so a frame's allocations can be read off;
// all of them are served by malloc, so GCC's new/delete pairing check does not apply.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocationCount{0};

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int WORK_WIDTH = 1366; // px
constexpr int WORK_HEIGHT = 728; // px

// The real main window, started as Run starts it and laid out for a 1366 x 728 work area.
GravityWindow* BenchWindow() {
    static std::unique_ptr<GravityWindow> window = [] {
        if (!StartOffscreenApplication()) {
            std::fprintf(stderr, "frame_bench: the offscreen platform did not start\n");
            std::exit(1);
        }
        RegisterGravityResources();
        auto w = std::make_unique<GravityWindow>("Jex_Gravity", GetModuleHandleA(nullptr), nullptr,
                                                 "", "Jex_GravityObj", SW_SHOWDEFAULT, 100, 101);
        if (!w->hPrevInstance)
            w->InitApplication();
        w->GetSysParamInfo();
        w->workArea = RECT{0, 0, WORK_WIDTH, WORK_HEIGHT};
        w->InitInstance();
        w->InitMainWindow();
        if (!w->hWnd) {
            std::fprintf(stderr, "frame_bench: the main window was not created\n");
            std::exit(1);
        }
        w->InitOFileDlgStruct();
        w->InitSpecial();
        // A client area of exactly the work area, and surfaces made for it.
        ShowWindow(w->hWnd, SW_RESTORE);
        MoveWindow(w->hWnd, 0, 0, WORK_WIDTH, WORK_HEIGHT, FALSE);
        RECT client{};
        GetClientRect(w->hWnd, &client);
        MoveWindow(w->hWnd, 0, 0, WORK_WIDTH + (WORK_WIDTH - client.right),
                   WORK_HEIGHT + (WORK_HEIGHT - client.bottom), FALSE);
        w->GetNewMemDC();
        LayoutStartup(WORK_WIDTH, WORK_HEIGHT, static_cast<unsigned>(w->hInc),
                      static_cast<unsigned>(w->vInc), static_cast<unsigned>(w->barHeight));
        TestRunUntilIdle();
        return w;
    }();
    return window.get();
}

// A fresh random cluster of `bodies` bodies with the two text lines, as a build makes it.
void FillCluster(GravityWindow& w, int bodies) {
    w.massList->DeleteAll();
    StarCount = 0;
    pageBase = 1;
    FillRandomSystem(*w.massList, bodies);
    w.massCount = StarCount;
    msgDisplay = new Message(JexPoint(5, 5, 0), MESSAGE_TEXT_BYTES);
    w.massList->Add(msgDisplay);
    msgStatus = new Message(JexPoint(w.statusTextX, static_cast<int>(height) - 4 * w.barHeight, 0),
                            MESSAGE_TEXT_BYTES);
    w.massList->Add(msgStatus);
}

// Runs `frame` on a context of the window once to warm the drawing layer's caches, then once
// per iteration, counting the heap allocations into the "allocs/frame" counter.
template <class Frame> void TimeFrames(benchmark::State& state, GravityWindow& w, Frame frame) {
    HDC dc = GetDC(w.hWnd);
    frame(dc);
    long allocations = 0;
    for (auto _ : state) {
        const long before = allocationCount.load(std::memory_order_relaxed);
        frame(dc);
        allocations += allocationCount.load(std::memory_order_relaxed) - before;
    }
    ReleaseDC(w.hWnd, dc);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Frame(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillCluster(*w, static_cast<int>(state.range(0)));
    TimeFrames(state, *w, [w](HDC dc) { w->DrawAllWithoutGravityUpdate(dc); });
    state.counters["bodies"] = static_cast<double>(w->massCount);
}
BENCHMARK(BM_Frame)->Arg(336)->Arg(1440)->Unit(benchmark::kMillisecond);

// A system of many bodies as the window's builds make it: the Plummer star cluster (0) or the
// colliding galaxies (1) of `bodies` bodies, in the star cluster units, with the camera of the
// build and the two text lines.
void FillGenerated(GravityWindow& w, int which, int bodies) {
    w.massList->DeleteAll();
    StarCount = 0;
    pageBase = 1;
    SelectUnitSystem(UNITS_STAR_CLUSTER);
    GeneratedSystem s;
    if (which == 0)
        BuildPlummerSphere(bodies, 1, s);
    else
        BuildCollidingGalaxies(bodies, 1, GalaxyModel{}, s, FastPassPool());
    AddGeneratedBodies(s, *w.massList);
    const GeneratedCamera camera = CameraForGeneratedSystem(s, 0.4 * vMargin);
    cv = camera.cv;
    w.massList->ResetState();
    w.massList->scale = camera.scale;
    w.massCount = StarCount;
    msgDisplay = new Message(JexPoint(5, 5, 0), MESSAGE_TEXT_BYTES);
    w.massList->Add(msgDisplay);
    msgStatus = new Message(JexPoint(w.statusTextX, static_cast<int>(height) - 4 * w.barHeight, 0),
                            MESSAGE_TEXT_BYTES);
    w.massList->Add(msgStatus);
}

// The frame of a large system, drawn as a point cloud on the fast pass's threads (all the
// machine has unless GRAVITY_THREADS says otherwise).
void BM_FrameManyBodies(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillGenerated(*w, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TimeFrames(state, *w, [w](HDC dc) { w->DrawAllWithoutGravityUpdate(dc); });
    state.counters["bodies"] = static_cast<double>(w->massCount);
    state.counters["threads"] = FastPassThreads();
    // The window's start-up system again, for the benchmarks after this one.
    ApplyStartupPlanetaryUnits();
    FillCluster(*w, 336);
}
BENCHMARK(BM_FrameManyBodies)
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Args({0, 1000000})
    ->Unit(benchmark::kMillisecond);

// The same frame with the trails on, each body's trail full (TrailStore::LENGTH positions from
// as many real passes), and the conservation line and a selected body's ring; and the trails'
// drawing alone.
void FillTrails(GravityWindow& w, int bodies) {
    FillCluster(w, bodies);
    Simulation& run = RunOf(w);
    run.SystemReplaced();
    PhysicsOverlay& physics = run.Physics();
    physics.SetTrailsShown(true);
    physics.SetConservationShown(true);
    for (int i = 0; i < TrailStore::LENGTH; ++i) {
        w.massList->UpdateAll();
        physics.AfterPass(*w.massList);
    }
    physics.AfterPasses(*w.massList);
    for (Mass* o = w.massList->head; o; o = o->next)
        if (!o->IsTextLine() && !o->condemned) {
            physics.Select(o);
            break;
        }
}

void TrailCounters(benchmark::State& state, GravityWindow& w) {
    PhysicsOverlay& physics = RunOf(w).Physics();
    long positions = 0;
    for (int i = 0; i < physics.Trails().Count(); ++i)
        positions += physics.Trails().At(i).count;
    state.counters["bodies"] = static_cast<double>(w.massList->count - 2);
    state.counters["positions"] = static_cast<double>(positions);
    state.counters["trail MiB"] = physics.Trails().BytesHeld() / 1048576.0;
    physics.SetTrailsShown(false);
    physics.SetConservationShown(false);
    physics.Select(nullptr);
}

void BM_FrameWithTrails(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillTrails(*w, static_cast<int>(state.range(0)));
    TimeFrames(state, *w, [w](HDC dc) { w->DrawAllWithoutGravityUpdate(dc); });
    TrailCounters(state, *w);
}
BENCHMARK(BM_FrameWithTrails)->Arg(336)->Arg(1440)->Unit(benchmark::kMillisecond);

void BM_TrailsAlone(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillTrails(*w, static_cast<int>(state.range(0)));
    SetFastPassThreads(static_cast<int>(state.range(1)));
    const TrailStore& trails = RunOf(*w).Physics().Trails();
    DrawTrails(trails, *w->massList, *w->frameDC);
    for (auto _ : state)
        DrawTrails(trails, *w->massList, *w->frameDC);
    state.counters["threads"] = FastPassThreads();
    SetFastPassThreads(0);
    TrailCounters(state, *w);
}
BENCHMARK(BM_TrailsAlone)->Args({1440, 1})->Args({1440, 0})->Unit(benchmark::kMillisecond);

// The timer's frame without its integration passes (loopsPerTick 0): the composition alone,
// with no tool bar, whose scratch contexts the full redraw above makes and deletes.
void BM_TickComposition(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillCluster(*w, static_cast<int>(state.range(0)));
    const int loops = w->loopsPerTick;
    w->loopsPerTick = 0;
    TimeFrames(state, *w, [w](HDC dc) { w->DrawAlleMemDcCopy(dc); });
    w->loopsPerTick = loops;
    state.counters["bodies"] = static_cast<double>(w->massCount);
}
BENCHMARK(BM_TickComposition)->Arg(336)->Arg(1440)->Unit(benchmark::kMillisecond);

// A debris body's merge into the Sun, as the merge log lists it.
MergeRecord SampleMerge() {
    MergeRecord r;
    r.pass = 1, r.absorbedId = 7, r.absorbedKind = KIND_DEBRIS, r.absorbedMass = 1e-9;
    r.absorberId = 1, r.absorberKind = KIND_STAR, r.absorberMass = 332830.000000001;
    r.x = 12.5, r.y = -3.25, r.z = 0.125, r.energy = -1e-12;
    return r;
}

// The merge log window shown over a log of N merges, from an empty list to the lines drawn
// (the loop run until nothing waits); then a pass's worth of new merges added to it.
void BM_MergeLogShown(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillCluster(*w, 336);
    const MergeRecord r = SampleMerge();
    const size_t n = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        w->massList->merges.assign(n, r);
        RunOf(*w).MergeLog().Restart();
        state.ResumeTiming();
        RunOf(*w).MergeLog().Show();
        TestRunUntilIdle();
    }
    state.counters["records"] = static_cast<double>(n);
}
BENCHMARK(BM_MergeLogShown)->Arg(10000)->Arg(30000)->Arg(400000)->Unit(benchmark::kMillisecond);

// A refresh after 16 new merges over a log of N already shown.
void BM_MergeLogRefresh(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillCluster(*w, 336);
    const MergeRecord r = SampleMerge();
    const size_t n = static_cast<size_t>(state.range(0));
    w->massList->merges.assign(n, r);
    RunOf(*w).MergeLog().Restart();
    RunOf(*w).MergeLog().Show();
    TestRunUntilIdle();
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i)
            w->massList->merges.push_back(r);
        RunOf(*w).MergeLog().Refresh();
        TestRunUntilIdle();
    }
    state.counters["records"] = static_cast<double>(w->massList->merges.size());
}
BENCHMARK(BM_MergeLogRefresh)->Arg(10000)->Arg(400000)->Unit(benchmark::kMillisecond);

} // namespace

// What a recording of the window costs its thread a frame at 1920 x 1080: the recorder's tick
// taking the frame bitmap (GetDIBits into a buffer) and handing it to the encoder's threads
// (H.264, the window's live settings). The ticks come 1/30 s of real time apart, as the
// recording's instants do, so that the encoder keeps its own pace; "pictures/frame" says how
// many instants found a buffer free (1: every frame was taken).
void BM_RecordFrame(benchmark::State& state) {
    GravityWindow* w = BenchWindow();
    FillCluster(*w, 1440);
    constexpr int WIDTH = 1920, HEIGHT = 1080;
    const RECT kept = w->workArea;
    w->workArea = RECT{0, 0, WIDTH, HEIGHT + w->barHeight};
    MoveWindow(w->hWnd, 0, 0, WIDTH, HEIGHT + w->barHeight, FALSE);
    RECT client{};
    GetClientRect(w->hWnd, &client);
    MoveWindow(w->hWnd, 0, 0, 2 * WIDTH - client.right, 2 * (HEIGHT + w->barHeight) - client.bottom,
               FALSE);
    w->GetNewMemDC();
    HDC dc = GetDC(w->hWnd);
    w->DrawAllWithoutGravityUpdate(dc);
    VideoRecorder& recorder = RunOf(*w).Recorder();
    char path[] = "/tmp/gravity-record-bench-XXXXXX";
    const std::string folder = mkdtemp(path) ? path : "/tmp";
    if (!recorder.Start(folder + "/bench.mp4")) {
        state.SkipWithError("the recording did not start");
        ReleaseDC(w->hWnd, dc);
        return;
    }
    int64_t instant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->DrawAlleMemDcCopy(dc); // a new frame to take
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 30));
        ++instant;
        state.ResumeTiming();
        // Half way into the instant, clear of the rounding of its start.
        recorder.Tick(recorder.Begun() +
                      std::chrono::microseconds((2 * instant + 1) * 1000000 / 60));
    }
    state.counters["pictures/frame"] =
        static_cast<double>(recorder.PicturesTaken() - 1) / static_cast<double>(state.iterations());
    state.counters["width"] = recorder.Width();
    state.counters["height"] = recorder.Height();
    recorder.Stop();
    ReleaseDC(w->hWnd, dc);
    std::filesystem::remove_all(folder);
    w->workArea = kept;
    MoveWindow(w->hWnd, 0, 0, kept.right, kept.bottom, FALSE);
    w->GetNewMemDC();
}
BENCHMARK(BM_RecordFrame)->Iterations(90)->Unit(benchmark::kMillisecond);
