// The physics views of the main window: the two switches and their check marks, the system's
// replacement and rewind, and picking a body in the scene.
#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "view/geometry.h"
#include "view/picking.h"

namespace {

void ShowCheck(HWND window, UINT command, bool on) {
    if (HMENU menu = GetMenu(window))
        CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

void GravityWindow::SetConservationShown(bool on) {
    conservationShown = on;
    ShowCheck(hWnd, CMD_CONSERVATION, on);
    StillRedraw();
}

void GravityWindow::SetTrailsShown(bool on) {
    trailsShown = on;
    ShowCheck(hWnd, CMD_TRAILS, on);
    StillRedraw();
}

void GravityWindow::SyncPhysicsSwitches() {
    physics.SetConservationShown(conservationShown);
    physics.SetTrailsShown(trailsShown);
}

void GravityWindow::SystemReplaced() {
    if (massList)
        physics.NewSystem(*massList);
    mergeLogWindow.Restart();
    mergeLogWindow.Refresh();
    energyPlotWindow.NewRun();
}

void GravityWindow::SystemRewound() {
    if (massList)
        physics.Rewound(*massList);
    mergeLogWindow.Refresh();
    energyPlotWindow.NewRun();
}

bool GravityWindow::ClickScene(int x, int y) {
    // The frame starts barHeight below the client top; the scene is its area left of the
    // data panel and above the scale strip.
    const int fx = x, fy = y - barHeight;
    if (!massList || building || fx < 0 || fy < 0 || fx > static_cast<int>(hMargin + 5) ||
        fy > static_cast<int>(vMargin + 5))
        return false;
    physics.Select(PickBody(*massList, fx, fy));
    StillRedraw();
    return true;
}
