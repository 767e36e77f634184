// The tool-bar buttons under the mouse and the composition of frames: hover hints, pressed
// pictures, the status line, passes per tick and the rebuilt frame surfaces.
#include "tests/app/app_window_fixture.h"

#include "view/colours.h"
#include "view/geometry.h"

namespace {

using ButtonsTest = AppWindowTest;
using FrameTest = AppWindowTest;

constexpr const char* KEY_HELP = "pg-data ; [^][shift]<-> ; F5,F6 +- ; F7/F8 z ; Home ; <SP> "
                                 "Pause/Step ; <CR> resume ; <ctrl>'q' quit";

// Pixels of the window at the button whose left edge is `left` that differ from `picture`.
int Mismatches(HWND hwnd, HBITMAP picture, int left, int buttonWidth, int buttonHeight) {
    HDC dc = GetDC(hwnd);
    int n = 0;
    for (int y = 0; y < buttonHeight && y < 18; ++y)
        for (int x = 0; x < buttonWidth && x < 26; ++x)
            n += TestGetPixel(dc, left + x, 1 + y) != TestGetBitmapPixel(picture, x, y);
    ReleaseDC(hwnd, dc);
    return n;
}

TEST_F(ButtonsTest, HoverShowsEachButtonsHintAndLeavingTheRowRestoresTheKeyHelp) {
    TestMouseMove(window->hWnd, 20, 5);
    TestRunUntilIdle();
    EXPECT_EQ(window->pauseHot, 1);
    EXPECT_STREQ(msgStatus->text, "Pause Motion");
    TestMouseMove(window->hWnd, 45, 5);
    TestRunUntilIdle();
    EXPECT_EQ(window->pauseHot, 0);
    EXPECT_EQ(window->resumeHot, 1);
    EXPECT_STREQ(msgStatus->text, "Resume Motion");
    TestMouseMove(window->hWnd, 33, 5); // the gap: the flags stay
    TestRunUntilIdle();
    EXPECT_EQ(window->resumeHot, 1);
    TestMouseMove(window->hWnd, 45, 100);
    TestRunUntilIdle();
    EXPECT_EQ(window->resumeHot, 0);
    EXPECT_STREQ(msgStatus->text, KEY_HELP);
}

TEST_F(ButtonsTest, WhileRunningTheHoveredButtonIsNamedFromTheNextFrameOn) {
    RunCommand(*window, CMD_RESUME);
    const auto before = window->totalSteps;
    TestMouseMove(window->hWnd, 20, 5);
    TestRunUntilIdle();
    EXPECT_EQ(window->pauseHot, 1);
    ASSERT_TRUE(TestRunUntil([&] { return window->totalSteps > before; }, 2000));
    EXPECT_STREQ(msgStatus->text, "Pause Motion");
    TestMouseMove(window->hWnd, 45, 5);
    TestRunUntilIdle();
    const auto later = window->totalSteps;
    ASSERT_TRUE(TestRunUntil([&] { return window->totalSteps > later; }, 2000));
    EXPECT_STREQ(msgStatus->text, "Resume Motion");
    GravityWindowTesting::StopMotion(*window);
}

TEST_F(ButtonsTest, ClicksHitButtonsOnlyStrictlyInside) {
    struct Case {
        int x;
        int y;
        int runningBefore;
        int runningAfter;
    };
    // 6 and 33 are edges; 60 is past the resume button; y 19 is below the row. A click that
    // hit the pause button would stop a running motion, one on resume would start it.
    const Case cases[] = {
        {33, 5, 0, 0},  {33, 5, 1, 1}, {6, 5, 1, 1},  {60, 5, 0, 0}, {45, 19, 0, 0},
        {20, 19, 1, 1}, {7, 5, 1, 0},  {32, 5, 1, 0}, {34, 5, 0, 1}, {59, 5, 0, 1},
    };
    for (const Case& c : cases) {
        if (c.runningBefore)
            RunCommand(*window, CMD_RESUME);
        TestMouseDown(window->hWnd, c.x, c.y);
        TestMouseUp(window->hWnd, c.x, c.y);
        TestRunUntilIdle();
        EXPECT_EQ(window->timerRunning, c.runningAfter) << "click at " << c.x << ", " << c.y;
        GravityWindowTesting::StopMotion(*window);
    }
}

TEST_F(ButtonsTest, TheGapBetweenTheButtonsIsNeitherButton) {
    TestMouseMove(window->hWnd, 33, 5);
    TestRunUntilIdle();
    EXPECT_EQ(window->pauseHot, 0);
    EXPECT_EQ(window->resumeHot, 0);
    EXPECT_EQ(window->buttonLeft + window->buttonWidth, 33);
}

TEST_F(ButtonsTest, APressedButtonShowsItsPressedPictureUntilRelease) {
    const HWND h = window->hWnd;
    const int resumeLeft = window->buttonLeft + window->buttonWidth;
    ASSERT_GT(
        Mismatches(h, window->hResumeInvBmp, resumeLeft, window->buttonWidth, window->buttonHeight),
        0);
    EXPECT_EQ(
        Mismatches(h, window->hResumeBmp, resumeLeft, window->buttonWidth, window->buttonHeight),
        0);

    TestMouseMove(h, 45, 5);
    TestMouseDown(h, 45, 5);
    TestRunUntilIdle();
    EXPECT_EQ(
        Mismatches(h, window->hResumeInvBmp, resumeLeft, window->buttonWidth, window->buttonHeight),
        0);
    EXPECT_EQ(Mismatches(h, window->hPauseBmp, window->buttonLeft, window->buttonWidth,
                         window->buttonHeight),
              0);
    TestMouseUp(h, 45, 5);
    TestRunUntilIdle();
    EXPECT_EQ(
        Mismatches(h, window->hResumeBmp, resumeLeft, window->buttonWidth, window->buttonHeight),
        0);

    // Over neither button: both keep their normal pictures.
    GravityWindowTesting::StopMotion(*window);
    TestMouseMove(h, 45, 100);
    TestMouseDown(h, 45, 100);
    TestRunUntilIdle();
    EXPECT_EQ(
        Mismatches(h, window->hResumeBmp, resumeLeft, window->buttonWidth, window->buttonHeight),
        0);
    EXPECT_EQ(Mismatches(h, window->hPauseBmp, window->buttonLeft, window->buttonWidth,
                         window->buttonHeight),
              0);
}

TEST_F(FrameTest, StatusLineShowsStepsUnitsBodiesPageAndMethod) {
    struct Case {
        int page;
        int method;
        int64_t steps;
        const char* expected;
    };
    const Case cases[] = {
        {1, 0, 0, "T >> 0, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - Euler"},
        {1, 0, 2147483648,
         "T >> 2147483648, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - Euler"},
        {1, 0, 123456789012,
         "T >> 123456789012, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - Euler"},
        {49, 1, 12, "T >> 12, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 2, dvOpt - Heun"},
        {97, 2, 7, "T >> 7, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 3, dvOpt - Runge-Kutta"},
        {1, 3, 5, "T >> 5, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - Relativistic"},
        {1, 4, 3, "T >> 3, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - Leapfrog"},
        {1, 5, 9, "T >> 9, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - RK4"},
        {1, 6, 4, "T >> 4, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - Gauss-Radau"},
        {1, 7, 1, "T >> 1, T=86400s, 1.496e+08km/su, <Masses> 336, <page> 1, dvOpt - Euler"},
    };
    for (const Case& c : cases) {
        pageBase = c.page;
        method = c.method;
        window->totalSteps = c.steps;
        GravityWindowTesting::StillRedraw(*window);
        EXPECT_STREQ(msgDisplay->text, c.expected);
    }
}

TEST_F(FrameTest, ATickAdvancesLoopsPerTickPassesAndARepaintNone) {
    window->loopsPerTick = 5;
    const int64_t passes = window->massList->passes;
    EvTimer(window->hWnd, WM_TIMER, MOTION_TIMER_ID, 0);
    FinishTick();
    EXPECT_EQ(window->massList->passes, passes + 5);
    EXPECT_EQ(window->totalSteps, 5);
    InvalidateRect(window->hWnd, nullptr, FALSE);
    UpdateWindow(window->hWnd);
    SendMessageA(window->hWnd, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(window->totalSteps, 5);
    EXPECT_EQ(window->massList->passes, passes + 5);
}

// A long run goes past 2^31 steps and passes: a tick keeps counting both, and the status
// line shows the count as it is.
TEST_F(FrameTest, ATickCountsPastTwoToTheThirtyFirst) {
    window->loopsPerTick = 5;
    window->totalSteps = INT32_MAX - 2;
    window->massList->passes = INT32_MAX - 2;
    EvTimer(window->hWnd, WM_TIMER, MOTION_TIMER_ID, 0);
    FinishTick();
    EXPECT_EQ(window->totalSteps, int64_t{INT32_MAX} + 3);
    EXPECT_EQ(window->massList->passes, int64_t{INT32_MAX} + 3);
    EXPECT_EQ(std::string(msgDisplay->text).rfind("T >> 2147483650, ", 0), 0u) << msgDisplay->text;
}

TEST_F(FrameTest, FrameLandsBelowTheToolBar) {
    // The row just below the bar shows the frame's top row; the bar row shows the strip.
    HDC frame = window->frameDC->hDC;
    HDC dc = GetDC(window->hWnd);
    const int y = window->barHeight;
    int same = 0;
    for (int x = 100; x < 400; ++x)
        same += TestGetPixel(dc, x, y) == TestGetPixel(frame, x, 0);
    ReleaseDC(window->hWnd, dc);
    EXPECT_EQ(same, 300);
}

// The background picture starts barHeight rows down in the frame; the rows above it keep
// the backdrop. The bodies are panned beyond the scene's right edge so that the picture
// shows wherever no axis or label lies.
TEST_F(FrameTest, BackgroundStartsBarHeightDownAndTheRowsAboveKeepTheBackdrop) {
    LRCount = 30000.0f;
    GravityWindowTesting::StillRedraw(*window);
    LRCount = 0.0f;
    HDC frame = window->frameDC->hDC;
    HBITMAP picture = window->backgrounds[DEFAULT_BACKGROUND];
    const int bar = window->barHeight;
    const int right = static_cast<int>(hMargin); // past the status text and the vertical axis
    int backdropPixels = 0;
    for (int y = 0; y < bar; ++y)
        for (int x = right - 60; x < right - 10; ++x)
            backdropPixels += TestGetPixel(frame, x, y) == backdrop;
    EXPECT_EQ(backdropPixels, 50 * bar);
    int pictured = 0, shifted = 0;
    for (int y = bar + 30; y < bar + 80; ++y)
        for (int x = 10; x < 60; ++x) {
            pictured += TestGetPixel(frame, x, y) == TestGetBitmapPixel(picture, x, y - bar);
            shifted += TestGetPixel(frame, x, y) == TestGetBitmapPixel(picture, x, y);
        }
    EXPECT_EQ(pictured, 50 * 50);
    EXPECT_LT(shifted, pictured); // the picture is not uniform there, so the offset shows
}

// Switched off, the tool bar leaves its rows alone, and the frame still lands below them.
TEST_F(FrameTest, WithTheToolBarOffNeitherBarNorButtonsAreDrawnAndTheFrameStaysBelow) {
    const COLORREF marker = 0xFF00FF; // used by neither the bar nor the buttons
    HDC dc = GetDC(window->hWnd);
    HBRUSH fill = CreateSolidBrush(marker);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, static_cast<int>(width) + 1, window->barHeight + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);

    window->toolBarOn = 0;
    window->DrawAllWithoutGravityUpdate(dc);
    int untouched = 0;
    for (int y = 0; y < window->barHeight; ++y)
        for (int x = 0; x < 100; ++x) // both buttons and some bar beyond them
            untouched += TestGetPixel(dc, x, y) == marker;
    EXPECT_EQ(untouched, 100 * window->barHeight);
    int same = 0;
    for (int x = 100; x < 400; ++x)
        same += TestGetPixel(dc, x, window->barHeight) == TestGetPixel(window->frameDC->hDC, x, 0);
    EXPECT_EQ(same, 300);
    ReleaseDC(window->hWnd, dc);
}

// A settings change lays the scene out again for the new work area and makes new frame
// and background contexts: the frame context holds a bitmap of the new size, the
// background context the chosen picture, and the next frame is composed from both.
TEST_F(FrameTest, SettingsChangeRebuildsTheSurfacesForTheNewWorkArea) {
    window->workArea = RECT{0, 0, 1000, 700};
    window->GetNewMemDC();
    EXPECT_EQ(width, 1000u);
    EXPECT_EQ(height, 700u);
    EXPECT_EQ(hMargin, 750u);
    EXPECT_EQ(vMargin, 520u);
    EXPECT_EQ(hCenter, 370u);
    EXPECT_EQ(vCenter, 255u);
    EXPECT_EQ(zMargin, 750u);
    int w = 0, h = 0;
    ASSERT_TRUE(TestGetBitmapSize(aDCBitMap, &w, &h));
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 700 - window->barHeight);
    ASSERT_NE(window->frameDC, nullptr);
    ASSERT_NE(window->backDC, nullptr);
    // The frame context draws into that bitmap: its far corner is inside, one past is not.
    HDC frame = window->frameDC->hDC;
    EXPECT_NE(TestGetPixel(frame, w - 1, h - 1), CLR_INVALID);
    EXPECT_EQ(TestGetPixel(frame, w, h - 1), CLR_INVALID);

    HBITMAP picture = window->backgrounds[window->backgroundIndex];
    ASSERT_NE(picture, nullptr);
    int inBack = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            inBack += TestGetPixel(window->backDC->hDC, x, y) == TestGetBitmapPixel(picture, x, y);
    EXPECT_EQ(inBack, 50 * 50);

    // The next frame shows the picture barHeight rows down (bodies panned out of the way)
    // and reaches the window below the tool bar.
    LRCount = 30000.0f;
    GravityWindowTesting::StillRedraw(*window);
    LRCount = 0.0f;
    EXPECT_EQ(window->totalSteps, 0);
    const int bar = window->barHeight;
    HDC dc = GetDC(window->hWnd);
    int pictured = 0, shown = 0;
    for (int y = bar + 30; y < bar + 80; ++y)
        for (int x = 10; x < 60; ++x) {
            pictured += TestGetPixel(frame, x, y) == TestGetBitmapPixel(picture, x, y - bar);
            shown += TestGetPixel(dc, x, y + bar) == TestGetPixel(frame, x, y);
        }
    ReleaseDC(window->hWnd, dc);
    EXPECT_EQ(pictured, 50 * 50);
    EXPECT_EQ(shown, 50 * 50);
}

TEST_F(FrameTest, TheSettingChangeMessageRelaysOutForTheDesktopsWorkArea) {
    window->workArea = RECT{0, 0, 10, 10}; // stale: the message reads the desktop's again
    SendMessageA(window->hWnd, WM_SETTINGCHANGE, 0, 0);
    const unsigned areaWidth =
        static_cast<unsigned>(window->workArea.right - window->workArea.left);
    ASSERT_GT(areaWidth, 10u);
    EXPECT_EQ(width, areaWidth);
    EXPECT_EQ(hMargin, areaWidth * 3 / 4);
    int w = 0, h = 0;
    ASSERT_TRUE(TestGetBitmapSize(aDCBitMap, &w, &h));
    EXPECT_EQ(static_cast<unsigned>(w), areaWidth);
}

TEST_F(FrameTest, ATickArrivingWhileAMessageBoxIsOpenStillAdvancesTheMotion) {
    Key(VK_RETURN);
    ASSERT_EQ(window->timerRunning, 1);
    const int64_t before = window->totalSteps;
    TestAnswerMessageBoxes(IDOK, 400);
    window->MenuCommand(WM_COMMAND, CMD_SOLAR_SYSTEM, 0); // a box that leaves the motion running
    EXPECT_EQ(window->timerRunning, 1);
    EXPECT_GT(window->totalSteps, before); // ticks came while the box's own loop ran
}

// The window object kills its motion timer itself when it goes: on the usual close the
// window goes first, but the object may also go while its window still exists, and the
// platform keeps ticking the timers of a live window.
TEST_F(FrameTest, DestroyingTheRunningWindowKillsTheTimer) {
    for (bool windowFirst : {false, true}) {
        SCOPED_TRACE(windowFirst ? "window destroyed first" : "object destroyed first");
        if (!window) {
            window = MakeGravityWindow();
            ASSERT_TRUE(StartLikeRun(*window));
            TestRunUntilIdle();
        }
        Key(VK_RETURN);
        ASSERT_EQ(window->timerRunning, 1);
        const HWND hwnd = window->hWnd;
        if (windowFirst)
            DestroyWindow(hwnd);
        window.reset();
        EXPECT_EQ(GPtr, nullptr);
        EXPECT_EQ(lpfnTimerProc, &EvTimer);
        if (!windowFirst) {
            ASSERT_TRUE(IsWindow(hwnd));
            // Killing it again finds no timer: the destructor has killed it.
            EXPECT_FALSE(KillTimer(hwnd, MOTION_TIMER_ID));
        }
        TestRunFor(150); // a tick reaching the gone object would fault here
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
}

} // namespace
