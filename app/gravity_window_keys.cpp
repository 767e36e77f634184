// The main window's keyboard map and the two tool-bar buttons (pause, resume) under the mouse.
#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

constexpr int BUTTON_ROW_HEIGHT = 19; // px below the client top that count as the button row

bool KeyIsDown(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

void GravityWindow::VKeyDown(UINT, WPARAM w, LPARAM) {
    const bool ctrl = KeyIsDown(VK_CONTROL);
    const bool shift = KeyIsDown(VK_SHIFT);
    // The modifiers size the view requests when the scene drawing carries them out.
    if (massList) {
        massList->fineStep = ctrl;
        massList->bigStep = shift;
    }
    MassList* list = massList;
    switch (static_cast<int>(w)) {
    case VK_LEFT:
        if (list && LRCount < MAX_SHIFT)
            list->lrPlus = true;
        break;
    case VK_RIGHT:
        if (list && LRCount > MIN_SHIFT)
            list->lrMinus = true;
        break;
    case VK_UP:
        if (list && UDCount > MIN_SHIFT)
            list->udMinus = true;
        break;
    case VK_DOWN:
        if (list && UDCount < MAX_SHIFT)
            list->udPlus = true;
        break;
    case VK_F5:
        if (list)
            list->halveScale = true;
        break;
    case VK_F6:
        if (list)
            list->doubleScale = true;
        break;
    case VK_F7:
        if (list)
            list->zPlus = true;
        break;
    case VK_F8:
        if (list)
            list->zMinus = true;
        break;
    case VK_HOME:
        if (list)
            list->resetView = true;
        pageBase = 1;
        break;
    case VK_NEXT:
        // Compared through the difference: pageBase + a page may be past the largest int.
        if (pageBase <= StarCount - BODIES_PER_PAGE)
            pageBase += BODIES_PER_PAGE;
        break;
    case VK_PRIOR:
        if (pageBase - BODIES_PER_PAGE > 0)
            pageBase -= BODIES_PER_PAGE;
        else
            pageBase = 1;
        break;
    case VK_SPACE:
        if (timerRunning)
            StopMotion();
        else if (HasBodies() && !building)
            SingleStep();
        break;
    case VK_RETURN:
        if (!timerRunning && HasBodies())
            StartMotion();
        break;
    case 'N':
        if (hConstDlg && ctrl) {
            if (list)
                list->fineStep = false;
            NewGravity();
        } else if (!ctrl) {
            ToggleSwitch(CMD_NAMES); // the bodies' names, without Ctrl
        }
        break;
    case VK_F1:
        StopMotion();
        if (shift) {
            PromoMsg();
            if (massList)
                massList->bigStep = false;
        } else {
            MenuItemCA();
        }
        break;
    case 'Q':
        if (ctrl)
            DestroyWindow(hWnd);
        break;
    // The physics views' keys, without Ctrl (Ctrl with a letter is left to commands).
    case 'E':
        if (!ctrl)
            ToggleSwitch(CMD_CONSERVATION);
        break;
    case 'T':
        if (!ctrl)
            ToggleSwitch(CMD_TRAILS);
        break;
    case 'F':
        if (!ctrl && run.Physics().Selected())
            run.Physics().SetFollowing(!run.Physics().Following());
        break;
    case VK_ESCAPE:
        run.Physics().Select(nullptr);
        break;
    default:
        break;
    }
    // A paused view follows the keys at once; a running one at the next tick.
    StillRedraw();
}

namespace {

struct ButtonHit {
    bool inRow = false;
    bool pause = false;
    bool resume = false;
};

// Where the pointer of a mouse message lies in the button row; both edges are excluded,
// so x = 33 (between the buttons) hits neither.
ButtonHit HitButtons(HWND window, LPARAM l, int left, int buttonWidth) {
    const unsigned x = LOWORD(static_cast<uintptr_t>(l));
    const unsigned y = HIWORD(static_cast<uintptr_t>(l));
    RECT client{};
    GetClientRect(window, &client);
    ButtonHit hit;
    hit.inRow = static_cast<long>(y) < static_cast<long>(client.top) + BUTTON_ROW_HEIGHT;
    if (!hit.inRow)
        return hit;
    const long lx = static_cast<long>(x);
    hit.pause = left < lx && lx < left + buttonWidth;
    hit.resume = left + buttonWidth < lx && lx < left + 2 * buttonWidth;
    return hit;
}

} // namespace

void GravityWindow::MouseMove(UINT, WPARAM w, LPARAM l) {
    if (DragTo(w, l))
        return; // a drag of the mouse camera: the tool bar's hot flags stay as they were
    const ButtonHit hit = HitButtons(hWnd, l, buttonLeft, buttonWidth);
    if (hit.pause || hit.resume) {
        int& hot = hit.pause ? pauseHot : resumeHot;
        int& other = hit.pause ? resumeHot : pauseHot;
        if (!timerRunning && !building && hot == 0) {
            hot = 1;
            other = 0;
            DrawCurrentFrame();
        }
        hot = 1;
        other = 0;
        return;
    }
    if (hit.inRow)
        return; // the gap between or beside the buttons keeps the flags
    if (pauseHot || resumeHot) {
        pauseHot = 0;
        resumeHot = 0;
        // A build in progress has no complete scene to show; its end draws a frame.
        if (!building)
            DrawCurrentFrame();
    }
}

void GravityWindow::lButtonDown(UINT, WPARAM, LPARAM l) {
    const ButtonHit hit = HitButtons(hWnd, l, buttonLeft, buttonWidth);
    if (hit.pause)
        PostMessageA(hWnd, WM_COMMAND, CMD_PAUSE, 0);
    else if (hit.resume)
        PostMessageA(hWnd, WM_COMMAND, CMD_RESUME, 0);
    else if (GET_Y_LPARAM(l) >= barHeight)
        PressScene(GET_X_LPARAM(l), GET_Y_LPARAM(l)); // a body picked, or a drag begun
    if (pauseHot || resumeHot) {
        buttonPressed = 1;
        DrawToolBar();
    }
}
