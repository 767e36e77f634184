// Floods of keys and mouse input into the real main window on the offscreen platform:
// the loop drains every flood, the window keeps running, and the view stays within the
// limits the keyboard keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "platform/testing.h"
#include "resources/gravity_resources.h"
#include "tests/app/app_window_fixture.h"

namespace {

// Keys of the view and page tables; the keys that open dialogs or message boxes (F1,
// Ctrl+N, Ctrl+Q) are left out, they wait for a person by design.
constexpr int kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP,   VK_DOWN, VK_F5,    VK_F6,
                         VK_F7,   VK_F8,    VK_HOME, VK_NEXT, VK_PRIOR, VK_SPACE};

class InputFlood : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartOffscreenApplication());
        RegisterGravityResources();
    }

    void SetUp() override {
        TestResetPlatform();
        ResetProcessState();
        win = MakeGravityWindow();
        ASSERT_TRUE(StartLikeRun(*win));
        TestRunUntilIdle();
        ASSERT_NE(win->massList, nullptr);
    }

    void TearDown() override {
        if (win && IsWindow(win->hWnd))
            DestroyWindow(win->hWnd);
        TestRunUntilIdle();
        win.reset();
        TestResetPlatform();
        ResetProcessState();
    }

    // Dispatches until nothing is left queued (with the motion paused, since a running
    // timer may always have a tick due); false if something stays queued.
    static bool DrainPaused() {
        TestRunUntilIdle();
        return TestPendingMessageCount() == 0;
    }

    // A pan key is taken while its counter has not reached the limit, so the counter
    // ends at most one step (ten with the big-step modifier) beyond it.
    void ExpectSoundView() {
        ASSERT_TRUE(IsWindow(win->hWnd));
        const float h = 10.0f * static_cast<float>(win->massList->hStep);
        const float v = 10.0f * static_cast<float>(win->massList->vStep);
        EXPECT_GE(LRCount, MIN_SHIFT - h);
        EXPECT_LE(LRCount, MAX_SHIFT + h);
        EXPECT_GE(UDCount, MIN_SHIFT - v);
        EXPECT_LE(UDCount, MAX_SHIFT + v);
        EXPECT_TRUE(std::isfinite(zCount));
        EXPECT_GE(win->massList->scale, 1.0f / 64);
        EXPECT_LE(win->massList->scale, 64.0f);
        EXPECT_FALSE(win->massList->errorFlag) << win->massList->errorText;
        EXPECT_GE(pageBase, 1);
    }

    std::unique_ptr<GravityWindow> win;
};

// While the motion runs at a 1 ms period with 10 passes a tick, thousands of keys and
// mouse moves arrive faster than frames are drawn: they are all taken, and the motion
// goes on meanwhile.
TEST_F(InputFlood, KeysAndMouseWhileRunningAreAllTakenAndTheMotionGoesOn) {
    win->timerInterval = 1;
    win->loopsPerTick = 10;
    RunCommand(*win, CMD_RESUME);
    ASSERT_EQ(win->timerRunning, 1);
    std::mt19937 gen(9);
    RECT client{};
    GetClientRect(win->hWnd, &client);
    std::uniform_int_distribution<int> x(0, client.right - 1), y(0, client.bottom - 1);
    std::uniform_int_distribution<size_t> key(0, std::size(kKeys) - 2); // no Space: it pauses
    const int64_t passesBefore = win->massList->passes;
    for (int burst = 0; burst < 10; ++burst) {
        for (int i = 0; i < 300; ++i) {
            TestKeyDown(win->hWnd, kKeys[key(gen)]);
            TestMouseMove(win->hWnd, x(gen), y(gen));
        }
        // Ticks fall due while the burst is taken (merged, never queued up), and the
        // queue never holds more than the burst still being taken.
        TestRunFor(20);
        ASSERT_LE(TestPendingMessageCount(), 1 + 2 * 300u) << "burst " << burst;
    }
    EXPECT_EQ(win->timerRunning, 1);
    EXPECT_GT(win->massList->passes, passesBefore) << "the motion stopped under the flood";
    RunCommand(*win, CMD_PAUSE);
    ASSERT_TRUE(DrainPaused()) << TestPendingMessageCount() << " left queued";
    ExpectSoundView();
}

// While paused every key redraws the scene: a flood of keys, clicks on the pause and
// resume buttons and moves over the button row all come through.
TEST_F(InputFlood, KeysAndClicksWhilePausedAreAllTaken) {
    ASSERT_EQ(win->timerRunning, 0);
    std::mt19937 gen(17);
    std::uniform_int_distribution<size_t> key(0, std::size(kKeys) - 1);
    std::uniform_int_distribution<int> rowX(0, 3 * win->buttonLeft + 2 * win->buttonWidth);
    std::uniform_int_distribution<int> rowY(0, win->barHeight);
    for (int i = 0; i < 400; ++i) {
        TestKeyDown(win->hWnd, kKeys[key(gen)]);
        const int px = rowX(gen), py = rowY(gen);
        TestMouseMove(win->hWnd, px, py);
        TestMouseDown(win->hWnd, px, py);
        TestMouseUp(win->hWnd, px, py);
    }
    TestRunUntilIdle();
    if (win->timerRunning)
        RunCommand(*win, CMD_PAUSE); // the clicks may have resumed the motion
    ASSERT_TRUE(DrainPaused()) << TestPendingMessageCount() << " left queued";
    ExpectSoundView();
    // Then one key held down far past the pan limit: every repeat arrives, the pan stops there.
    const int step = win->massList->hStep;
    ASSERT_GT(step, 0);
    const int presses = 2 * (MAX_SHIFT - MIN_SHIFT) / step + 2;
    for (int i = 0; i < presses; ++i)
        TestKeyDown(win->hWnd, VK_LEFT);
    ASSERT_TRUE(DrainPaused()) << TestPendingMessageCount() << " left queued";
    EXPECT_GE(LRCount, MAX_SHIFT) << "not every key arrived";
    EXPECT_LE(LRCount, MAX_SHIFT + step) << "the pan did not stop at its limit";
    ExpectSoundView();
}

} // namespace
