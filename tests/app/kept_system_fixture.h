// Fixture of the tests of systems kept in files and snapshots: the real main window (as in
// AppWindowTest), keys taken through the accelerator table as Run's loop takes them, the
// system's state as text, and a folder for files.
#pragma once

#include <string>

#include "core/system_description.h"
#include "core/system_file.h"
#include "core/whole_file.h"
#include "tests/app/app_window_fixture.h"
#include "tests/scratch_folder.h"

class KeptSystemTest : public AppWindowTest {
  protected:
    // A key as the desktop delivers it, through the window's accelerator table first.
    void KeyThroughRun(int virtualKey, unsigned modifiers = 0) {
        TestKeyPress(window->hWnd, virtualKey, modifiers);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorA(window->hWnd, window->hAccel, &m))
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        TestRunUntilIdle();
    }
    // Space while paused: one tick, whole (one that outlasts a slice goes on in later slices).
    void SpaceStep() {
        KeyThroughRun(VK_SPACE);
        FinishTick();
    }
    // Everything the next pass reads, the view and the window's values, to the last bit.
    std::string State() {
        return FormatSystemText(
            CaptureSystem(*window->massList, GravityWindowTesting::CurrentRunSettings(*window)));
    }
    std::string Path(const std::string& name) { return folder.Path() + "/" + name; }
    // Writes `text` as the file `name` of the folder; returns its path.
    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = Path(name);
        std::string why;
        EXPECT_TRUE(ReplaceWholeFile(path, text, why)) << why;
        return path;
    }
    std::string ReadFile(const std::string& path) {
        SystemDescription d;
        SystemFileError error;
        EXPECT_TRUE(ReadSystemFile(path, 100000, d, error)) << error.Text();
        return FormatSystemText(d);
    }

    ScratchFolder folder;
};
