// Process entry: hands the platform layer main's arguments, registers the program's
// resources, names the settings file and runs the main window.
#include <cstdio>

#include "app/gravity_window.h"
#include "app/settings_file.h"
#include "resources/gravity_resources.h"

int main(int argc, char** argv) {
    if (!PlatformInit(argc, argv)) {
        const char* why = PlatformInitError();
        std::fprintf(stderr,
                     "gravity: no display could be opened%s%s; start it from a desktop session, "
                     "or without one under a virtual display: xvfb-run %s\n",
                     (why && *why) ? ": " : "", (why && *why) ? why : "",
                     argc > 0 ? argv[0] : "gravity");
        return -1;
    }
    RegisterGravityResources();
    SettingsFile settings(SettingsFile::DefaultPath());
    programSettings = &settings;
    // The command line is kept by the window object and not interpreted.
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT);
    programSettings = nullptr;
    return code;
}
