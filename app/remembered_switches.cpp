// The remembered switches, one line each.
#include "app/remembered_switches.h"

#include "app/gravity_window.h"
#include "app/remembered_settings.h"

const std::vector<RememberedSwitch>& RememberedSwitches() {
    static const std::vector<RememberedSwitch> switches = {
        {START_AS_I_LEFT_IT, &GravityWindow::startAsILeftIt, CMD_START_AS_I_LEFT_IT},
    };
    return switches;
}
