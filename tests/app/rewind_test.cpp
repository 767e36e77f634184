// Rewind and resume in the window: Backspace and Shift+Backspace step through the snapshots,
// paused, with the step count shown; Enter goes on from the snapshot shown exactly as the run
// first went; a new system or an opened file empties the ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "tests/app/kept_system_fixture.h"

namespace {

class RewindTest : public KeptSystemTest {
  protected:
    int64_t Steps() const { return window->totalSteps; }
    std::string StatusLine() {
        DrawCurrentFrame(*window);
        return window->strings[SLOT_STATUS];
    }
    int LiveBodies() {
        int n = 0;
        for (const Mass* m = window->massList->head; m; m = m->next)
            n += !m->IsTextLine() && !m->condemned;
        return n;
    }
};

TEST_F(RewindTest, BackspaceStepsBackPausedAndShiftBackspaceForwardAgain) {
    window->loopsPerTick = 2;
    std::vector<std::string> states{State()}; // states[i]: after i ticks
    for (int i = 0; i < 5; ++i) {
        SpaceStep();
        states.push_back(State());
    }
    ASSERT_EQ(Steps(), 10);
    struct Key {
        unsigned modifiers;
        int ticks; // where the window is afterwards
    } keys[] = {{0, 4}, {0, 3}, {TEST_SHIFT, 4}, {TEST_SHIFT, 5}, {TEST_SHIFT, 5}, {0, 4},
                {0, 3}, {0, 2}, {0, 1},          {0, 0},          {0, 0},          {TEST_SHIFT, 1}};
    for (const Key& k : keys) {
        SCOPED_TRACE((k.modifiers ? "Shift+Backspace to tick " : "Backspace to tick ") +
                     std::to_string(k.ticks));
        KeyThroughRun(VK_BACK, k.modifiers);
        EXPECT_EQ(Steps(), 2 * k.ticks);
        EXPECT_EQ(State(), states[static_cast<size_t>(k.ticks)]);
        EXPECT_EQ(StatusLine().rfind("T >> " + std::to_string(2 * k.ticks) + ",", 0), 0u);
        EXPECT_EQ(window->timerRunning, 0);
    }
    // Running, Backspace pauses and goes back from where the motion was.
    window->timerInterval = 10;
    KeyThroughRun(VK_RETURN);
    ASSERT_TRUE(TestRunUntil([&] { return Steps() >= 12; }, 5000));
    KeyThroughRun(VK_BACK);
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_LT(Steps(), window->massList->passes + 1);
    EXPECT_GE(Steps(), 10);
}

// Two stars on a collision course: after they merged, Backspace shows them apart again, and
// Enter replays the merge exactly as it first went.
TEST_F(RewindTest, AfterTwoStarsMergedBackspaceShowsThemApartAndEnterReplaysTheMerge) {
    const std::string path =
        WriteFile("collision.gravity", "# format = 1\n# units = planetary\n"
                                       "kind,id,mass,radius,x,y,z,vx,vy,vz\n"
                                       "star,1,1000,3000000,-0.05,0,0,0.001,0,0\n"
                                       "star,2,900,3000000,0.05,0.001,0,-0.001,0,0\n");
    TestChooseFile(path);
    KeyThroughRun('O', TEST_CTRL);
    ASSERT_TRUE(TestMessageBoxLog().empty());
    ASSERT_EQ(LiveBodies(), 2);
    window->timerInterval = 5; // for the replay below; it is part of the state compared
    std::vector<std::string> states{State()};
    int mergedAt = -1;
    for (int tick = 1; tick <= 60; ++tick) {
        SpaceStep();
        states.push_back(State());
        if (mergedAt < 0 && LiveBodies() == 1)
            mergedAt = tick;
    }
    ASSERT_GT(mergedAt, 5) << "the stars must meet within the run, not at once: " << mergedAt;
    ASSERT_LT(mergedAt, 50);
    const std::string merged = State();

    while (LiveBodies() == 1)
        KeyThroughRun(VK_BACK);
    EXPECT_EQ(Steps(), mergedAt - 1);
    EXPECT_EQ(LiveBodies(), 2);
    EXPECT_EQ(window->massList->count, 4) << "both stars and the two text lines";

    KeyThroughRun(VK_RETURN);
    ASSERT_TRUE(TestRunUntil([&] { return Steps() >= mergedAt + 5; }, 5000));
    RunCommand(*window, CMD_PAUSE);
    ASSERT_LE(Steps(), 60);
    EXPECT_EQ(State(), states[static_cast<size_t>(Steps())]);
    EXPECT_EQ(LiveBodies(), 1);
    for (int64_t tick = Steps(); tick < 60; ++tick)
        SpaceStep();
    EXPECT_EQ(State(), merged);
}

TEST_F(RewindTest, ANewSystemOrAnOpenedFileEmptiesTheRing) {
    SpaceStep();
    SpaceStep();
    ASSERT_EQ(RunOf(*window).Rewind().Ring().Count(), 3u) << "the start and two ticks";
    const std::string path = Path("kept.gravity");
    TestChooseFile(path);
    KeyThroughRun('S', TEST_CTRL);
    TestChooseFile(path);
    KeyThroughRun('O', TEST_CTRL);
    EXPECT_EQ(RunOf(*window).Rewind().Ring().Count(), 0u);
    const std::string opened = State();
    KeyThroughRun(VK_BACK);
    EXPECT_EQ(State(), opened) << "nothing before the file";

    SpaceStep();
    ASSERT_EQ(RunOf(*window).Rewind().Ring().Count(), 2u);
    window->massCount = 0;
    window->BuildSystem();
    EXPECT_EQ(RunOf(*window).Rewind().Ring().Count(), 0u);
    const std::string built = State();
    KeyThroughRun(VK_BACK);
    EXPECT_EQ(State(), built);
}

} // namespace
