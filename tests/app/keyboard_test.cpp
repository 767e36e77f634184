// The key table of the main window, end to end: keys delivered as the desktop delivers them.
#include "tests/app/app_window_fixture.h"

#include <functional>

#include "build/presets.h"
#include "view/geometry.h"

namespace {

using KeyboardTest = AppWindowTest;

TEST_F(KeyboardTest, PanKeysStopAtTheShiftLimits) {
    struct Case {
        int key;
        float* counter;
        float start;
        int expectedSign; // direction the counter moves, 0 = stays
    };
    const Case cases[] = {
        {VK_LEFT, &LRCount, MAX_SHIFT, 0},      {VK_LEFT, &LRCount, MAX_SHIFT - 1, +1},
        {VK_RIGHT, &LRCount, MAX_SHIFT, -1},    {VK_RIGHT, &LRCount, MIN_SHIFT, 0},
        {VK_LEFT, &LRCount, MIN_SHIFT, +1},     {VK_UP, &UDCount, MIN_SHIFT, 0},
        {VK_UP, &UDCount, MAX_SHIFT, -1},       {VK_DOWN, &UDCount, MAX_SHIFT, 0},
        {VK_DOWN, &UDCount, MIN_SHIFT + 1, +1},
    };
    for (const Case& c : cases) {
        *c.counter = c.start;
        Key(c.key); // paused: the still redraw carries the request out at once
        const float moved = *c.counter - c.start;
        SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.start);
        if (c.expectedSign == 0)
            EXPECT_EQ(moved, 0.0f);
        else
            EXPECT_GT(moved * static_cast<float>(c.expectedSign), 0.0f);
        LRCount = UDCount = 0.0f;
    }
}

// Ctrl and Shift as the desktop delivers them, held around the key. On the offscreen
// screen's 800 x 800 work area the scene is 560 x 640, so with cv 100 the list's steps are
// hStep = 560 x 20 / 100 = 112 and vStep = zStep = 640 x 30 / 100 = 192. Ctrl makes any
// step 1; Shift makes a pan step ten times the axis step and leaves the depth step at
// 2 x zStep. A modifier counts only for its own key.
TEST_F(KeyboardTest, CtrlAndShiftSetThePanAndDepthSteps) {
    ASSERT_EQ(hMargin, 560u);
    ASSERT_EQ(vMargin, 640u);
    EXPECT_EQ(window->massList->hStep, 112);
    EXPECT_EQ(window->massList->vStep, 192);
    EXPECT_EQ(window->massList->zStep, 192);
    struct Case {
        int key;
        unsigned modifiers;
        float* counter;
        float moved; // px
    };
    const Case cases[] = {
        {VK_LEFT, 0, &LRCount, 112},
        {VK_LEFT, TEST_CTRL, &LRCount, 1},
        {VK_LEFT, 0, &LRCount, 112},
        {VK_LEFT, TEST_SHIFT, &LRCount, 1120},
        {VK_LEFT, 0, &LRCount, 112},
        {VK_LEFT, TEST_CTRL | TEST_SHIFT, &LRCount, 1},
        {VK_RIGHT, 0, &LRCount, -112},
        {VK_RIGHT, TEST_CTRL, &LRCount, -1},
        {VK_RIGHT, TEST_SHIFT, &LRCount, -1120},
        {VK_UP, 0, &UDCount, -192},
        {VK_UP, TEST_CTRL, &UDCount, -1},
        {VK_UP, TEST_SHIFT, &UDCount, -1920},
        {VK_DOWN, 0, &UDCount, 192},
        {VK_DOWN, TEST_CTRL, &UDCount, 1},
        {VK_DOWN, TEST_SHIFT, &UDCount, 1920},
        {VK_F7, 0, &zCount, 384},
        {VK_F7, TEST_CTRL, &zCount, 1},
        {VK_F7, TEST_SHIFT, &zCount, 384},
        {VK_F8, 0, &zCount, -384},
        {VK_F8, TEST_CTRL, &zCount, -1},
        {VK_F8, TEST_SHIFT, &zCount, -384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
        const float before = *c.counter;
        Key(c.key, c.modifiers); // paused: the still redraw carries the request out at once
        EXPECT_EQ(*c.counter - before, c.moved);
        EXPECT_FALSE(window->massList->fineStep);
        EXPECT_FALSE(window->massList->bigStep);
    }
}

// While the motion runs a key only records its request and modifiers; the next frame
// carries the request out with the modifiers of the last key pressed before it.
TEST_F(KeyboardTest, TheNextFrameTakesTheModifiersOfTheLastKey) {
    struct Case {
        unsigned first, second; // modifiers of two Left presses before one frame
        float moved;            // px
    };
    const Case cases[] = {{TEST_SHIFT, 0, 112},
                          {0, TEST_SHIFT, 1120},
                          {TEST_CTRL, 0, 112},
                          {TEST_SHIFT, TEST_CTRL, 1}};
    window->timerInterval = 1000000; // ms: no tick comes during the test
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "modifiers " << c.first << " then " << c.second);
        Key(VK_RETURN);
        ASSERT_EQ(window->timerRunning, 1);
        const float before = LRCount;
        Key(VK_LEFT, c.first);
        Key(VK_LEFT, c.second);
        EXPECT_EQ(LRCount, before); // running: no still redraw
        HDC dc = GetDC(window->hWnd);
        window->DrawAllWithoutGravityUpdate(dc);
        ReleaseDC(window->hWnd, dc);
        EXPECT_EQ(LRCount - before, c.moved);
        GravityWindowTesting::StopMotion(*window);
    }
}

TEST_F(KeyboardTest, ViewKeysRequestScaleDepthAndReset) {
    const float scale = window->massList->scale;
    Key(VK_F5);
    EXPECT_FLOAT_EQ(window->massList->scale, scale / 2);
    Key(VK_F6);
    Key(VK_F6);
    EXPECT_FLOAT_EQ(window->massList->scale, scale * 2);
    const float depth = zCount;
    Key(VK_F7);
    EXPECT_GT(zCount, depth);
    Key(VK_F8);
    Key(VK_F8);
    EXPECT_LT(zCount, depth);
    pageBase = 49;
    Key(VK_HOME);
    EXPECT_EQ(pageBase, 1);
    EXPECT_FLOAT_EQ(window->massList->scale, 1.0f);
    EXPECT_EQ(zCount, 0.0f);
}

TEST_F(KeyboardTest, PageKeysWalkThePagesOfAHundredBodies) {
    window->massList->DeleteAll();
    StarCount = 0;
    FillRandomSystem(*window->massList, 100);
    ASSERT_EQ(StarCount, 100);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        Key(VK_NEXT);
        seen.push_back(pageBase);
    }
    for (int i = 0; i < 3; ++i) {
        Key(VK_PRIOR);
        seen.push_back(pageBase);
    }
    EXPECT_EQ(seen, (std::vector<int>{49, 97, 97, 49, 1, 1}));
}

TEST_F(KeyboardTest, SpaceStepsOneTickWhilePausedAndPausesWhileRunning) {
    window->loopsPerTick = 3;
    const int64_t passes = window->massList->passes;
    Key(VK_SPACE);
    FinishTick();
    EXPECT_EQ(window->massList->passes, passes + 3);
    EXPECT_EQ(window->totalSteps, 3);
    EXPECT_EQ(window->timerRunning, 0);

    Key(VK_RETURN);
    ASSERT_EQ(window->timerRunning, 1);
    Key(VK_SPACE);
    EXPECT_EQ(window->timerRunning, 0);
    const int64_t steps = window->totalSteps;
    TestRunFor(200); // a killed timer ticks no more
    EXPECT_EQ(window->totalSteps, steps);
}

TEST_F(KeyboardTest, SpaceIsRefusedWhileBuildingOrEmpty) {
    const int64_t passes = window->massList->passes;
    window->building = true;
    Key(VK_SPACE);
    EXPECT_EQ(window->massList->passes, passes);
    window->building = false;
    window->massList->DeleteAll();
    Key(VK_SPACE);
    Key(VK_RETURN);
    EXPECT_EQ(window->massList->passes, passes);
    EXPECT_EQ(window->totalSteps, 0);
    EXPECT_EQ(window->timerRunning, 0);
}

TEST_F(KeyboardTest, EnterResumesOnceAndTheTimerAdvancesTheMotion) {
    Key(VK_RETURN);
    EXPECT_EQ(window->timerRunning, 1);
    Key(VK_RETURN); // already running: nothing
    EXPECT_EQ(window->timerRunning, 1);
    ASSERT_TRUE(TestRunUntil([&] { return window->totalSteps >= 2; }, 3000));
    // One pass per tick: the passes and the step count go together.
    EXPECT_EQ(window->totalSteps, window->massList->passes);
}

TEST_F(KeyboardTest, CtrlNOpensTheConstantsDialogForANewSystem) {
    Key('N'); // without Ctrl: nothing
    EXPECT_FALSE(IsWindowVisible(window->hConstDlg));
    Key(VK_RETURN);
    Key('N', TEST_CTRL);
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_TRUE(IsWindowVisible(window->hConstDlg));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window->hConstDlg, 31)));
    EXPECT_FALSE(window->massList->fineStep);
}

TEST_F(KeyboardTest, F1AndShiftF1StopTheMotionAndShowTheirMessages) {
    struct Case {
        unsigned modifiers;
        const char* opening;
    };
    const Case cases[] = {{0, "100 pixels = 1 su\n"},
                          {TEST_SHIFT, "For information about Jex Gravity email to:"}};
    for (const Case& c : cases) {
        TestClearMessageBoxLog();
        Key(VK_RETURN);
        ASSERT_EQ(window->timerRunning, 1);
        Key(VK_F1, c.modifiers);
        EXPECT_EQ(window->timerRunning, 0);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const std::string& text = TestMessageBoxLog()[0].text;
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text;
        EXPECT_EQ(TestMessageBoxLog()[0].caption, "Jex_GravityObj");
    }
    TestRunFor(150); // closing the box does not resume
    EXPECT_EQ(window->timerRunning, 0);
}

TEST_F(KeyboardTest, QWithoutCtrlKeepsTheWindowAndCtrlQDestroysIt) {
    Key('Q');
    EXPECT_TRUE(IsWindow(window->hWnd));
    Key('Q', TEST_CTRL);
    EXPECT_FALSE(IsWindow(window->hWnd));
}

} // namespace
