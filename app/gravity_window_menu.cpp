// Commands of menu 100, the accelerator and the tool-bar buttons, and the two
// information messages (units and about).
#include <cstdio>
#include <iterator>

#include "app/constants_dialog.h"
#include "app/gravity_window.h"
#include "app/number_text.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "core/method_table.h"
#include "core/program_version.h"
#include "core/relativity.h"
#include "core/units.h"
#include "view/geometry.h"

namespace {

// Controls of the constants dialog that its view mode disables: the G and per-unit fields,
// "Mcnt", the "system" group and its four options.
constexpr int kViewModeDisabled[] = {
    IDC_CONST_G,         IDC_CONST_SECONDS,      IDC_CONST_METERS,  IDC_CONST_KG,
    IDC_CONST_MCNT,      IDC_CONST_SYSTEM_GROUP, IDC_CONST_STELLAR, IDC_CONST_PLANETARY,
    IDC_CONST_SATELLITE, IDC_CONST_USER,
};

// The dvOpt command of each method of core/method_table.h, by code, and the message that
// choosing it from the menu shows (null: none).
struct MethodCommand {
    int command;
    const char* notice;
};
constexpr MethodCommand kMethodCommands[] = {
    {CMD_EULER, nullptr},
    {CMD_HEUN, nullptr},
    {CMD_RUNGE_KUTTA, "Runge-Kutta method not yet implemented\n this is really Euler"},
    {CMD_RELATIVISTIC, "relativistic mass is not yet applied\n this is really Euler"},
    {CMD_LEAPFROG, nullptr},
    {CMD_RK4, nullptr},
    {CMD_GAUSS_RADAU, nullptr},
};
static_assert(std::size(kMethodCommands) == METHOD_COUNT, "every method has its menu command");

// The method that command chooses, or -1.
int MethodOfCommand(int command) {
    for (int m = 0; m < METHOD_COUNT; ++m)
        if (kMethodCommands[m].command == command)
            return m;
    return -1;
}

constexpr char kUnitsText[] =
    "%d pixels = 1 su\n"
    "LtYr = 9.46073e15 m; year = 3.156e7 s\n"
    "current system units[su] == %s\n"
    "in which G=%-7.5E\n"
    "\n"
    "GS specified in Star cluster units\n"
    "GS = 8.91338e-7, ST=10e4 years\n"
    "SD = 1 parsec = 3.085,678e16 m = 3.258 LtYr\n"
    "SM = 2 X Sol's mass = 3.94E30 kg\n"
    "\n"
    "GP in Planetary units\n"
    "check planetary\n"
    "GP = 8.88712e-10, PT=1 day=8.64e4 s\n"
    "PD = 1.49597870700e11 m\n"
    "PM = 1 Earth mass = 5.972196e24kg\n"
    "\n"
    "GL in Satellite (Lunar) units\n"
    "GL = 6.77589e-8, LT= 0.01 day=8.64e2 s\n"
    "LD = 3.7800e8 m meters = average lunar distance\n"
    "LM = 1 Lunar mass = 7.34579e22 kg\n"
    "\n"
    "Keys: arrows pan, F5/F6 zoom, F7/F8 depth, Home resets the view, PgUp/PgDn turn the data "
    "pages, Space pauses or steps, Enter resumes, Ctrl+N builds a new system, Ctrl+Q quits; the "
    "mouse: the wheel zooms, a drag pans, a right-drag turns (gravity %s: man gravity lists "
    "every key and menu command).";

constexpr char kPromoText[] =
    "For information about Jex Gravity email to:\n"
    "   the project's tracker and maintainers, named under\n"
    "   REPORTING BUGS in the manual: man gravity\n"
    "Jex_Gravity\n"
    "Version %s. Keys and menus: F1 shows the units and the keys; man gravity lists them all.";

} // namespace

void GravityWindow::MenuCommand(UINT, WPARAM w, LPARAM) {
    // The high word (1 from the accelerator) does not matter.
    switch (LOWORD(w)) {
    case CMD_NEW:
        if (hConstDlg != nullptr)
            NewGravity();
        break;
    case CMD_SOLAR_SYSTEM:
        MessageBoxA(nullptr, "Future Home of the Solar System appoximately", className,
                    MB_ICONINFORMATION);
        break;
    case CMD_DENSE_STARS:
        MessageBoxA(nullptr, "Future Home of Neutron Stars", className, MB_ICONINFORMATION);
        break;
    case CMD_PAUSE:
        PauseCommand();
        break;
    case CMD_RESUME:
        ResumeCommand();
        break;
    case CMD_EXIT:
        DestroyWindow(hWnd);
        break;
    case CMD_LOWRES:
        SelectLayout(LAYOUT_LOWRES);
        break;
    case CMD_HIRES:
        SelectLayout(LAYOUT_HIRES);
        break;
    case CMD_DEFAULT_BACKGROUND:
        SelectDefaultBackground();
        break;
    case CMD_BACKGROUND_FILE:
        ChooseBackgroundFile();
        break;
    case CMD_GRAVITATIONAL:
        MenuItemCA();
        break;
    case CMD_SHOW_CONSTANTS:
        ShowConstantsDialog();
        break;
    case CMD_SOLAR_SYSTEM_J2000:
        BuildJ2000System();
        break;
    case CMD_STAR_CLUSTER:
    case CMD_COLLIDING_GALAXIES:
        BuildManyBodies(LOWORD(w));
        break;
    case CMD_TREE_GRAVITY:
        ToggleSwitch(CMD_TREE_GRAVITY);
        ShowChoicesInMenu(); // the relativistic term's item follows the gravity
        StillRedraw();
        break;
    case CMD_SKY_ON_DATE:
        BuildSkySystem();
        break;
    case CMD_RELATIVITY:
        ToggleRelativity();
        break;
    case CMD_ABOUT:
        StopMotion();
        PromoMsg();
        break;
    case CMD_START_AS_I_LEFT_IT:
        ToggleSwitch(CMD_START_AS_I_LEFT_IT);
        break;
    case CMD_OPEN_SYSTEM:
        run.Files().Open();
        break;
    case CMD_SAVE_SYSTEM:
        run.Files().SaveAs();
        break;
    case CMD_REWIND:
        run.Rewind().Back();
        break;
    case CMD_FORWARD:
        run.Rewind().Forward();
        break;
    case CMD_RECORD_VIDEO:
        run.Recorder().Toggle();
        break;
    case CMD_CONSERVATION:
    case CMD_TRAILS:
    case CMD_NAMES:
        ToggleSwitch(LOWORD(w));
        StillRedraw();
        break;
    case CMD_ENERGY_PLOT:
        run.EnergyPlot().Show();
        break;
    case CMD_MERGE_LOG:
        run.MergeLog().Show();
        break;
    default:
        if (const int m = MethodOfCommand(LOWORD(w)); m >= 0)
            SelectMethod(m);
        break;
    }
}

void GravityWindow::SelectDefaultBackground() {
    backgroundIndex = DEFAULT_BACKGROUND;
    if (backDC != nullptr)
        SelectObject(backDC->hDC, backgrounds[DEFAULT_BACKGROUND]);
    StillRedraw();
}

void GravityWindow::ChooseBackgroundFile() {
    const char* path = JexFileDialog("*.bmp");
    if (path == nullptr) {
        MessageBoxA(nullptr, "cancelled", className, MB_ICONINFORMATION);
        StillRedraw();
        return;
    }
    // A file that is no picture leaves the shown background and its slot as they were, and
    // says so.
    if (!LoadBackgroundFile(path)) {
        char text[JEX_FILE_BYTES + 64];
        FormatText(text, sizeof text, "Unable to load %s as a background picture.", path);
        MessageBoxA(hWnd, text, className, MB_ICONWARNING);
    }
    StillRedraw();
}

void GravityWindow::ShowConstantsDialog() {
    if (hConstDlg == nullptr)
        return;
    if (!IsWindowVisible(hConstDlg))
        ShowWindow(hConstDlg, SW_RESTORE);
    EnableWindow(hConstDlg, TRUE);
    for (int id : kViewModeDisabled)
        EnableWindow(GetDlgItem(hConstDlg, id), FALSE);
}

void GravityWindow::SelectMethod(int newMethod) {
    method = newMethod;
    ShowChoicesInMenu();
    // A value that is no code steps as Euler, and says nothing.
    const bool code = MethodOf(newMethod).code == newMethod;
    if (const char* notice = code ? kMethodCommands[newMethod].notice : nullptr)
        MessageBoxA(nullptr, notice, "menu switch", MB_OK);
    else
        StillRedraw();
}

void GravityWindow::SelectLayout(int layout) {
    if (layout == LAYOUT_LOWRES)
        LayoutLowRes();
    else
        LayoutHiRes();
    layoutChoice = layoutInForce = layout;
    ShowChoicesInMenu();
    StillRedraw(); // a paused view shows the new layout at once, a running one at the next tick
}

void GravityWindow::ShowChoicesInMenu() {
    HMENU menu = GetMenu(hWnd);
    if (!menu)
        return;
    for (int code = 0; code < METHOD_COUNT; ++code)
        CheckMenuItem(menu, kMethodCommands[code].command,
                      MF_BYCOMMAND | (code == method ? MF_CHECKED : MF_UNCHECKED));
    const struct {
        int command, layout;
    } layouts[] = {{CMD_LOWRES, LAYOUT_LOWRES}, {CMD_HIRES, LAYOUT_HIRES}};
    for (const auto& item : layouts)
        CheckMenuItem(menu, item.command,
                      MF_BYCOMMAND | (item.layout == layoutInForce ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, CMD_TREE_GRAVITY,
                  MF_BYCOMMAND | (gravitySetting.mode == GRAVITY_TREE ? MF_CHECKED : MF_UNCHECKED));
    // The relativistic term: grayed with a method or a gravity whose passes cannot add it and
    // then leave it out; its check mark shows the choice either way.
    const UINT grayed =
        PassesAddRelativity(method, gravitySetting.mode) ? 0u : static_cast<UINT>(MF_GRAYED);
    ModifyMenuA(menu, CMD_RELATIVITY, MF_BYCOMMAND | MF_STRING | grayed, CMD_RELATIVITY,
                RELATIVITY_ITEM);
    CheckMenuItem(menu, CMD_RELATIVITY,
                  MF_BYCOMMAND | (relativity == RELATIVITY_SUN ? MF_CHECKED : MF_UNCHECKED));
}

void GravityWindow::ToggleRelativity() {
    if (!PassesAddRelativity(method, gravitySetting.mode))
        return; // the item is grayed: no pass of this method or gravity would add the term
    relativity = relativity == RELATIVITY_SUN ? RELATIVITY_NONE : RELATIVITY_SUN;
    ShowChoicesInMenu();
}

void GravityWindow::MenuItemCA() {
    StopMotion();
    double ratio = massList != nullptr ? cv / massList->scale : cv;
    // Truncated toward zero; a ratio outside the int range (a broken scale) shows as 0.
    int pixels = (ratio > -2147483648.0 && ratio < 2147483648.0) ? static_cast<int>(ratio) : 0;
    char text[sizeof kUnitsText + 160];
    FormatText(text, sizeof text, kUnitsText, pixels, UnitSystemName(sysUnits), G,
               ProgramVersion());
    MessageBoxA(hWnd, text, className, MB_ICONINFORMATION);
}

void GravityWindow::PromoMsg() {
    char text[sizeof kPromoText + 64];
    FormatText(text, sizeof text, kPromoText, ProgramVersion());
    MessageBoxA(hWnd, text, className, MB_ICONINFORMATION);
}
