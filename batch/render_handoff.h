// A recorded run (--video, --frames) needs the drawing code and a display surface, which this
// program does not link: gravity-render, installed beside it, runs it with the same options
// and gives the same results.
#pragma once

#include <string>

// gravity-render in the folder of this process's own executable (never looked up in PATH).
std::string RenderProgramPath();

// Replaces this process with gravity-render, given argv as it is (argv[0] aside): returns only
// when that cannot be done, with the reason.
std::string HandOffToRenderer(char** argv);
