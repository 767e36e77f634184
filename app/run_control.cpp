// The motion timer and the two run states: resuming, pausing, single steps and the still
// redraw that follows every change while the motion is paused; ticks run in slices.
#include <algorithm>
#include <chrono>
#include <string>

#include "app/gravity_window.h"
#include "core/mass_list.h"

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

void EvTimer(HWND window, UINT, UINT_PTR, DWORD) {
    if (!GPtr)
        return;
    HDC dc = GetDC(window);
    GPtr->DrawAlleMemDcCopy(dc);
    ReleaseDC(window, dc);
}

void EvTickSlice(HWND, UINT, UINT_PTR, DWORD) {
    if (GPtr)
        GPtr->ContinueTick();
}

bool GravityWindow::HasBodies() const {
    return massList && massList->count > 0;
}

void GravityWindow::StartMotion() {
    // The platform's answer is not examined: a refused timer leaves the window "running"
    // without ticks until it is paused.
    SetTimer(hWnd, MOTION_TIMER_ID, timerInterval, lpfnTimerProc);
    timerRunning = 1;
}

void GravityWindow::StopMotion() {
    // A pause takes effect between two slices: the passes of the tick made so far stay, and
    // a paused window shows the state they reached.
    const bool cut = CancelTick();
    if (timerRunning) {
        timerRunning = 0;
        KillTimer(hWnd, MOTION_TIMER_ID);
    }
    if (cut && IsWindow(hWnd))
        StillRedraw();
}

void GravityWindow::SingleStep() {
    HDC dc = GetDC(hWnd);
    DrawAlleMemDcCopy(dc);
    ReleaseDC(hWnd, dc);
}

void GravityWindow::DrawCurrentFrame() {
    HDC dc = GetDC(hWnd);
    DrawAllWithoutGravityUpdate(dc);
    ReleaseDC(hWnd, dc);
}

void GravityWindow::StillRedraw() {
    if (timerRunning || !HasBodies() || building)
        return;
    DrawCurrentFrame();
}

void GravityWindow::ResumeCommand() {
    if (!timerRunning && HasBodies() && !building)
        StartMotion();
}

void GravityWindow::PauseCommand() {
    StopMotion();
}

bool GravityWindow::TickUnderway() const {
    return massList && tickList == massList &&
           tickPassesDone < std::min<int64_t>(tickPassesWanted, loopsPerTick);
}

void GravityWindow::BeginTick() {
    if (TickUnderway())
        return;
    tickList = massList;
    tickPassesDone = 0;
    tickPassesWanted = loopsPerTick;
}

bool GravityWindow::RunTickSlice() {
    if (!TickUnderway()) {
        CancelTick();
        return true;
    }
    // Nothing within a slice changes the switches: they are handed over once, before it.
    SyncPhysicsSwitches();
    const Clock::time_point start = Clock::now();
    const auto slice = std::chrono::milliseconds(SLICE_MS);
    // Cheap passes look at the clock less often: the batch doubles while a slice is young.
    int64_t batch = 1;
    for (;;) {
        const int64_t left = std::min<int64_t>(tickPassesWanted, loopsPerTick) - tickPassesDone;
        const int64_t n = std::min(batch, left);
        for (int64_t i = 0; i < n; ++i) {
            if (totalSteps >= MAX_PASS_COUNT) {
                StopOutOfRange(); // the step count would wrap around
                return true;
            }
            massList->UpdateAll();
            if (massList->passRefused) {
                StopOutOfRange();
                return true;
            }
            physics.AfterPass(*massList);
            ++totalSteps;
            ++tickPassesDone;
        }
        if (!TickUnderway()) {
            CancelTick();
            return true;
        }
        const auto spent = Clock::now() - start;
        if (spent >= slice)
            break;
        if (spent < slice / 16)
            batch *= 2;
    }
    SetTimer(hWnd, SLICE_TIMER_ID, SLICE_TIMER_PERIOD, EvTickSlice);
    return false;
}

void GravityWindow::ContinueTick() {
    if (!TickUnderway()) {
        CancelTick();
        return;
    }
    // Slice after slice while nothing else waits; whatever does is handled between them.
    for (;;) {
        if (RunTickSlice()) {
            HDC dc = GetDC(hWnd);
            ComposeTickFrame(dc);
            ReleaseDC(hWnd, dc);
            return;
        }
        if (LoopHasWork())
            return;
    }
}

void GravityWindow::StopOutOfRange() {
    // The list stands as before the refused pass: pause, show that state, say why.
    const std::string text = totalSteps >= MAX_PASS_COUNT || massList->refusedBody == 0
                                 ? PassCountLimitMessage()
                                 : OutOfRangeMessage(totalSteps + 1, massList->refusedBody);
    CancelTick();
    StopMotion();
    StillRedraw();
    MessageBoxA(hWnd, text.c_str(), className, MB_ICONWARNING);
}

bool GravityWindow::CancelTick() {
    const bool underway = TickUnderway();
    tickList = nullptr;
    tickPassesDone = tickPassesWanted = 0;
    KillTimer(hWnd, SLICE_TIMER_ID);
    return underway;
}
