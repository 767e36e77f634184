// The main window's switches, each by its checkable menu item (the physics views' two are the
// run's), and the run started again when the system is replaced or rewound.
#include "app/gravity_window.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"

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
    case CMD_NAMES:
        return run.Physics().NamesShown();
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
    case CMD_NAMES:
        run.Physics().SetNamesShown(on);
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

void GravityWindow::SystemReplaced() {
    run.SystemReplaced();
    ShowChoicesInMenu(); // a file brings its own method and gravity
}

void GravityWindow::SystemRewound() {
    run.SystemRewound();
    ShowChoicesInMenu();
}
