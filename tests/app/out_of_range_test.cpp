// A pass that would leave a value infinite or not a number, or beyond what a system file
// holds, pauses the motion with the system as it was before that pass, and a message names the
// step and the body, whether the pass runs in the fast or the literal form, from the timer or a
// single step.
#include <cmath>
#include <string>

#include "app_window_fixture.h"
#include "build/presets.h"
#include "core/kinds.h"

namespace {

class OutOfRangeTest : public AppWindowTest {
  protected:
    // A planet beside the cluster at 173 AU a day, pulled on by a body of 9e19 a million AU
    // ahead: 173.08 AU a day after the first pass, past the speed of light (173.14) in the
    // second.
    int32_t AddRunaway() {
        window->massList->Add(new Planet(JexPoint(1e6, 5000.0, 0.0, true),
                                         JexSize(0.0, 0.0, 0.0, true), 9e19, ++StarCount, 1.0));
        const int32_t id = ++StarCount;
        window->massList->Add(new Planet(JexPoint(0.0, 5000.0, 0.0, true),
                                         JexSize(173.0, 0.0, 0.0, true), 1.0, id, 1.0));
        return id;
    }
    bool AllFinite() const {
        for (const Mass* o = window->massList->head; o; o = o->next)
            for (double v :
                 {o->pos.fx, o->pos.fy, o->pos.fz, o->vel.fx, o->vel.fy, o->vel.fz, o->mass})
                if (!std::isfinite(v))
                    return false;
        return true;
    }
    std::string Expected(int32_t id) const {
        return "step 2: body " + std::to_string(id) +
               " would leave the range of numbers; the motion is paused";
    }
};

TEST_F(OutOfRangeTest, TheRunningMotionPausesBeforeThePassAndSaysWhich) {
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "literal");
        TearDown(); // the window before goes first: the process is reset between windows
        SetUp();    // a fresh window for each form
        window->massList->fastPath = fast;
        const int32_t id = AddRunaway();
        const int64_t passes = window->massList->passes;
        Key(VK_RETURN);
        ASSERT_TRUE(TestRunUntil([&] { return !TestMessageBoxLog().empty(); }, 10000));
        EXPECT_EQ(window->timerRunning, 0);
        EXPECT_FALSE(RunOf(*window).TickUnderway());
        EXPECT_EQ(window->totalSteps, 1);
        EXPECT_EQ(window->massList->passes, passes + 1);
        EXPECT_EQ(window->massList->fastPasses, fast ? 1 : 0);
        EXPECT_TRUE(AllFinite());
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const MessageBoxRecord& box = TestMessageBoxLog()[0];
        EXPECT_EQ(box.text, Expected(id));
        EXPECT_EQ(box.caption, window->className);
        EXPECT_EQ(box.Icon(), UINT{MB_ICONWARNING});
        EXPECT_EQ(box.owner, window->hWnd);
        // The frame shows the state the list stands in: one pass made.
        EXPECT_EQ(std::string(msgDisplay->text).rfind("T >> 1,", 0), 0u) << msgDisplay->text;
        TestRunFor(60);
        EXPECT_EQ(window->massList->passes, passes + 1) << "nothing ran on";
        TearDown();
    }
}

TEST_F(OutOfRangeTest, ASingleStepIsRefusedTheSameWay) {
    const int32_t id = AddRunaway();
    Key(VK_SPACE);
    FinishTick();
    EXPECT_TRUE(TestMessageBoxLog().empty());
    EXPECT_EQ(window->totalSteps, 1);
    Key(VK_SPACE);
    FinishTick();
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    EXPECT_EQ(TestMessageBoxLog()[0].text, Expected(id));
    EXPECT_EQ(window->totalSteps, 1);
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_TRUE(AllFinite());
}

// Two bodies without radii on Gauss-Radau fall onto each other in the second pass: the
// motion pauses with the system as after the first, and the message names both bodies and
// the step the method would have needed.
TEST_F(OutOfRangeTest, AGaussRadauStepThatWouldVanishPausesTheMotionTheSameWay) {
    MassList& list = *window->massList;
    list.DeleteAll();
    StarCount = 0;
    list.Add(new Planet(JexPoint(0.0, 0.0, 0.0, true), JexSize(), 1.0, ++StarCount, 0.0));
    list.Add(new Planet(JexPoint(1.5e-3, 0.0, 0.0, true), JexSize(), 1.0, ++StarCount, 0.0));
    PlaceTextLines(list, JexPoint(320, 984, 0));
    method = METHOD_GAUSS_RADAU;
    Key(VK_RETURN);
    ASSERT_TRUE(TestRunUntil([&] { return !TestMessageBoxLog().empty(); }, 10000));
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_EQ(window->totalSteps, 1);
    EXPECT_EQ(list.passes, 1);
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    const MessageBoxRecord& box = TestMessageBoxLog()[0];
    EXPECT_TRUE(box.text.rfind("step 2: bodies 1 and 2 come so close", 0) == 0 ||
                box.text.rfind("step 2: bodies 2 and 1 come so close", 0) == 0)
        << box.text;
    EXPECT_NE(box.text.find("the Gauss-Radau step would shrink to "), std::string::npos);
    EXPECT_EQ(box.Icon(), UINT{MB_ICONWARNING});
    EXPECT_EQ(box.owner, window->hWnd);
    method = METHOD_EULER;
}

// The counts a file may bring in at their limits: a pass that would take the list's pass
// count or the step count past it is not made, the motion pauses with a message, and nothing
// wraps around.
TEST_F(OutOfRangeTest, CountsAtTheirLimitStopWithAMessageInsteadOfWrapping) {
    const std::string limit = PassCountLimitMessage();
    for (const bool steps : {false, true}) {
        SCOPED_TRACE(steps ? "step count" : "pass count");
        TearDown(); // the window before goes first: the process is reset between windows
        SetUp();
        (steps ? window->totalSteps : window->massList->passes) = MAX_PASS_COUNT;
        const int64_t passes = window->massList->passes, total = window->totalSteps;
        Key(VK_SPACE);
        FinishTick();
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        EXPECT_EQ(TestMessageBoxLog()[0].text, limit);
        EXPECT_EQ(window->massList->passes, passes);
        EXPECT_EQ(window->totalSteps, total);
        TestClearMessageBoxLog();
        Key(VK_RETURN);
        ASSERT_TRUE(TestRunUntil([&] { return !TestMessageBoxLog().empty(); }, 10000));
        EXPECT_EQ(TestMessageBoxLog()[0].text, limit);
        EXPECT_EQ(window->timerRunning, 0);
        EXPECT_EQ(window->massList->passes, passes);
        EXPECT_EQ(window->totalSteps, total);
        TearDown();
    }
}

TEST_F(OutOfRangeTest, PageDownStopsAtTheLastPageHoweverLargeTheIds) {
    StarCount = INT32_MAX;
    const int last = INT32_MAX - 47; // a page of 48 lines from here holds the largest id
    pageBase = last - 48;
    Key(VK_NEXT);
    EXPECT_EQ(pageBase, last);
    Key(VK_NEXT);
    EXPECT_EQ(pageBase, last) << "no page after the last";
    pageBase = INT32_MAX - 10;
    Key(VK_NEXT);
    EXPECT_EQ(pageBase, INT32_MAX - 10);
    Key(VK_PRIOR);
    EXPECT_EQ(pageBase, INT32_MAX - 58);
}

} // namespace
