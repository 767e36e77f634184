// Hooks into the modal runs of message boxes and the file chooser. They are all null in the
// program, where a person answers; the testing library installs them to record each run and
// answer it without a person.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/api.h"

class QObject;

// A message box about to run. `box` lives exactly as long as the run (a context for a delayed
// answer); `answer` ends the run with a result, as a click on its button would (a result the
// box has no button for ends it too), and may be called only while `box` lives.
struct MessageBoxRun {
    HWND owner = nullptr;
    const std::string& caption;
    const std::string& text;
    UINT type = 0;
    QObject* box = nullptr;
    std::function<void(int)> answer;
};

// The file chooser about to open: its owner, title, the proposed name on entry, the filters
// as shown ("All (*.*) (*)"), the record's flags and the folder it opens in ("" when none).
struct FileChooserRequest {
    HWND owner = nullptr;
    std::string title;
    std::string proposedName;
    std::vector<std::string> filters;
    DWORD flags = 0;
    std::string initialDir;
};

// The file chooser shown, for the first time (round 0) or again after a refused choice.
// `choose` accepts a path as if the person had picked it, `cancel` closes the chooser; both
// only while `chooser` lives.
struct FileChooserRun {
    int round = 0;
    QObject* chooser = nullptr;
    std::function<void(const std::string&)> choose;
    std::function<void()> cancel;
};

struct ModalHooks {
    void (*messageBoxOpening)(const MessageBoxRun& run) = nullptr;
    void (*messageBoxClosed)() = nullptr; // its run has ended
    // Returns 0 to let the chooser open, or the CommDlgExtendedError code to fail with.
    DWORD (*fileChooserOpening)(const FileChooserRequest& request) = nullptr;
    void (*fileChooserShown)(const FileChooserRun& run) = nullptr;
};

inline ModalHooks& InstalledModalHooks() {
    static ModalHooks hooks;
    return hooks;
}
