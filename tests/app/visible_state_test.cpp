// The run state and the choices in force show: a "paused" badge on every still frame and none
// on a running one, check marks on the dvOpt method and the View layout in force, and a
// layout chosen while paused drawn at once.
#include <gtest/gtest.h>

#include <string>

#include "core/mass_list.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "tests/app/dialogs_fixture.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/scene.h"

namespace {

class VisibleStateTest : public DialogsTest {
  protected:
    void Command(WORD id) {
        PostMessageA(window->hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        TestRunUntilIdle();
    }

    // Rows of the badge's right border shown in the window: the run of panel-pen pixels up
    // the scene's last column but one from its bottom edge (the badge is that high; a frame
    // without it has the background picture there).
    int BadgeBorderRows() {
        HDC dc = GetDC(window->hWnd);
        const int x = static_cast<int>(hMargin) - 1;
        int rows = 0;
        for (int y = static_cast<int>(vMargin) - 1; y >= 0; --y, ++rows)
            if (TestGetPixel(dc, x, y + window->barHeight) != shade[PANEL_PEN])
                break;
        ReleaseDC(window->hWnd, dc);
        return rows;
    }

    // The label font's height, which sets the badge's.
    int LabelHeight() {
        HDC dc = GetDC(window->hWnd);
        HFONT font = MakeLabelFont();
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32A(dc, "paused", 6, &size);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(window->hWnd, dc);
        return static_cast<int>(size.cy);
    }

    // Pixels of the text colour inside the badge's place.
    int BadgeInk() {
        return CountWindowPixels(forecolor, static_cast<int>(hMargin) - 60,
                                 static_cast<int>(vMargin) - LabelHeight() - 6 + window->barHeight,
                                 static_cast<int>(hMargin),
                                 static_cast<int>(vMargin) + window->barHeight);
    }

    void ExpectBadge(bool shown, const char* when) {
        SCOPED_TRACE(when);
        if (shown) {
            EXPECT_EQ(BadgeBorderRows(), LabelHeight() + 6); // text and 3 px above and below
            EXPECT_GT(BadgeInk(), 30);                       // "paused" is written in it
        } else {
            EXPECT_LT(BadgeBorderRows(), 4);
        }
    }
};

TEST_F(VisibleStateTest, StillFramesCarryThePausedBadgeAndRunningOnesDoNot) {
    // The bodies far off to the left, so that no glyph lies where the badge goes.
    LRCount = -30000.0f;
    window->timerInterval = 100000; // no tick comes while the test looks
    GravityWindowTesting::StillRedraw(*window);
    ExpectBadge(true, "paused at start");

    Command(CMD_RESUME);
    ASSERT_EQ(window->timerRunning, 1);
    ExpectBadge(false, "at once after Resume, before any tick");

    Command(CMD_PAUSE);
    ASSERT_EQ(window->timerRunning, 0);
    ExpectBadge(true, "at once after Pause");

    Key(VK_RETURN);
    ExpectBadge(false, "after Enter");
    Key(VK_SPACE); // pauses
    ExpectBadge(true, "after Space paused the motion");
    Key(VK_SPACE); // one step, paused
    ExpectBadge(true, "after a single step");
    Key(VK_F5);
    ExpectBadge(true, "after a key's still redraw");
    LRCount = 0.0f;
}

TEST_F(VisibleStateTest, TheMethodInForceIsChecked) {
    TestAnswerMessageBoxes(IDOK); // the notes of Runge-Kutta and Relativistic
    const int methods[] = {CMD_EULER,        CMD_HEUN,     CMD_RUNGE_KUTTA,
                           CMD_RELATIVISTIC, CMD_LEAPFROG, CMD_RK4};
    auto expectChecked = [&](int checked, const std::string& when) {
        SCOPED_TRACE(when);
        for (int command : methods)
            EXPECT_EQ(TestMenuItemChecked(window->hWnd, command), command == checked ? 1 : 0)
                << "item " << command;
    };
    expectChecked(CMD_EULER, "at start");
    for (int command : {CMD_RK4, CMD_HEUN, CMD_RELATIVISTIC, CMD_LEAPFROG, CMD_RUNGE_KUTTA,
                        CMD_EULER, CMD_HEUN}) {
        Command(static_cast<WORD>(command));
        expectChecked(command, "after command " + std::to_string(command));
    }
    // A method put in force from elsewhere (a system file, a rewound snapshot) is checked once
    // the system is replaced or rewound.
    method = METHOD_RK4;
    GravityWindowTesting::SystemReplaced(*window);
    expectChecked(CMD_RK4, "after a system replaced with RK4 in force");
}

TEST_F(VisibleStateTest, TheLayoutInForceIsCheckedAndDrawnAtOnceWhilePaused) {
    auto expectLayout = [&](int lowRes, int hiRes, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_LOWRES), lowRes);
        EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_HIRES), hiRes);
    };
    expectLayout(0, 0, "the start-up layout is neither");
    struct Case {
        WORD command;
        int lowRes, hiRes;
    } cases[] = {{CMD_LOWRES, 1, 0}, {CMD_HIRES, 0, 1}, {CMD_HIRES, 0, 1}, {CMD_LOWRES, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MarkClientArea(RGB(255, 0, 255));
        Command(c.command);
        expectLayout(c.lowRes, c.hiRes, "after the command");
        // Drawn at once: the marker is gone and the scale strip's panel lies below the scene
        // of the new layout.
        EXPECT_NE(ClientPixel(200, window->barHeight + 200), RGB(255, 0, 255));
        EXPECT_EQ(ClientPixel(static_cast<int>(hMargin) / 3,
                              window->barHeight + static_cast<int>(vMargin) + 6),
                  shade[PANEL_PEN]);
    }
    // A client size lays the area out by another rule: neither is in force.
    GravityWindowTesting::FitLayoutToClient(*window, 1000, 600);
    expectLayout(0, 0, "after a client size's layout");
    Command(CMD_HIRES);
    expectLayout(0, 1, "HiRes again");

    // While running the layout waits for the next tick, as designed.
    window->timerInterval = 100000;
    Command(CMD_RESUME);
    MarkClientArea(RGB(255, 0, 255));
    Command(CMD_LOWRES);
    expectLayout(1, 0, "LowRes while running");
    EXPECT_EQ(ClientPixel(200, window->barHeight + 200), RGB(255, 0, 255));
    Command(CMD_PAUSE);
}

} // namespace
