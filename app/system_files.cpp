// Saving and opening system files in the window, and the file named at start.
#include "app/system_files.h"

#include <filesystem>
#include <new>

#include "app/run_host.h"
#include "build/presets.h"
#include "core/mass_list.h"
#include "core/system_file.h"
#include "core/system_state.h"
#include "framework/user_folders.h"

namespace {

constexpr const char* SAVE_TITLE = "Save System As";
constexpr const char* OPEN_TITLE = "Open System";
constexpr const char* DEFAULT_NAME = "system.gravity";

} // namespace

SystemFiles::SystemFiles(RunHost& runHost, JexRecentFolders& folders)
    : host(runHost), chooser("System files", "gravity", folders) {}

std::string SystemFiles::Describe(const SystemFileError& e) {
    std::string text = e.file + "\n";
    if (e.line > 0)
        text += "line " + std::to_string(e.line) + ": ";
    return text + e.what;
}

void SystemFiles::SaveAs() {
    if (host.Building() || !host.Bodies())
        return;
    try {
        // Taken now, between two ticks: the motion goes on while the chooser is open, and
        // the file holds what was shown when the command came.
        const SystemDescription d = CaptureSystem(*host.Bodies(), host.CurrentRunSettings());
        const char* path = chooser.ChooseToSave(host.Window(), SAVE_TITLE, DEFAULT_NAME);
        if (!path)
            return;
        SystemFileError error;
        if (!WriteSystemFile(path, d, error)) {
            const std::string text = "The system was not saved:\n" + Describe(error) +
                                     "\n\nA file that was there keeps what it held.";
            MessageBoxA(host.Window(), text.c_str(), SAVE_TITLE, MB_OK | MB_ICONWARNING);
        }
    } catch (const std::bad_alloc&) {
        MessageBoxA(host.Window(), "There is not enough memory to save the system.", SAVE_TITLE,
                    MB_OK | MB_ICONWARNING);
    }
}

void SystemFiles::Open() {
    if (host.Building() || !host.Bodies())
        return;
    const char* path = chooser.ChooseToOpen(host.Window(), OPEN_TITLE);
    // Ticks and posted commands ran while the chooser was open.
    if (!path || host.Building() || !host.Bodies())
        return;
    SystemDescription d;
    SystemFileError error;
    bool read = false;
    try {
        read = ReadSystemFile(path, MAX_WINDOW_BODIES, d, error);
    } catch (const std::bad_alloc&) {
        error = SystemFileError{path, 0, "there is not enough memory to read it"};
    }
    if (!read) {
        const std::string text = "The system file was not opened:\n" + Describe(error) +
                                 "\n\nThe running system goes on as it was.";
        MessageBoxA(host.Window(), text.c_str(), OPEN_TITLE, MB_OK | MB_ICONWARNING);
        return;
    }
    if (PutInForce(d))
        host.StillRedraw();
}

bool SystemFiles::OpenAtStart(const char* commandLine) {
    openedAtStart = false;
    if (!commandLine || !*commandLine || !host.Bodies())
        return false;
    if (!OpenFileAtStart(commandLine, "The system file named at start"))
        return false;
    std::error_code ignored;
    chooser.Remember(std::filesystem::absolute(commandLine, ignored).c_str());
    return true;
}

bool SystemFiles::OpenLeftSystem(const std::string& path) {
    std::error_code missing;
    if (path.empty() || !host.Bodies() || !std::filesystem::exists(path, missing))
        return false; // the first start with the switch on, or a quit that kept nothing
    return OpenFileAtStart(path, "The system left at the last quit");
}

bool SystemFiles::OpenFileAtStart(const std::string& path, const std::string& what) {
    SystemDescription d;
    SystemFileError error;
    bool read = false;
    try {
        read = ReadSystemFile(path, MAX_WINDOW_BODIES, d, error);
    } catch (const std::bad_alloc&) {
        error = SystemFileError{path, 0, "there is not enough memory to read it"};
    }
    if (!read) {
        startFailure = what + " was not opened:\n" + Describe(error) +
                       "\n\nThe program starts with the random cluster instead.";
        return false;
    }
    if (!PutInForce(d)) {
        startFailure = "There is not enough memory to open " + path +
                       ".\n\nThe program starts with the random cluster instead.";
        return false;
    }
    openedAtStart = true;
    return true;
}

bool SystemFiles::KeepLeftSystem(const std::string& path, std::string& why) {
    if (path.empty() || host.Building() || !host.Bodies()) {
        why = "there is no system to keep";
        return false;
    }
    try {
        // The state folder is the user's alone (as the base directories want it).
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        std::error_code failed;
        if (!std::filesystem::exists(folder, failed)) {
            std::filesystem::create_directories(folder, failed);
            if (!failed)
                std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, failed);
        }
        const SystemDescription d = CaptureSystem(*host.Bodies(), host.CurrentRunSettings());
        SystemFileError error;
        if (!WriteSystemFile(path, d, error)) {
            why = error.Text();
            return false;
        }
    } catch (const std::bad_alloc&) {
        why = "there is not enough memory to keep it";
        return false;
    }
    return true;
}

std::string DefaultLeftSystemPath() {
    const std::string state = UserStateFolder();
    return state.empty() ? "" : state + "/gravity/system.gravity";
}

void SystemFiles::ReportStartFailure() {
    if (startFailure.empty())
        return;
    const std::string text = std::move(startFailure);
    startFailure.clear();
    MessageBoxA(nullptr, text.c_str(), host.Caption(), MB_OK | MB_ICONWARNING);
}

bool SystemFiles::PutInForce(const SystemDescription& d) {
    host.StopMotion();
    MassList& list = *host.Bodies();
    try {
        ApplySystem(d, list);
    } catch (const std::bad_alloc&) {
        return false; // nothing has changed
    }
    try {
        PlaceTextLines(list, host.StartHintPosition());
    } catch (const std::bad_alloc&) {
        // As after a build: without memory for a text line the file lacks, the system runs
        // without it.
    }
    host.TakeRunSettings(d.run);
    host.SystemReplaced(); // the ring of snapshots emptied too
    return true;
}
