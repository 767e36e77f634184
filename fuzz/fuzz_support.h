// Shared pieces of the fuzz targets: the offscreen platform, the real main window with
// its dialogs, a line-oriented reading of the input, and the check that stops a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api_types.h"

class GravityWindow;
class MassList;

// Starts Qt's offscreen platform once per process (whatever QT_QPA_PLATFORM says, so a
// fuzz run never opens windows on a desktop) and answers message boxes at once.
void FuzzStartPlatform();

// The main window through Run's start-up steps, made once per process; its constants
// dialog exists (hidden).
GravityWindow& FuzzMainWindow();

// The input cut at '\n' into at most `maxLines` lines (a trailing piece counts).
std::vector<std::string> FuzzLines(const uint8_t* data, size_t size, size_t maxLines);

// A line's text for an edit field: from byte `from` on, at most `maxLength` bytes, NUL
// bytes dropped (a C text cannot hold them).
std::string FuzzFieldText(const std::string& line, size_t from, size_t maxLength);

// Text of a dialog control, whole (not cut to the dialog's 18-character read).
std::string FuzzItemText(HWND dialog, int id);

// Reads a double as the dialogs promise to: strtod in the "C" locale (whatever the
// process locale is).
double FuzzReadDouble(const char* text);

// Runs `passes` passes of list, checking after each that every value of every body is
// finite and that a pass refused for leaving the range of numbers left the list exactly as
// it was (and stays refused). `what` names the system in a report.
void FuzzRunPasses(MassList& list, int passes, const std::string& what);

// Reports a broken promise with the input's context and aborts, so that libFuzzer keeps
// the input as a crash.
[[noreturn]] void FuzzFail(const char* what, const std::string& detail);
#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            FuzzFail(#cond, (detail));                                                             \
    } while (0)
