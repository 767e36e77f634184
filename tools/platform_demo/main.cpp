// A small demo of the platform layer: a window with a menu, an accelerator, a timer that
// moves a ball, drawing through window DCs, and a modeless template dialog.
#include <cstdio>
#include <cstring>

#include "platform/api.h"
#include "platform/resources.h"

namespace {

// Menu items and accelerators share these identifiers, so both routes arrive as WM_COMMAND and end
// in the same case of WndProc. They are kept apart from the control identifiers below, which
// SpeedProc receives.
enum : UINT {
    CMD_DIALOG = 101,
    CMD_MESSAGE = 102,
    CMD_PAUSE = 103,
    CMD_EXIT = 104,
    CMD_OPEN = 105
};
// ID_SLOW and ID_FAST must stay adjacent, because CheckRadioButton treats them as the two ends of
// one range.
enum : int { ID_SPEED = 10, ID_SLOW = 11, ID_FAST = 12, ID_HIDE = 24 };

HWND mainWindow = nullptr;
HWND speedDialog = nullptr;
// Left edge of the ball, which is 60 pixels wide; Tick and Draw both rely on that width.
int ballX = 40; // pixels
// The sign is the direction of travel, so a new speed must keep it.
int step = 4;   // pixels per tick
bool paused = false;
// Handlers write this with snprintf, which cuts long text to 127 characters, and then call Draw,
// since nothing else redraws the line at once.
char status[128] = "ready";

void RegisterDemoResources() {
    MenuData menu;
    menu.items = {
        MenuItemData::Popup(
            "&File",
            {MenuItemData::Item("&Open picture...", CMD_OPEN),
             MenuItemData::Popup("&More", {MenuItemData::Item("&Message\bCtrl+m", CMD_MESSAGE)}),
             MenuItemData::Separator(), MenuItemData::Item("E&xit", CMD_EXIT)}),
        MenuItemData::Popup("&View", {MenuItemData::Item("&Speed dialog", CMD_DIALOG),
                                      MenuItemData::Item("&Pause\bPause", CMD_PAUSE)}),
    };
    RegisterMenuResource(ResourceKey::Number(100), menu);
    AccelData accel;
    // With FVIRTKEY the letter is a virtual key code, so Ctrl+M matches whether or not Shift or
    // Caps Lock would change the character.
    accel.entries = {{FVIRTKEY, VK_PAUSE, CMD_PAUSE}, {FVIRTKEY | FCONTROL, 'M', CMD_MESSAGE}};
    RegisterAcceleratorResource(ResourceKey::Number(101), accel);
    DialogTemplateData d;
    // WS_VISIBLE is left out, so the dialog is created hidden and waits for a ShowWindow call.
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.x = 260;
    d.y = 20;
    d.cx = 110;
    d.cy = 92;
    d.caption = "SPEED";
    d.controls = {
        {"STATIC", -1, "pixels per tick", SS_LEFT, 8, 6, 60, 8},
        {"EDIT", ID_SPEED, "4", ES_LEFT, 8, 16, 40, 12},
        {"BUTTON", 27, "preset", BS_GROUPBOX, 6, 32, 60, 36},
        {"BUTTON", ID_SLOW, "slow", BS_AUTORADIOBUTTON, 12, 42, 40, 10},
        {"BUTTON", ID_FAST, "fast", BS_AUTORADIOBUTTON, 12, 54, 40, 10},
        {"BUTTON", IDOK, "&OK", BS_DEFPUSHBUTTON, 72, 16, 32, 14},
        {"BUTTON", ID_HIDE, "Hide", BS_PUSHBUTTON, 72, 34, 32, 14},
    };
    RegisterDialogResource(ResourceKey::Number(104), d);
}

// Repaints the whole client area back to front through its own window DC, so timer, key and
// command handlers can call it outside WM_PAINT.
void Draw(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    HBRUSH sky = CreateSolidBrush(RGB(16, 24, 64));
    HGDIOBJ oldBrush = SelectObject(dc, sky);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With the null pen, GDI fills one pixel less on the right and bottom. For a client 700 pixels
    // wide, a right edge of 701 fills columns 0 to 699.
    Rectangle(dc, 0, 0, rc.right + 1, rc.bottom + 1);
    HPEN grid = CreatePen(PS_SOLID, 0, RGB(60, 80, 140));
    SelectObject(dc, grid);
    for (int x = 0; x < rc.right; x += 40) {
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, rc.bottom);
    }
    HBRUSH ball = CreateSolidBrush(RGB(250, 200, 40));
    HPEN rim = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    SelectObject(dc, ball);
    SelectObject(dc, rim);
    Ellipse(dc, ballX, rc.bottom / 2 - 30, ballX + 60, rc.bottom / 2 + 30);
    HBRUSH green = CreateSolidBrush(RGB(40, 200, 90));
    SelectObject(dc, green);
    Rectangle(dc, 20, 20, 120, 60);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 140, 24, "platform demo: File, View, Pause key, Ctrl+M", 45);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(200, 0, 0));
    TextOutA(dc, 140, 44, status, static_cast<int>(std::strlen(status)));
    // The original pen and brush go back first, because GDI objects must not be deleted while
    // selected into a DC.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    ReleaseDC(hwnd, dc);
    DeleteObject(sky);
    DeleteObject(grid);
    DeleteObject(ball);
    DeleteObject(rim);
    DeleteObject(green);
}

// Moves first and tests afterwards, so the ball may overshoot an edge for one tick. In a client
// 700 wide, 640 + 4 puts its right side at 704, the step becomes -4 and the next tick returns it
// to 640.
void Tick(HWND hwnd, UINT, UINT_PTR, DWORD) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    ballX += step;
    if (ballX < 0 || ballX + 60 > rc.right)
        step = -step;
    Draw(hwnd);
}

INT_PTR SpeedProc(HWND dialog, UINT msg, WPARAM w, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        // Only the radio mark is set here; the edit field keeps the template's "4", which matches
        // the initial step.
        CheckRadioButton(dialog, ID_SLOW, ID_FAST, ID_SLOW);
        return TRUE;
    case WM_COMMAND: {
        char text[19];
        switch (LOWORD(w)) {
        case ID_SLOW:
        case ID_FAST:
            // Changing the field raises EN_CHANGE, so the status line follows through the ID_SPEED
            // case. The ball's speed stays as it was until OK is pressed.
            SetDlgItemTextA(dialog, ID_SPEED, LOWORD(w) == ID_SLOW ? "2" : "9");
            return TRUE;
        case ID_SPEED:
            if (HIWORD(w) == EN_CHANGE) {
                GetDlgItemTextA(dialog, ID_SPEED, text, sizeof text);
                std::snprintf(status, sizeof status, "speed field: \"%s\"", text);
                Draw(mainWindow);
            }
            return TRUE;
        case IDOK:
            GetDlgItemTextA(dialog, ID_SPEED, text, sizeof text);
            // Text that is not a number gives 0 and is rejected along with anything outside 1 to
            // 99. The direction survives: with step at -4, entering 9 gives -9.
            if (int v = std::atoi(text); v > 0 && v < 100)
                step = step < 0 ? -v : v;
            [[fallthrough]];
        // Hiding instead of destroying keeps the dialog and its field contents for the next
        // CMD_DIALOG. Esc and the caption's close button also arrive here, as IDCANCEL.
        case ID_HIDE:
        case IDCANCEL:
            ShowWindow(dialog, SW_HIDE);
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

LRESULT WndProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // This pair only validates the update region, without which WM_PAINT would keep coming.
        // Draw then paints unclipped by that region.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        Draw(hwnd);
        return 0;
    }
    case WM_ERASEBKGND:
        // Claims the erase as done: Draw covers the whole client area itself, and a separate erase
        // would flicker.
        return 1;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case CMD_DIALOG:
            ShowWindow(speedDialog, SW_RESTORE);
            return 0;
        case CMD_MESSAGE:
            MessageBoxA(hwnd, "The timer keeps moving the ball behind this box.", "platform demo",
                        MB_OK | MB_ICONINFORMATION);
            return 0;
        case CMD_PAUSE:
            paused = !paused;
            // Pausing removes the timer, while ballX and step keep their values, so the motion
            // resumes where it stopped. Identifier, interval and callback must match the SetTimer
            // call in main.
            if (paused)
                KillTimer(hwnd, 1);
            else
                SetTimer(hwnd, 1, 30, Tick);
            return 0;
        case CMD_OPEN: {
            char file[260] = "*.bmp";
            OPENFILENAMEA ofn{};
            ofn.lStructSize = 88;
            ofn.hwndOwner = hwnd;
            // The filter list must end in two null characters; the literal's own terminator
            // supplies the second.
            ofn.lpstrFilter = "All (*.*)\0*.*\0";
            ofn.nFilterIndex = 1;
            ofn.lpstrFile = file;
            ofn.nMaxFile = sizeof file;
            ofn.lpstrTitle = "Open File";
            ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
            std::snprintf(status, sizeof status, "%s", GetOpenFileNameA(&ofn) ? file : "cancelled");
            Draw(hwnd);
            return 0;
        }
        case CMD_EXIT:
            DestroyWindow(hwnd);
            return 0;
        }
        return 0;
    case WM_KEYDOWN:
        std::snprintf(status, sizeof status, "key %u%s%s", static_cast<unsigned>(w),
                      GetKeyState(VK_CONTROL) < 0 ? " +ctrl" : "",
                      GetKeyState(VK_SHIFT) < 0 ? " +shift" : "");
        Draw(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        std::snprintf(status, sizeof status, "click at %d, %d", GET_X_LPARAM(l), GET_Y_LPARAM(l));
        Draw(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

} // namespace

int main(int argc, char** argv) {
    if (!PlatformInit(argc, argv)) {
        std::fprintf(stderr, "platform_demo: %s\n", PlatformInitError());
        return -1;
    }
    // Must precede window creation and the loads below, which look up menu 100, accelerators 101
    // and dialog 104 by number.
    RegisterDemoResources();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszMenuName = MAKEINTRESOURCEA(100);
    wc.lpszClassName = "PlatformDemo";
    RegisterClassExA(&wc);
    mainWindow = CreateWindowExA(0, "PlatformDemo", "platform demo", WS_OVERLAPPEDWINDOW, 30, 30,
                                 760, 420, nullptr, nullptr, instance, nullptr);
    if (!mainWindow)
        return -1;
    HACCEL accel = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(101));
    speedDialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(104), mainWindow, SpeedProc, 0);
    ShowWindow(mainWindow, SW_RESTORE);
    SetTimer(mainWindow, 1, 30, Tick);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--show-dialog") == 0)
            ShowWindow(speedDialog, SW_SHOW);
    MSG msg;
    // The comparison with 0 ends the loop on WM_QUIT, which gives 0, and also on an error, which
    // gives -1.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The dialog gets the first look, so Tab, Enter and Esc work in it. Accelerators come
        // next, before TranslateMessage could turn their keys into characters.
        if (speedDialog && IsDialogMessageA(speedDialog, &msg))
            continue;
        if (TranslateAcceleratorA(mainWindow, accel, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
