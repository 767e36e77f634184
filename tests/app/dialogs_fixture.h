// Test fixture for the menu commands, the two dialogs and the builds: the real main
// window started offscreen without its loop, and a script that works a modal dialog
// from inside its own modal loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/gravity_window.h"
#include "platform/api.h"
#include "tests/app/app_window_fixture.h"

class Mass;

// The main window's fixture (started like Run, without its loop; every message box is
// answered OK at once), with a guard that finishes a mass maker a test left open and
// helpers for the dialogs' controls.
class DialogsTest : public AppWindowTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Text of a dialog's control.
    static std::string ItemText(HWND dialog, int id);
    static bool ItemEnabled(HWND dialog, int id);
    // Fills the client area below the tool bar with `color`, and reads it back.
    void MarkClientArea(COLORREF color);
    COLORREF ClientPixel(int x, int y);
    // Bodies of the list (text lines left out), newest first.
    std::vector<Mass*> Bodies();
    // Types `text` into the dialog's field and moves the focus to `next`, then dispatches.
    static void TypeAndLeave(HWND dialog, int id, const std::string& text, int next);
};

// Works modal dialogs step by step: each step runs on a tick of a helper timer while a
// modal loop is open, and receives the dialog on top (null ticks are skipped until a
// dialog opens). When the steps run out while a mass maker is still open, it is
// finished (result 2) and the script records that it had to.
class ModalScript {
  public:
    using Step = std::function<void(HWND dialog)>;
    // Replaces the steps; starts the helper timer on `owner` unless it runs already.
    static void Start(HWND owner, std::vector<Step> steps);
    static void Stop();
    static size_t Remaining();
    static bool ForcedFinish(); // a mass maker had to be finished for the test
};
