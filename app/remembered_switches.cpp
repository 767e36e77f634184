// The remembered switches, one line each.
#include "app/remembered_switches.h"

#include "app/remembered_settings.h"
#include "resources/resource_ids.h"

const std::vector<RememberedSwitch>& RememberedSwitches() {
    static const std::vector<RememberedSwitch> switches = {
        {START_AS_I_LEFT_IT, CMD_START_AS_I_LEFT_IT},
        {"conservation", CMD_CONSERVATION},
        {"trails", CMD_TRAILS},
        {"names", CMD_NAMES},
    };
    return switches;
}
