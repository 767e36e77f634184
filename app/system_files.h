// Keeping a system in a file: File > "Save System As..." (Ctrl+S) writes the system as it is
// now, "Open System..." (Ctrl+O) puts a file's system in place of the running one, a file
// named on the command line opens at start instead of the random cluster, and with "Start As
// I Left It" the system at the quit is kept and opens at the next start.
#pragma once

#include <string>

#include "framework/jex_file_chooser.h"

class JexRecentFolders;
class RunHost;
struct SystemDescription;
struct SystemFileError;

// The most bodies the window opens (text lines not counted): as many as it builds, the star
// clusters and galaxies of a million bodies included.
inline constexpr size_t MAX_WINDOW_BODIES = 1000000;

// The file "Start As I Left It" keeps the system in between two runs:
// $XDG_STATE_HOME/gravity/system.gravity (~/.local/state/gravity/system.gravity when
// XDG_STATE_HOME is unset or not absolute); "" when no absolute folder is known.
std::string DefaultLeftSystemPath();

class SystemFiles {
  public:
    // `folders` keeps the chooser's folder with the window's other choosers.
    SystemFiles(RunHost& host, JexRecentFolders& folders);
    SystemFiles(const SystemFiles&) = delete;
    SystemFiles& operator=(const SystemFiles&) = delete;

    // CMD_SAVE_SYSTEM: the state at this moment, between two ticks, to the file chosen; the
    // motion goes on behind the chooser. A file that cannot be written keeps what it held.
    void SaveAs();
    // CMD_OPEN_SYSTEM: the chosen file, read and checked whole, in place of the running
    // system, paused; a refused file changes nothing and is named with its line and fault.
    void Open();

    // End of the set-up: the file the command line names (the whole line is its name, as a
    // launcher hands one file over) replaces the start-up system. False when there is none or
    // it is refused; ReportStartFailure then says why.
    bool OpenAtStart(const char* commandLine);
    bool OpenedAtStart() const { return openedAtStart; }
    // The warning box for a refused start file, once; nothing when there was none.
    void ReportStartFailure();

    // "Start As I Left It" at the quit: the system as it is now into `path`, whole or not at
    // all, its folder made when missing. False, with why in `why`, when it is not written
    // (a system being built is not: nothing of it is kept).
    bool KeepLeftSystem(const std::string& path, std::string& why);
    // "Start As I Left It" at the start: the system kept at the last quit in place of the
    // start-up cluster, paused at its step, as a file named at start (OpenedAtStart). False
    // when there is none (nothing said) or it is refused (ReportStartFailure says why).
    bool OpenLeftSystem(const std::string& path);

    const JexFileChooser& Chooser() const { return chooser; }

  private:
    // Puts a checked description in force: paused, the text lines where the window's layout
    // puts them, the window's values and the constants dialog taken from it, the run started
    // again (RunHost::SystemReplaced). False (and nothing changed) when memory runs out.
    bool PutInForce(const SystemDescription& d);
    // Reads and puts in force the file at start; `what` names it in the warning ("The system
    // file named at start"). False, with the warning kept for ReportStartFailure, when refused.
    bool OpenFileAtStart(const std::string& path, const std::string& what);
    // "<file>\nline N: what is wrong" for a warning box.
    static std::string Describe(const SystemFileError& e);

    RunHost& host;
    JexFileChooser chooser;
    bool openedAtStart = false;
    std::string startFailure; // the warning for a refused start file, until shown
};
