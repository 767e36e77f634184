// The merge log window (template 130): one line per merge of the current system, oldest
// first, kept up with the list's log while the motion runs. Made on first use; Close and
// Escape hide it.
#pragma once

#include <cstddef>

#include "platform/api_types.h"

class RunHost;

class MergeLogWindow {
  public:
    explicit MergeLogWindow(RunHost& runHost) : host(runHost) {}
    ~MergeLogWindow();
    MergeLogWindow(const MergeLogWindow&) = delete;
    MergeLogWindow& operator=(const MergeLogWindow&) = delete;

    // Makes the window when there is none, fills it and shows it.
    void Show();
    // Adds the lines of the merges logged since the last call, in one go (the list asks for
    // the text of the lines it shows, so a refresh costs the same for any length of log); a
    // log shorter than what is shown (another system, a rewind) is shown again from its start.
    void Refresh();
    // The system was replaced: the list is shown again from its start at the next Refresh.
    void Restart() { shown = 0, restart = true; }

    HWND Dialog() const { return dialog; }

    // Every message of the dialog (MergeLogDlgProc forwards them).
    int Handle(HWND dialog, UINT message, WPARAM w, LPARAM l);

  private:
    // The list's line source: line `index` of the log, as FormatMergeRecord writes it.
    static int Line(void* context, int index, char* text, int size);

    RunHost& host;
    HWND dialog = nullptr;
    size_t shown = 0;       // merges listed
    bool restart = false;   // the list must be emptied before the next lines
    bool saysEmpty = false; // the list holds the one line that says there are no merges
};

// Dialog procedure of template 130: forwards every message to the merge log whose dialog it is
// (the program has one).
INT_PTR MergeLogDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
