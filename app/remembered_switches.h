// The on/off switches the program remembers from one run to the next, whatever "Start As I
// Left It" says: each is known by the command of its checkable menu item, written to the
// settings file at exit and given back (with its check mark) at the next start. One line each
// in app/remembered_switches.cpp; the main window reads and sets a switch by its command.
#pragma once

#include <vector>

struct RememberedSwitch {
    const char* name; // key in the settings file's [switches]
    int command;      // the menu item that toggles the switch and shows it checked
};

const std::vector<RememberedSwitch>& RememberedSwitches();
