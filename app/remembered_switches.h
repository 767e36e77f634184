// The on/off switches the program remembers from one run to the next, whatever "Start As I
// Left It" says: each is a flag of the main window, written to the settings file at exit and
// given back (with its menu item's check mark) at the next start. One line each in
// app/remembered_switches.cpp.
#pragma once

#include <vector>

class GravityWindow;

struct RememberedSwitch {
    const char* name;          // key in the settings file's [switches]
    bool GravityWindow::*flag; // the window's flag; its value at construction is the default
    int command;               // the menu item that shows the flag checked; 0 when none
};

const std::vector<RememberedSwitch>& RememberedSwitches();
