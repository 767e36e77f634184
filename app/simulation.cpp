// The run: ticks in slices, the reactions to a new or rewound system, and the features fed
// after each frame of passes.
#include "app/simulation.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/mass_list.h"
#include "core/pass_guard.h"
#include "platform/api.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shortest period the platform's timers keep: the slice timer is due again at once.
constexpr UINT SLICE_TIMER_PERIOD = 10; // ms

// Something other than this slice waits for the loop: input, a posted command, a paint, a
// timer (the slice timer's own tick included) or the quit.
bool LoopHasWork() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

} // namespace

Simulation::Simulation(RunHost& runHost, JexRecentFolders& folders, TIMERPROC slices)
    : host(runHost), sliceProc(slices), files(runHost, folders), rewind(runHost), mergeLog(runHost),
      energyPlot(runHost, folders), recorder(runHost, folders) {}

bool Simulation::TickUnderway() const {
    const MassList* list = host.Bodies();
    return list && tickList == list &&
           tickPassesDone < std::min<int64_t>(tickPassesWanted, host.PassesPerTick());
}

void Simulation::BeginTick() {
    if (TickUnderway())
        return;
    tickList = host.Bodies();
    tickPassesDone = 0;
    tickPassesWanted = host.PassesPerTick();
}

bool Simulation::RunTickSlice() {
    if (!TickUnderway()) {
        CancelTick();
        return true;
    }
    MassList& list = *tickList;
    const Clock::time_point start = Clock::now();
    const auto slice = std::chrono::milliseconds(SLICE_MS);
    // A pass that runs long stops between two of its steps and goes on in the next slice, so
    // that the loop runs while one long pass is under way.
    list.passDeadline = start + std::chrono::milliseconds(PASS_SLICE_MS);
    struct NoDeadlineAfter {
        MassList& list;
        ~NoDeadlineAfter() { list.passDeadline = Clock::time_point::max(); }
    } noDeadlineAfter{list};
    // Cheap passes look at the clock less often: the batch doubles while a slice is young.
    int64_t batch = 1;
    for (;;) {
        const int64_t left =
            std::min<int64_t>(tickPassesWanted, host.PassesPerTick()) - tickPassesDone;
        const int64_t n = std::min(batch, left);
        for (int64_t i = 0; i < n; ++i) {
            if (host.StepCount() >= MAX_PASS_COUNT) {
                StopOutOfRange(); // the step count would wrap around
                return true;
            }
            list.UpdateAll();
            if (list.passRefused) {
                StopOutOfRange();
                return true;
            }
            if (list.passUnfinished)
                break; // the list stands between two whole passes, this one still to make
            physics.AfterPass(list);
            host.PassMade();
            ++tickPassesDone;
        }
        if (!TickUnderway()) {
            CancelTick();
            return true;
        }
        const auto spent = Clock::now() - start;
        if (spent >= slice || list.passUnfinished)
            break;
        if (spent < slice / 16)
            batch *= 2;
    }
    SetTimer(host.Window(), SLICE_TIMER_ID, SLICE_TIMER_PERIOD, sliceProc);
    return false;
}

bool Simulation::AdvanceTick() {
    // Snapshots are taken where ticks begin and end: the state a new tick starts from (when
    // the ring lacks it) here, the state a whole tick reached in AfterTick.
    if (!TickUnderway())
        rewind.Record();
    BeginTick();
    const bool whole = RunTickSlice();
    if (MassList* list = host.Bodies())
        physics.AfterPasses(*list);
    return whole;
}

void Simulation::AfterTick(bool whole) {
    energyPlot.Sample(host.CurrentRunSettings().totalSteps, physics.Readout().Drift(), method);
    mergeLog.Refresh();
    if (whole)
        rewind.Record();
}

void Simulation::ContinueTick() {
    if (!TickUnderway()) {
        CancelTick();
        return;
    }
    // Slice after slice while nothing else waits; whatever does is handled between them.
    for (;;) {
        if (RunTickSlice()) {
            if (MassList* list = host.Bodies())
                physics.AfterPasses(*list);
            host.ShowTickFrame();
            AfterTick(true);
            return;
        }
        if (LoopHasWork())
            return;
    }
}

void Simulation::StopOutOfRange() {
    // The list stands as before the refused pass: pause, show that state, say why.
    const int64_t steps = host.StepCount();
    const std::string text = steps >= MAX_PASS_COUNT ? PassCountLimitMessage()
                                                     : PassRefusedMessage(steps + 1, *tickList);
    CancelTick();
    host.StopMotion();
    host.StillRedraw();
    MessageBoxA(host.Window(), text.c_str(), host.Caption(), MB_ICONWARNING);
}

bool Simulation::CancelTick() {
    const bool underway = TickUnderway();
    tickList = nullptr;
    tickPassesDone = tickPassesWanted = 0;
    KillTimer(host.Window(), SLICE_TIMER_ID);
    return underway;
}

void Simulation::SystemReplaced() {
    rewind.Clear(); // the snapshots are of another system
    if (MassList* list = host.Bodies())
        physics.NewSystem(*list);
    mergeLog.Restart();
    mergeLog.Refresh();
    energyPlot.NewRun();
}

void Simulation::SystemRewound() {
    if (MassList* list = host.Bodies())
        physics.Rewound(*list);
    mergeLog.Refresh();
    energyPlot.NewRun();
}
