// Frame composition: each frame is built in the frame bitmap (backdrop, background picture,
// status and hint lines, the scene) and copied below the tool bar in one block transfer.
#include "app/gravity_window.h"

#include "app/integrator_name.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/method_table.h"
#include "core/system_state.h"
#include "core/units.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/scene.h" // DrawPausedBadge
#include "view/scene_frame.h"
#include "view/status_line.h"

const char* IntegratorName(int m) {
    return MethodShownName(m);
}

void GravityWindow::FormatStatusLine() {
    if (char* slot = strings[SLOT_STATUS])
        FormatStatusText(slot, JEX_STRING_BYTES, totalSteps, secondsPerUnit, massCount);
}

const char* GravityWindow::HintText() const {
    if (pauseHot)
        return strings[SLOT_PAUSE_HINT];
    if (resumeHot)
        return strings[SLOT_RESUME_HINT];
    return strings[SLOT_KEY_HELP];
}

void GravityWindow::ComposeFrame(HDC target) {
    if (!frameDC || !massList)
        return; // not set up yet (messages sent during window creation)
    startHintShown = false;
    RECT r{};
    GetClientRect(hWnd, &r);
    FormatStatusLine();
    ComposeScene(*frameDC, backDC ? backDC->hDC : nullptr, *massList, r, barHeight,
                 FrameTexts{strings[SLOT_STATUS], HintText()}, &run.Physics());
    BitBlt(target, r.left, r.top + barHeight, r.right, r.bottom - barHeight, frameDC->hDC, 0, 0,
           SRCCOPY);
    // On the window only, never in the frame recorded: the recording's indicator, and the
    // badge that says a still frame is still.
    run.Recorder().DrawIndicator(target);
    if (!timerRunning)
        DrawPausedBadge(target, barHeight);
}

void GravityWindow::ShowPausedBadge(bool shown) {
    if (!frameDC || building || !hWnd)
        return;
    HDC dc = GetDC(hWnd);
    if (shown) {
        DrawPausedBadge(dc, barHeight);
    } else {
        // The frame itself never holds the badge: its pixels there put back.
        const RECT place = PausedBadgePlace();
        BitBlt(dc, place.left, barHeight + place.top, place.right - place.left,
               place.bottom - place.top, frameDC->hDC, place.left, place.top, SRCCOPY);
    }
    ReleaseDC(hWnd, dc);
}

HBITMAP GravityWindow::FrameBitmap() const {
    return aDCBitMap;
}

void GravityWindow::DrawAlleMemDcCopy(HDC target) {
    if (!massList)
        return;
    // The first slice of a new tick, or one more of the tick still under way (a tick that
    // falls due meanwhile merges into it): either way the frame shows the state reached.
    const bool whole = run.AdvanceTick();
    ComposeFrame(target);
    run.AfterTick(whole);
}

void GravityWindow::ShowTickFrame() {
    HDC dc = GetDC(hWnd);
    ComposeFrame(dc);
    ReleaseDC(hWnd, dc);
}

void GravityWindow::DrawAllWithoutGravityUpdate(HDC target) {
    ComposeFrame(target);
    DrawToolBar(target);
}

void GravityWindow::Paint(UINT, WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hWnd, &ps);
    // Our paint context covers the whole client area, so the start hint, which a repaint
    // of only the exposed part would have left alone, is written again.
    const bool hint = startHintShown;
    DrawAllWithoutGravityUpdate(dc);
    if (hint)
        DrawStartHint(dc);
    EndPaint(hWnd, &ps);
}

void GravityWindow::DrawToolBar(HDC target) {
    if (!toolBarOn)
        return;
    Jex_WinObject::DrawToolBar(target);
    RECT r{};
    GetClientRect(hWnd, &r);
    const int x = buttonLeft * pauseButtonNo;
    const int y = r.top + 1;
    BlitPicture(target, x, y, buttonWidth, buttonHeight,
                buttonPressed && pauseHot ? hPauseInvBmp : hPauseBmp);
    BlitPicture(target, x + buttonWidth, y, buttonWidth, buttonHeight,
                buttonPressed && resumeHot ? hResumeInvBmp : hResumeBmp);
}

void GravityWindow::DrawToolBar() {
    HDC dc = GetDC(hWnd);
    DrawToolBar(dc);
    ReleaseDC(hWnd, dc);
}

void GravityWindow::GetNewMemDC() {
    // A window that no longer fills the desktop keeps the layout of its own client area.
    if (layoutFollowsClient) {
        RECT client{};
        GetClientRect(hWnd, &client);
        fittedWidth = fittedHeight = 0;
        FitLayoutToClient(client.right - client.left, client.bottom - client.top);
        return;
    }
    LayOutDrawingArea(static_cast<unsigned>(workArea.right - workArea.left),
                      static_cast<unsigned>(workArea.bottom - workArea.top));
}

void GravityWindow::LayOutDrawingArea(unsigned areaWidth, unsigned areaHeight, unsigned dataRoom) {
    const unsigned oldWidth = width;
    const unsigned oldHeight = height;
    if (dataRoom > 0)
        LayoutForClient(areaWidth, areaHeight, dataRoom);
    else
        LayoutSettingsChange(areaWidth, areaHeight);
    layoutInForce = LAYOUT_STARTUP; // neither of the View menu's two
    ShowChoicesInMenu();
    MoveHintLine(oldWidth, oldHeight);
    delete frameDC;
    delete backDC;
    frameDC = backDC = nullptr;
    if (aDCBitMap)
        DeleteObject(aDCBitMap);
    HDC window = GetDC(hWnd);
    aDCBitMap = CreateCompatibleBitmap(window, static_cast<int>(width),
                                       static_cast<int>(height) - barHeight);
    frameDC = new JexMemDC(hWnd, window);
    frameDC->SaveOrgBM(aDCBitMap);
    backDC = new JexMemDC(hWnd, window);
    if (backgroundIndex >= 0 && backgroundIndex < BACKGROUND_SLOTS && backgrounds[backgroundIndex])
        SelectObject(backDC->hDC, backgrounds[backgroundIndex]);
    ReleaseDC(hWnd, window);
}
