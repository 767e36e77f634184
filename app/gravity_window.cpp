// The main window's life: construction, start-up hooks, message dispatch and destruction.
#include "app/gravity_window.h"

#include <cstring>

#include "app/constants_dialog.h"
#include "app/mass_maker_dialog.h"
#include "app/number_text.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/pens.h"
#include "view/projection.h"
#include "view/status_line.h"

GravityWindow* GPtr = nullptr;
TIMERPROC lpfnTimerProc = nullptr;
HBITMAP aDCBitMap = nullptr;
HFONT hFixed = nullptr;
HPEN orgPen = nullptr;
HBRUSH orgBrush = nullptr;
HFONT oldFont = nullptr;

void ResetAppToLoadValues() {
    GPtr = nullptr;
    lpfnTimerProc = nullptr;
    aDCBitMap = nullptr;
    hFixed = nullptr;
    orgPen = nullptr;
    orgBrush = nullptr;
    oldFont = nullptr;
    programSettings = nullptr;
    programLeftSystem.clear();
}

namespace {

constexpr const char* FIRST_FRAME_HINT = "click the green light and start the motion timer";
constexpr const char* NO_CONSTANTS_DIALOG =
    "Unable to Create Constants Dialog. It's not necessary to demo the  Application. Shut down "
    "and restart if you want to try to correct the Windows error.";

// Copies `text` into a 300-byte text slot of the base (which stays null after a failed
// allocation).
void SetSlot(char* slot, const char* text) {
    if (slot)
        FormatText(slot, JEX_STRING_BYTES, "%s", text);
}

} // namespace

GravityWindow::GravityWindow(const char* titleText, HINSTANCE instance, HINSTANCE prevInstance,
                             const char* commandLine, const char* classNameText, int show,
                             int menuNumber, int accelNumber)
    : Jex_WinObject(titleText, commandLine, classNameText) {
    InitSinCosTables();
    statusLineOn = 0; // this window has a tool bar and no status line of the framework's kind
    toolBarOn = 1;
    timerRunning = 0;
    GPtr = this;
    ModlPtr = this;
    hInstance = instance;
    hPrevInstance = prevInstance;
    showCmd = show;
    menuId = menuNumber;
    accelId = 0; // the base loads no accelerators: InitSpecial loads accelResId
    accelResId = accelNumber;
    hAccel = nullptr;
    SetSlot(strings[SLOT_PAUSE_HINT], "Pause Motion");
    SetSlot(strings[SLOT_RESUME_HINT], "Resume Motion");
    SetSlot(strings[SLOT_KEY_HELP], KEY_HELP_TEXT);
    hConstDlg = nullptr;
    constDlgProc = nullptr;
    masserDlgProc = nullptr;
    hMasserDlg = nullptr;
    hGravAccel = nullptr;
    building = false;
}

GravityWindow::~GravityWindow() {
    StopMotion();
    HDC dc = GetDC(hWnd);
    if (orgPen)
        SelectObject(dc, orgPen);
    if (orgBrush)
        SelectObject(dc, orgBrush);
    if (oldFont)
        SelectObject(dc, oldFont);
    orgPen = nullptr;
    orgBrush = nullptr;
    oldFont = nullptr;
    if (aDCBitMap)
        DeleteObject(aDCBitMap);
    aDCBitMap = nullptr;
    ReleaseDC(hWnd, dc);
    DeletePensAndBrushes();

    // What remains would otherwise go only with the process; releasing it here keeps a
    // second window in the same process (and the leak checker) clean.
    delete frameDC;
    delete backDC;
    frameDC = backDC = nullptr;
    if (massList) {
        delete massList;
        massList = nullptr;
        msgDisplay = nullptr;
        msgStatus = nullptr;
    }
    for (HBITMAP b : {hPauseBmp, hPauseInvBmp, hResumeBmp, hResumeInvBmp})
        if (b)
            DeleteObject(b);
    for (HBITMAP& b : backgrounds) {
        if (b)
            DeleteObject(b);
        b = nullptr;
    }
    if (hGravAccel)
        DestroyAcceleratorTable(hGravAccel);
    if (hConstDlg && IsWindow(hConstDlg))
        DestroyWindow(hConstDlg);
    if (GPtr == this)
        GPtr = nullptr;
    if (ModlPtr == this)
        ModlPtr = nullptr;
}

Simulation& RunOf(GravityWindow& window) {
    return window.run;
}

ATOM GravityWindow::InitApplication() {
    return Jex_WinObject::InitApplication();
}

void GravityWindow::InitInstance() {
    const int areaWidth = workArea.right - workArea.left;
    const int areaHeight = workArea.bottom - workArea.top;
    LayoutStartup(static_cast<unsigned>(areaWidth), static_cast<unsigned>(areaHeight),
                  static_cast<unsigned>(hInc), static_cast<unsigned>(vInc),
                  static_cast<unsigned>(barHeight));
    windowX = workArea.left;
    windowY = workArea.top;
    windowWidth = 4 * hInc + static_cast<int>(hMargin);
    windowHeight = 3 * (vInc + barHeight) + static_cast<int>(vMargin);
    windowStyle = JEX_WINDOW_STYLE;
}

void GravityWindow::InitSpecial() {
    // A system file named at start that was refused: said before the cluster shows.
    run.Files().ReportStartFailure();
    if (accelResId != 0)
        hGravAccel = LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(accelResId));
    if (hGravAccel) {
        hAccel = hGravAccel;
    } else if (msgText) {
        FormatText(msgText, JEX_MSG_TEXT_BYTES,
                   "LoadAccelerators\n hGravAccel = %ld\n  %ld\n  %ld\n  %ld", 0L,
                   static_cast<long>(i2), static_cast<long>(i3), static_cast<long>(i4));
        MessageBoxA(nullptr, msgText, className, MB_ICONINFORMATION);
    }
    RestoreSettings(); // nothing changes without a settings file: the designed start
    OpenSystemAsLeft();
    ShowChoicesInMenu();

    ShowWindow(hWnd, SW_RESTORE);

    HDC dc = GetDC(hWnd);
    DrawAllWithoutGravityUpdate(dc);
    DrawStartHint(dc);
    ReleaseDC(hWnd, dc);

    lpfnTimerProc = EvTimer;
    // A system file opened at start brings its own pixel scale and unit values.
    const bool fromFile = run.Files().OpenedAtStart();
    if (!fromFile) {
        cv = 100.0;
        secondsPerUnit = 86400.0;
        metersPerUnit = 1.496e11;
        kgPerUnit = 5.976e24;
    }
    FormatDialogTexts();
    dlgInitPending = 1;

    constDlgProc = GConstsDlgProc;
    hConstDlg =
        CreateDialogParamA(hInstance, MAKEINTRESOURCEA(CONSTANTS_DIALOG), hWnd, GConstsDlgProc, 0);
    if (!hConstDlg)
        MessageBoxA(hWnd, NO_CONSTANTS_DIALOG, className, MB_ICONWARNING);
    else if (!fromFile)
        ApplyStartupPlanetaryUnits(); // the planetary system that the dialog now shows
    masserDlgProc = MasserDlgProc;

    if (hConstDlg)
        ShowWindow(hConstDlg, SW_HIDE);
    SetFocus(hWnd);
    ShowAsLeft(); // maximized, unless "Start As I Left It" remembers otherwise
    shownAtStartup = true;
}

void GravityWindow::FormatDialogTexts() {
    gValue = G;
    dlgTimerInterval = static_cast<int>(timerInterval);
    dlgLoopsPerTick = loopsPerTick;
    dlgMassCount = massCount;
    FormatSlot(AcceptedText(dlgText, IDC_CONST_G), "%-5.3e", gValue);
    FormatSlot(AcceptedText(dlgText, IDC_CONST_SECONDS), "%-5.3e", secondsPerUnit);
    FormatSlot(AcceptedText(dlgText, IDC_CONST_METERS), "%-5.3e", metersPerUnit);
    FormatSlot(AcceptedText(dlgText, IDC_CONST_KG), "%-5.3e", kgPerUnit);
    FormatSlot(AcceptedText(dlgText, IDC_CONST_PERIOD), "%d", dlgTimerInterval);
    FormatSlot(AcceptedText(dlgText, IDC_CONST_LOOPS), "%d", dlgLoopsPerTick);
    FormatSlot(AcceptedText(dlgText, IDC_CONST_MCNT), "%d", dlgMassCount);
}

void GravityWindow::ShowValuesInDialog() {
    FormatDialogTexts();
    if (hConstDlg)
        constantsDialog.ShowValuesInForce(hConstDlg);
}

RunSettings GravityWindow::CurrentRunSettings() const {
    RunSettings run;
    run.timerInterval = timerInterval;
    run.loopsPerTick = loopsPerTick;
    run.totalSteps = totalSteps;
    run.secondsPerUnit = secondsPerUnit;
    run.metresPerUnit = metersPerUnit;
    run.kgPerUnit = kgPerUnit;
    return run;
}

void GravityWindow::TakeRunSettings(const RunSettings& run) {
    // A checked description holds a period and a pass count within int.
    timerInterval = static_cast<unsigned>(run.timerInterval);
    loopsPerTick = static_cast<int>(run.loopsPerTick);
    totalSteps = run.totalSteps;
    secondsPerUnit = run.secondsPerUnit;
    metersPerUnit = run.metresPerUnit;
    kgPerUnit = run.kgPerUnit;
    massCount = StarCount;
    ShowValuesInDialog();
}

void GravityWindow::TakeStepCount(int64_t steps) {
    totalSteps = steps;
    ShowValuesInDialog();
}

JexPoint GravityWindow::StartHintPosition() const {
    return JexPoint(statusTextX - 100, static_cast<int>(height) - 5 * barHeight, 0);
}

void GravityWindow::DrawStartHint(HDC dc) {
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, forecolor);
    SetBkColor(dc, backdrop);
    TextOutA(dc, 30, 50, FIRST_FRAME_HINT, static_cast<int>(std::strlen(FIRST_FRAME_HINT)));
    SetBkMode(dc, oldMode);
    startHintShown = true;
}

LRESULT GravityWindow::MsgProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_SETFOCUS:
        if (!building)
            Paint(WM_PAINT, 0, 0);
        return 0;
    case WM_PAINT:
        Paint(message, w, l);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the frame covers the client area
    case WM_SIZE:
        Jex_WinObject::MsgProc(window, message, w, l); // the bar strips for the new width
        ClientResized(static_cast<UINT>(w), LOWORD(static_cast<uintptr_t>(l)),
                      HIWORD(static_cast<uintptr_t>(l)));
        return 0;
    case WM_GETMINMAXINFO:
        if (l)
            LimitClientSize(*reinterpret_cast<MINMAXINFO*>(l));
        return 0;
    case WM_DESTROY:
        SaveSettings(); // while the window still has its place
        KeepSystemAsLeft();
        return Jex_WinObject::MsgProc(window, message, w, l);
    case WM_SETTINGCHANGE:
        if (Jex_WinObject::MsgProc(window, message, w, l) == 0)
            GetNewMemDC();
        return 0;
    case WM_KEYDOWN:
        VKeyDown(message, w, l);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(message, w, l);
        return 0;
    case WM_LBUTTONDOWN:
        lButtonDown(message, w, l);
        return 0;
    case WM_LBUTTONUP:
        buttonPressed = 0;
        DrawToolBar();
        lButtonUp(l);
        return 0;
    case WM_RBUTTONDOWN:
        rButtonDown(l);
        return 0;
    case WM_RBUTTONUP:
        rButtonUp(l);
        return 0;
    case WM_MOUSEWHEEL:
        MouseWheel(w, l);
        return 0;
    default:
        return Jex_WinObject::MsgProc(window, message, w, l);
    }
}

void GravityWindow::Move(UINT, WPARAM, LPARAM) {}

void GravityWindow::MenuSelect(UINT, WPARAM, LPARAM) {}

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd) {
    GravityWindow window("Jex_Gravity", instance, prevInstance, cmdLine, "Jex_GravityObj", showCmd,
                         GRAVITY_MENU, GRAVITY_ACCELERATORS);
    return window.Run();
}
