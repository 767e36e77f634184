// The main window's switches, each by its checkable menu item (the physics views' two are the
// run's), the run started again when the system is replaced or rewound, and picking a body in
// the scene.
#include "app/gravity_window.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "view/geometry.h"
#include "view/picking.h"

bool GravityWindow::SwitchOn(int command) const {
    switch (command) {
    case CMD_START_AS_I_LEFT_IT:
        return startAsILeftIt;
    case CMD_CONSERVATION:
        return run.Physics().ConservationShown();
    case CMD_TRAILS:
        return run.Physics().TrailsShown();
    case CMD_TREE_GRAVITY:
        return gravitySetting.mode == GRAVITY_TREE;
    default:
        return false;
    }
}

void GravityWindow::SetSwitch(int command, bool on) {
    switch (command) {
    case CMD_START_AS_I_LEFT_IT:
        startAsILeftIt = on;
        break;
    case CMD_CONSERVATION:
        run.Physics().SetConservationShown(on);
        break;
    case CMD_TRAILS:
        run.Physics().SetTrailsShown(on);
        break;
    case CMD_TREE_GRAVITY:
        gravitySetting.mode = on ? GRAVITY_TREE : GRAVITY_DIRECT;
        break;
    default:
        return;
    }
    if (HMENU menu = GetMenu(hWnd))
        CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void GravityWindow::ToggleSwitch(int command) {
    SetSwitch(command, !SwitchOn(command));
}

void GravityWindow::ShowGravityChecked() {
    SetSwitch(CMD_TREE_GRAVITY, SwitchOn(CMD_TREE_GRAVITY));
}

void GravityWindow::SystemReplaced() {
    run.SystemReplaced();
    ShowGravityChecked(); // a file or a build may bring its own gravity
}

void GravityWindow::SystemRewound() {
    run.SystemRewound();
    ShowGravityChecked();
}

bool GravityWindow::ClickScene(int x, int y) {
    // The frame starts barHeight below the client top; the scene is its area left of the
    // data panel and above the scale strip.
    const int fx = x, fy = y - barHeight;
    if (!massList || building || fx < 0 || fy < 0 || fx > static_cast<int>(hMargin + 5) ||
        fy > static_cast<int>(vMargin + 5))
        return false;
    run.Physics().Select(PickBody(*massList, fx, fy));
    StillRedraw();
    return true;
}
