// Ticks of any length run in slices: keys, commands and quitting are handled while a tick of
// a hundred million passes on 1440 bodies is under way, and every pass made is counted.
#include <chrono>
#include <functional>
#include <string>

#include "app_window_fixture.h"
#include "build/presets.h"
#include "resources/resource_ids.h"

namespace {

constexpr int HUGE_LOOP = 100000000;
constexpr int WAIT_MS = 10000; // a guard against a frozen loop, not a measure of speed

class TickSlicesTest : public AppWindowTest {
  protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        FillRandomSystem(*window->massList, 1440); // the start cluster grown to 1440 bodies
        window->massCount = StarCount;
        window->loopsPerTick = HUGE_LOOP;
        passesAtStart = window->massList->passes;
    }

    int64_t PassesMade() const { return window->massList->passes - passesAtStart; }

    // Runs the loop until a long tick has made some passes and handed the loop back.
    void RunIntoTheTick() {
        ASSERT_TRUE(TestRunUntil([&] { return PassesMade() > 0; }, WAIT_MS));
        ASSERT_TRUE(RunOf(*window).TickUnderway());
    }

    // What the program's loop does with one key: queued by the desktop, dispatched by the
    // loop with the accelerators in force, without waiting for the tick to end.
    void KeyWhileTicking(int virtualKey, unsigned modifiers, const std::function<bool()>& handled) {
        TestKeyPress(window->hWnd, virtualKey, modifiers);
        MSG msg;
        bool seen = false;
        const bool ok = TestRunUntil(
            [&] {
                while (!seen && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (!TranslateAcceleratorA(window->hWnd, window->hAccel, &msg)) {
                        TranslateMessage(&msg);
                        DispatchMessageA(&msg);
                    }
                    seen = handled();
                }
                return seen || handled();
            },
            WAIT_MS);
        EXPECT_TRUE(ok) << "key " << virtualKey << " not handled while the tick ran";
    }

    // The motion is stopped for good: no tick under way and no pass made any more.
    void ExpectStopped(const char* what) {
        EXPECT_EQ(window->timerRunning, 0) << what;
        EXPECT_FALSE(RunOf(*window).TickUnderway()) << what;
        const int64_t passes = PassesMade();
        TestRunFor(60);
        EXPECT_EQ(PassesMade(), passes) << what << ": passes went on";
        EXPECT_LT(passes, HUGE_LOOP) << what;
        EXPECT_EQ(window->totalSteps, passes) << what << ": every pass made is counted";
    }

    int64_t passesAtStart = 0;
};

TEST_F(TickSlicesTest, ViewKeysTakeEffectWhileALongTickRuns) {
    Key(VK_RETURN);
    RunIntoTheTick();
    const float scale = window->massList->scale;
    // F5 is carried out by the next frame: a tick falling due meanwhile draws the state
    // reached instead of starting another tick.
    KeyWhileTicking(VK_F5, 0, [&] { return window->massList->scale != scale; });
    EXPECT_EQ(window->massList->scale, scale / 2);
    EXPECT_TRUE(RunOf(*window).TickUnderway()) << "still the first tick";
    EXPECT_EQ(RunOf(*window).PassesWanted(), HUGE_LOOP);
    EXPECT_EQ(window->totalSteps, PassesMade());
    EXPECT_EQ(std::string(msgDisplay->text).rfind("T >> ", 0), 0u);
}

TEST_F(TickSlicesTest, EveryWayOfStoppingEndsALongTickBetweenSlices) {
    struct Case {
        const char* what;
        int key;
        unsigned modifiers;
    };
    const Case cases[] = {
        {"Pause key", VK_PAUSE, 0},      {"Space while running", VK_SPACE, 0}, {"F1", VK_F1, 0},
        {"Shift+F1", VK_F1, TEST_SHIFT}, {"Ctrl+N", 'N', TEST_CTRL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        passesAtStart = window->massList->passes;
        window->totalSteps = 0;
        if (IsWindowVisible(window->hConstDlg)) // Ctrl+N showed it in its new-system mode
            ShowWindow(window->hConstDlg, SW_HIDE);
        window->building = false;
        Key(VK_RETURN);
        ASSERT_EQ(window->timerRunning, 1);
        RunIntoTheTick();
        KeyWhileTicking(c.key, c.modifiers, [&] { return window->timerRunning == 0; });
        ExpectStopped(c.what);
    }
}

TEST_F(TickSlicesTest, PausedStateShowsThePassesMade) {
    Key(VK_RETURN);
    RunIntoTheTick();
    PostMessageA(window->hWnd, WM_COMMAND, CMD_PAUSE, 0);
    ASSERT_TRUE(TestRunUntil([&] { return window->timerRunning == 0; }, WAIT_MS));
    ExpectStopped("command 426");
    // The still frame drawn at the pause names the passes made, not a whole tick.
    const std::string expected = "T >> " + std::to_string(window->totalSteps) + ",";
    EXPECT_EQ(std::string(msgDisplay->text).rfind(expected, 0), 0u) << msgDisplay->text;
}

TEST_F(TickSlicesTest, CtrlQDestroysTheWindowWhileALongTickRuns) {
    Key(VK_RETURN);
    RunIntoTheTick();
    HWND hwnd = window->hWnd;
    KeyWhileTicking('Q', TEST_CTRL, [&] { return !IsWindow(hwnd); });
    EXPECT_FALSE(IsWindow(hwnd));
    const int64_t passes = PassesMade();
    TestRunFor(60);
    EXPECT_EQ(PassesMade(), passes) << "the tick died with the window";
}

TEST_F(TickSlicesTest, SpaceWhilePausedStepsInSlicesAndPauseEndsTheStep) {
    ASSERT_EQ(window->timerRunning, 0);
    TestKeyPress(window->hWnd, VK_SPACE);
    RunIntoTheTick();
    EXPECT_EQ(window->timerRunning, 0) << "a step does not start the motion";
    const int page = pageBase;
    KeyWhileTicking(VK_NEXT, 0, [&] { return pageBase != page; });
    EXPECT_EQ(pageBase, page + BODIES_PER_PAGE);
    EXPECT_TRUE(RunOf(*window).TickUnderway());
    KeyWhileTicking(VK_PAUSE, 0, [&] { return !RunOf(*window).TickUnderway(); });
    ExpectStopped("Pause during a step");
}

TEST_F(TickSlicesTest, LoweringTheLoopCountEndsALongTickAtTheNextSlice) {
    Key(VK_RETURN);
    RunIntoTheTick();
    window->loopsPerTick = 1; // what the constants dialog's OK does
    ASSERT_TRUE(TestRunUntil([&] { return !RunOf(*window).TickUnderway(); }, WAIT_MS));
    // From then on a tick is one pass and one frame again.
    const int64_t steps = window->totalSteps;
    EvTimer(window->hWnd, WM_TIMER, MOTION_TIMER_ID, 0);
    EXPECT_EQ(window->totalSteps, steps + 1);
    EXPECT_FALSE(RunOf(*window).TickUnderway());
}

TEST_F(TickSlicesTest, ATickMadeInSlicesIsCountedWholeAndEndsWithItsFrame) {
    window->loopsPerTick = 200;
    EvTimer(window->hWnd, WM_TIMER, MOTION_TIMER_ID, 0);
    ASSERT_TRUE(TestRunUntil([&] { return !RunOf(*window).TickUnderway(); }, WAIT_MS));
    EXPECT_EQ(PassesMade(), 200);
    EXPECT_EQ(window->totalSteps, 200);
    const std::string expected = "T >> 200,";
    EXPECT_EQ(std::string(msgDisplay->text).rfind(expected, 0), 0u) << msgDisplay->text;
    TestRunFor(40);
    EXPECT_EQ(PassesMade(), 200) << "nothing carried on after a whole tick";
}

// One Gauss-Radau pass of the 1440 bodies takes seconds (a fresh start's many steps): it runs
// in slices too, stopping between two of its steps, so keys are handled while it is under way
// and the pass, not yet made, is not counted; the pause leaves the list as it stood.
TEST_F(TickSlicesTest, KeysTakeEffectWhileOneLongGaussRadauPassRuns) {
    method = METHOD_GAUSS_RADAU;
    window->loopsPerTick = 1;
    Key(VK_RETURN);
    ASSERT_TRUE(TestRunUntil([&] { return window->massList->passUnfinished; }, WAIT_MS));
    ASSERT_EQ(PassesMade(), 0);
    const float scale = window->massList->scale;
    KeyWhileTicking(VK_F5, 0, [&] { return window->massList->scale != scale; });
    EXPECT_EQ(window->massList->scale, scale / 2);
    EXPECT_EQ(PassesMade(), 0) << "the first pass is still under way";
    EXPECT_TRUE(RunOf(*window).TickUnderway());
    KeyWhileTicking(VK_PAUSE, 0, [&] { return window->timerRunning == 0; });
    ExpectStopped("Pause during one long pass");
    EXPECT_EQ(window->massList->passDeadline, std::chrono::steady_clock::time_point::max())
        << "no deadline outside a slice";
    method = METHOD_EULER;
}

} // namespace
