// The main window's remembered settings: read and applied at start, the window shown as it was
// left, written at exit, and with "Start As I Left It" the system kept from one run to the next.
#include <algorithm>
#include <cstdio>

#include "app/gravity_window.h"
#include "app/remembered_switches.h"
#include "core/mass_list.h"
#include "view/geometry.h"

SettingsFile* programSettings = nullptr;
std::string programLeftSystem;

namespace {

// `place` itself when it lies on a screen; otherwise moved, with its size cut to the work
// area, into the work area of the screen nearest to it.
RECT OntoAScreen(const RECT& place) {
    if (MonitorFromRect(&place, MONITOR_DEFAULTTONULL))
        return place;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &info))
        return place;
    const RECT& work = info.rcWork;
    const LONG width = std::min(place.right - place.left, work.right - work.left);
    const LONG height = std::min(place.bottom - place.top, work.bottom - work.top);
    const LONG x = std::clamp(place.left, work.left, work.right - width);
    const LONG y = std::clamp(place.top, work.top, work.bottom - height);
    return RECT{x, y, x + width, y + height};
}

} // namespace

RememberedSettings GravityWindow::CurrentSettings() const {
    RememberedSettings now;
    now.folders = recentFolders.Entries();
    for (const RememberedSwitch& s : RememberedSwitches())
        now.switches[s.name] = SwitchOn(s.command);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (hWnd && GetWindowPlacement(hWnd, &placement)) {
        now.maximized = placement.showCmd == SW_SHOWMAXIMIZED;
        now.hasPlace = true;
        now.place = placement.rcNormalPosition;
    }
    now.layout = layoutChoice;
    now.background = backgroundIndex == FILE_BACKGROUND ? backgroundFile : std::string();
    now.method = MethodOf(method).code;
    now.timerPeriod = static_cast<int>(std::clamp(timerInterval, 1u, 2147483647u));
    now.passesPerTick = std::max(loopsPerTick, 1);
    return now;
}

RememberedSettings GravityWindow::DesignedSettings() const {
    RememberedSettings designed = CurrentSettings(); // called before anything is restored
    designed.folders.clear();
    designed.maximized = true;
    designed.hasPlace = false;
    return designed;
}

void GravityWindow::RestoreSettings() {
    designed = DesignedSettings();
    restored = designed;
    if (!programSettings)
        return;
    programSettings->Open();
    restored = ReadRememberedSettings(*programSettings, designed);
    for (const auto& [kind, folder] : restored.folders)
        recentFolders.SetFolder(kind, folder);
    for (const RememberedSwitch& s : RememberedSwitches())
        SetSwitch(s.command, restored.switches[s.name]);
    if (restored.StartAsILeftIt()) {
        layoutChoice = layoutInForce = restored.layout;
        if (layoutChoice == LAYOUT_HIRES)
            LayoutHiRes();
        else if (layoutChoice == LAYOUT_LOWRES)
            LayoutLowRes();
        if (!restored.background.empty() && !LoadBackgroundFile(restored.background.c_str()))
            programSettings->Refuse("start", "background", "cannot be loaded as a picture");
        // A system file named at start brings its own method and timing.
        if (!run.Files().OpenedAtStart()) {
            method = restored.method;
            timerInterval = static_cast<unsigned>(restored.timerPeriod);
            loopsPerTick = restored.passesPerTick;
        }
    }
    programSettings->ReportProblems();
}

void GravityWindow::ShowAsLeft() {
    if (!restored.StartAsILeftIt()) {
        ShowWindow(hWnd, SW_SHOWMAXIMIZED);
        return;
    }
    if (restored.hasPlace) {
        const RECT& place = restored.place;
        MoveWindow(hWnd, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   TRUE);
        // Onto a screen with the size the window took (never below its smallest).
        WINDOWPLACEMENT now{};
        now.length = sizeof now;
        if (GetWindowPlacement(hWnd, &now)) {
            const RECT& taken = now.rcNormalPosition;
            const RECT on = OntoAScreen(taken);
            if (on.left != taken.left || on.top != taken.top || on.right != taken.right)
                MoveWindow(hWnd, on.left, on.top, on.right - on.left, on.bottom - on.top, TRUE);
        }
    }
    ShowWindow(hWnd, restored.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void GravityWindow::SaveSettings() {
    if (programSettings)
        WriteRememberedSettings(*programSettings, CurrentSettings(), designed);
}

void GravityWindow::KeepSystemAsLeft() {
    if (!startAsILeftIt || programLeftSystem.empty())
        return;
    std::string why;
    if (!run.Files().KeepLeftSystem(programLeftSystem, why))
        std::fprintf(stderr, "gravity: the system was not kept for the next start: %s\n",
                     why.c_str());
}

void GravityWindow::OpenSystemAsLeft() {
    if (!startAsILeftIt || programLeftSystem.empty() || run.Files().OpenedAtStart())
        return;
    if (!run.Files().OpenLeftSystem(programLeftSystem))
        run.Files().ReportStartFailure();
}

bool GravityWindow::LoadBackgroundFile(const char* path) {
    HBITMAP picture =
        static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (picture == nullptr)
        return false;
    backgroundIndex = FILE_BACKGROUND;
    backgroundFile = path;
    HBITMAP previous = backgrounds[FILE_BACKGROUND];
    backgrounds[FILE_BACKGROUND] = picture;
    if (backDC != nullptr)
        SelectObject(backDC->hDC, picture);
    // Released after the new one is selected, so backDC never holds a freed picture.
    if (previous != nullptr)
        DeleteObject(previous);
    return true;
}
