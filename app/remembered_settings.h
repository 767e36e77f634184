// What the program remembers from one run to the next, as plain values, and how they are read
// from and written to the settings file. Every value that is not in the file, or is bad there,
// is the designed start's, so an empty or missing file gives exactly the designed start.
#pragma once

#include <map>
#include <string>

#include "app/settings_file.h"
#include "platform/api.h"

// Layouts of the drawing area: the start-up one, or the last of the View menu's two.
inline constexpr int LAYOUT_STARTUP = 0;
inline constexpr int LAYOUT_HIRES = 1;
inline constexpr int LAYOUT_LOWRES = 2;

inline constexpr int LONGEST_REMEMBERED_PATH = 4095; // bytes of a folder or picture file name
// The switch of View > "Start As I Left It".
inline constexpr char START_AS_I_LEFT_IT[] = "start_as_i_left_it";

struct RememberedSettings {
    // ---- Always remembered: they change nothing of the designed start ---------------------
    std::map<std::string, std::string> folders; // kind of file -> folder it was last chosen from
    std::map<std::string, bool> switches; // on/off switches by name, START_AS_I_LEFT_IT among them

    // ---- Remembered only while the START_AS_I_LEFT_IT switch is on -------------------------
    bool maximized = true;
    bool hasPlace = false; // place holds the rectangle of a run
    RECT place{};          // screen pixels: the window when shown neither maximized nor minimized
    int layout = LAYOUT_STARTUP;
    std::string background; // picture file of the background; empty: the built-in picture
    int method = 0;         // integration method, METHOD_*
    int timerPeriod = 50;   // ms
    int passesPerTick = 1;  // integration passes per tick

    bool StartAsILeftIt() const; // the START_AS_I_LEFT_IT switch is on
};

// Reads the file (after SettingsFile::Open). `defaults` are the designed start's values and
// name the switches to look for (defaults.switches).
RememberedSettings ReadRememberedSettings(SettingsFile& file, const RememberedSettings& defaults);
// Writes what differs from what the file holds (a value the file lacks only when it differs
// from its default); with START_AS_I_LEFT_IT off the window and run settings leave the file.
void WriteRememberedSettings(SettingsFile& file, const RememberedSettings& now,
                             const RememberedSettings& defaults);
