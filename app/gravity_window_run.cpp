// The motion timer and the two run states: resuming, pausing, single steps and the still
// redraw that follows every change while the motion is paused. The passes of a tick run in
// slices in the window's run (app/simulation.h).
#include "app/gravity_window.h"
#include "core/mass_list.h"

void EvTimer(HWND window, UINT, UINT_PTR, DWORD) {
    if (!GPtr)
        return;
    HDC dc = GetDC(window);
    GPtr->DrawAlleMemDcCopy(dc);
    ReleaseDC(window, dc);
}

void EvTickSlice(HWND, UINT, UINT_PTR, DWORD) {
    if (GPtr)
        RunOf(*GPtr).ContinueTick();
}

bool GravityWindow::HasBodies() const {
    return massList && massList->count > 0;
}

void GravityWindow::StartMotion() {
    // The platform's answer is not examined: a refused timer leaves the window "running"
    // without ticks until it is paused.
    SetTimer(hWnd, MOTION_TIMER_ID, timerInterval, lpfnTimerProc);
    timerRunning = 1;
    ShowPausedBadge(false); // now, not a timer period later with the first tick's frame
}

void GravityWindow::StopMotion() {
    // A pause takes effect between two slices: the passes of the tick made so far stay, and
    // a paused window shows the state they reached.
    const bool cut = run.CancelTick();
    const bool wasRunning = timerRunning != 0;
    if (timerRunning) {
        timerRunning = 0;
        KillTimer(hWnd, MOTION_TIMER_ID);
    }
    // A tick cut short is shown as far as it went; either way the badge says it is still.
    if (cut && IsWindow(hWnd))
        StillRedraw();
    else if (wasRunning && IsWindow(hWnd))
        ShowPausedBadge(true);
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
