// The program's own options: --help and --version, as a Linux program answers them.
#include "app/command_line.h"

#include <cstring>

ProgramArguments ReadProgramArguments(int argc, const char* const* argv) {
    ProgramArguments a;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0)
            a.help = true;
        else if (std::strcmp(argv[i], "--version") == 0)
            a.version = true;
    }
    return a;
}

std::string ProgramHelp() {
    return "usage: gravity [--] [FILE]\n"
           "       gravity --help | --version\n"
           "\n"
           "An interactive 3D Newtonian gravity simulator. It starts with a random cluster of\n"
           "336 bodies, paused: Enter or the green light starts the motion. FILE is a system\n"
           "file (.gravity) that opens in its place; a name that begins with a dash is given\n"
           "after -- or as ./NAME. Qt's own options (-platform wayland, ...) are Qt's.\n"
           "\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "The keys, the mouse, the menus, the settings and the files: man gravity.\n"
           "A system without a window: gravity-batch --help.\n";
}

char* WithoutOptionsEnd(char* commandLine) {
    if (!commandLine)
        return commandLine;
    if (std::strcmp(commandLine, "--") == 0)
        return commandLine + 2;
    if (std::strncmp(commandLine, "-- ", 3) == 0)
        return commandLine + 3;
    return commandLine;
}
