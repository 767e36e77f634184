// Saving and opening system files in the window, and the file named at start.
#include "app/system_files.h"

#include <filesystem>
#include <new>

#include "app/run_host.h"
#include "build/presets.h"
#include "core/mass_list.h"
#include "core/system_file.h"
#include "core/system_state.h"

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
    SystemDescription d;
    SystemFileError error;
    bool read = false;
    try {
        read = ReadSystemFile(commandLine, MAX_WINDOW_BODIES, d, error);
    } catch (const std::bad_alloc&) {
        error = SystemFileError{commandLine, 0, "there is not enough memory to read it"};
    }
    if (!read) {
        startFailure = "The system file named at start was not opened:\n" + Describe(error) +
                       "\n\nThe program starts with the random cluster instead.";
        return false;
    }
    if (!PutInForce(d)) {
        startFailure = "There is not enough memory to open " + std::string(commandLine) +
                       ".\n\nThe program starts with the random cluster instead.";
        return false;
    }
    std::error_code ignored;
    chooser.Remember(std::filesystem::absolute(commandLine, ignored).c_str());
    openedAtStart = true;
    return true;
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
