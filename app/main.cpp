// Process entry: answers --help and --version on the terminal, hands the platform layer main's
// arguments, registers the program's resources, names the settings file and runs the main
// window.
#include <cstdio>

#include "app/command_line.h"
#include "app/gravity_window.h"
#include "app/settings_file.h"
#include "app/system_files.h"
#include "core/program_version.h"
#include "resources/gravity_resources.h"

int main(int argc, char** argv) {
    // Before the platform: these need no display.
    const ProgramArguments arguments = ReadProgramArguments(argc, argv);
    if (arguments.help) {
        std::fputs(ProgramHelp().c_str(), stdout);
        return 0;
    }
    if (arguments.version) {
        std::printf("gravity %s\n", ProgramVersion());
        return 0;
    }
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
    programLeftSystem = DefaultLeftSystemPath();
    // The command line is kept by the window object and names the file it opens, without the
    // "--" that may end the options before it.
    char* commandLine = WithoutOptionsEnd(GetCommandLineA());
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    programSettings = nullptr;
    programLeftSystem.clear();
    return code;
}
