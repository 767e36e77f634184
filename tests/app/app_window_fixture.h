// Fixture of the main window's tests: the real GravityWindow, started as Run starts it
// (without entering its loop) on the offscreen platform, so a test can feed it input
// and pump the platform's queue itself.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/gravity_window.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "framework/jex_winobject.h"
#include "platform/testing.h"
#include "resources/gravity_resources.h"
#include "resources/resource_ids.h"
#include "tests/app/gravity_window_testing.h"
#include "view/colours.h"
#include "view/geometry.h"

// Run's start-up steps in Run's order, up to the loop; false when the window was not made.
inline bool StartLikeRun(GravityWindow& w) {
    if (w.errorCode != 0)
        return false;
    if (!w.hPrevInstance)
        w.InitApplication();
    w.GetSysParamInfo();
    w.InitInstance();
    w.InitMainWindow();
    if (!w.hWnd)
        return false;
    w.InitOFileDlgStruct();
    w.InitSpecial();
    return true;
}

// The main window as WinMain makes it, with the command line `commandLine`.
inline std::unique_ptr<GravityWindow> MakeGravityWindow(const char* commandLine = "") {
    return std::make_unique<GravityWindow>("Jex_Gravity", GetModuleHandleA(nullptr), nullptr,
                                           commandLine, "Jex_GravityObj", SW_SHOWDEFAULT, 100, 101);
}

// One tick on a context of the window, as Space while paused makes it: the passes of a slice
// (the whole tick when it fits in one) and their frame.
inline void SingleStep(GravityWindow& w) {
    HDC dc = GetDC(w.hWnd);
    w.DrawAlleMemDcCopy(dc);
    ReleaseDC(w.hWnd, dc);
}

// The frame of the current state and the tool bar on a context of the window.
inline void DrawCurrentFrame(GravityWindow& w) {
    HDC dc = GetDC(w.hWnd);
    w.DrawAllWithoutGravityUpdate(dc);
    ReleaseDC(w.hWnd, dc);
}

// A command of the menu, the accelerator or the buttons, handled at once as the loop hands it
// to the window.
inline void RunCommand(GravityWindow& w, int command) {
    w.MenuCommand(WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Puts the process-wide values of every layer back to their values at load, so every test
// starts like a fresh run. Only between windows: no window object may be alive.
inline void ResetProcessState() {
    ResetUnitsToLoadValues();
    ResetSystemStateToLoadValues();
    ResetGravitySettingToLoadValues();
    ResetGeometryToLoadValues();
    ResetColoursToLoadValues();
    ResetFrameworkToLoadValues();
    ResetAppToLoadValues();
}

class AppWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartOffscreenApplication());
        RegisterGravityResources();
    }

    void SetUp() override {
        TestResetPlatform();
        ResetProcessState();
        window = MakeGravityWindow();
        ASSERT_TRUE(StartLikeRun(*window));
        TestRunUntilIdle();
        TestClearMessageBoxLog();
    }

    void TearDown() override {
        if (window && IsWindow(window->hWnd))
            DestroyWindow(window->hWnd);
        window.reset();
        TestResetPlatform();
    }

    // A key as the desktop delivers it, dispatched at once.
    void Key(int virtualKey, unsigned modifiers = 0) {
        TestKeyPress(window->hWnd, virtualKey, modifiers);
        TestRunUntilIdle();
    }

    // Runs the loop until the tick under way, if any, is whole: a tick whose passes take
    // longer than a slice goes on in later slices.
    void FinishTick() {
        EXPECT_TRUE(TestRunUntil([&] { return !RunOf(*window).TickUnderway(); }, 10000));
    }

    // Pixels of the window's client area equal to `colour` inside [x0, x1) x [y0, y1).
    int CountWindowPixels(COLORREF colour, int x0, int y0, int x1, int y1) {
        HDC dc = GetDC(window->hWnd);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += TestGetPixel(dc, x, y) == colour;
        ReleaseDC(window->hWnd, dc);
        return n;
    }

    std::unique_ptr<GravityWindow> window;
};
