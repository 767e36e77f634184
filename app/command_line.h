// What the program's command line asks before any window is made: the help page or the version
// on the terminal, or a start with the file named after the options.
#pragma once

#include <string>

struct ProgramArguments {
    bool help = false;    // --help among the options: the help page, no window
    bool version = false; // --version among the options: the version, no window
};

// Reads argv[1 ..] up to "--", which ends the options (what follows is a file name, whatever
// it looks like). Every other word is left to Qt and the window.
ProgramArguments ReadProgramArguments(int argc, const char* const* argv);

// The page --help prints: the usage, what the program is, its options and where the rest is.
std::string ProgramHelp();

// The command line the window takes its file name from, without a leading "--" that ended the
// options ("-- --help" names the file "--help").
char* WithoutOptionsEnd(char* commandLine);
