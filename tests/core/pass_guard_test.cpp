// A pass that would leave a value infinite or not a number, or a place or velocity beyond what
// a system file holds, is undone: the system stands bit for bit as before it, the pass is not
// counted, and the body is named, in the fast and the literal form alike, for every method.
#include <cmath>
#include <functional>
#include <string>

#include "build/presets.h"
#include "core/fast_pass.h"
#include "core/system_description.h"
#include "core/system_file.h"
#include "core_fixture.h"

namespace {

constexpr double kHuge = 1.7e308; // near the largest double

// Everything the next pass reads, to the bit, and the positions being built.
std::string StateText(const MassList& list) {
    std::string text = FormatSystemText(CaptureSystem(list, RunSettings{}));
    char line[128];
    for (const Mass* o = list.head; o; o = o->next) {
        std::snprintf(line, sizeof line, "next %a %a %a\n", o->nextPos.fx, o->nextPos.fy,
                      o->nextPos.fz);
        text += line;
    }
    return text + "count " + std::to_string(list.count) + "\n";
}

bool AllFinite(const MassList& list) {
    for (const Mass* o = list.head; o; o = o->next)
        for (double v : {o->pos.fx, o->pos.fy, o->pos.fz, o->nextPos.fx, o->nextPos.fy,
                         o->nextPos.fz, o->prevPos.fx, o->prevPos.fy, o->prevPos.fz, o->vel.fx,
                         o->vel.fy, o->vel.fz, o->mass, o->size})
            if (!std::isfinite(v))
                return false;
    return true;
}

struct Case {
    const char* what;
    double g;                             // G of the run
    std::function<void(MassList&)> build; // the bodies
    int64_t refusedPass;                  // the first pass that is undone
    int32_t body;                         // and the body it names
    // The body Leapfrog and RK4 name: they move every body from the accelerations taken
    // after the collision walk, so a merge's infinite mass reaches the others first.
    int32_t stagedBody;
};

const Case kCases[] = {
    {"two bodies of 1.7e308 merge to an infinite mass", 0.0,
     [](MassList& l) {
         // 10 units apart, then 0.1 after one pass: touching (radii 4e7 km each).
         l.Add(MakePlanet(0, 0, 0, kHuge, 4e7, 0, 0, 0, 1));
         l.Add(MakePlanet(10, 0, 0, kHuge, 4e7, -9.9, 0, 0, 2));
         l.Add(MakePlanet(500, 500, 0, 1.0, 1.0, 0, 0, 0, 3));
     },
     2, 1, 3},
    {"a body pulled on passes the speed of light", 8.88712e-10,
     [](MassList& l) {
         // At 173 units per time unit, pulled on by a body of 9e19 a million units ahead
         // (0.08 units per time unit each pass, whatever the method): 173.08, then 173.16,
         // past the speed of light of these units, 173.145.
         l.Add(MakePlanet(1e6, 0, 0, 9e19, 1.0, 0, 0, 0, 1));
         l.Add(MakePlanet(0, 0, 0, 1.0, 1.0, 173.0, 0, 0, 2));
     },
     2, 2, 2},
    {"a G of 1.7e308 makes an infinite attraction", kHuge,
     [](MassList& l) {
         l.Add(MakePlanet(0, 0, 0, 2.0, 1.0, 0, 0, 0, 1));
         l.Add(MakePlanet(1, 0, 0, 2.0, 1.0, 0, 0, 0, 2));
     },
     1, 2, 2},
    {"bodies of the smallest radii a hair apart pull without bound", 8.88712e-10,
     [](MassList& l) {
         // 1e-160 units apart: far from touching, and the square of the distance, 1e-320,
         // is so small that G * m over it is past the largest double.
         l.Add(MakePlanet(0, 0, 0, 1.0, 1e-300, 0, 0, 0, 1));
         l.Add(MakePlanet(1e-160, 0, 0, 1.0, 1e-300, 0, 0, 0, 2));
     },
     1, 2, 2},
    {"a merge in flight and a removal are undone with the pass", 0.0,
     [](MassList& l) {
         // Body 2 is absorbed by 1 in pass 1 and removed at the start of pass 2, the pass
         // in which bodies 3 and 4 of 1.7e308 merge to an infinite mass.
         l.Add(MakePlanet(0, 0, 0, 3.0, 1e7, 0, 0, 0, 1));
         l.Add(MakePlanet(0.01, 0, 0, 1.0, 1e7, 1, 0, 0, 2));
         l.Add(MakePlanet(1000, 0, 0, kHuge, 4e7, 0, 0, 0, 3));
         l.Add(MakePlanet(1010, 0, 0, kHuge, 4e7, -9.9, 0, 0, 4));
     },
     2, 3, 3},
};

class PassGuardTest : public CoreTest, public ::testing::WithParamInterface<int> {};

TEST_P(PassGuardTest, APassLeavingTheRangeOfNumbersIsUndoneFastAndLiteral) {
    for (const Case& c : kCases) {
        for (const bool fast : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fast ? ", fast" : ", literal"));
            method = GetParam();
            G = c.g;
            MassList list;
            list.fastPath = fast;
            c.build(list);
            int64_t refusedAt = 0;
            std::string before;
            for (int64_t pass = 1; pass <= 4 && !refusedAt; ++pass) {
                before = StateText(list);
                list.UpdateAll();
                if (list.passRefused)
                    refusedAt = pass;
                else
                    ASSERT_TRUE(AllFinite(list)) << "pass " << pass << " kept a value not finite";
            }
            const int32_t body = IsStagedMethod(method) ? c.stagedBody : c.body;
            ASSERT_EQ(refusedAt, c.refusedPass);
            EXPECT_EQ(list.refusedBody, body);
            EXPECT_EQ(StateText(list), before) << "the system changed with the undone pass";
            EXPECT_EQ(list.passes, c.refusedPass - 1);
            EXPECT_EQ(list.fastPasses, fast ? c.refusedPass - 1 : 0)
                << "the passes that stood ran in the form asked for";
            EXPECT_TRUE(AllFinite(list));
            // The same pass again is refused again, the same way.
            list.UpdateAll();
            EXPECT_TRUE(list.passRefused);
            EXPECT_EQ(list.refusedBody, body);
            EXPECT_EQ(StateText(list), before);
            // A list the pass can run with again runs on: the guard's verdict is per pass.
            // (Apart, too: a distance whose cube is below the smallest double gives 0 / 0.)
            G = 0.0;
            double x = 0.0;
            for (Mass* o = list.head; o; o = o->next) {
                o->pos = o->prevPos = o->nextPos = JexPoint(x += 1000.0, 0.0, 0.0, true);
                o->vel = JexPoint(0.0, 0.0, 0.0, true);
                o->mass = 1.0;
            }
            list.UpdateAll();
            EXPECT_FALSE(list.passRefused);
            EXPECT_EQ(list.passes, c.refusedPass);
        }
    }
}

// A list whose pass count is at its limit makes no pass, in either form: the count never
// wraps around.
TEST_P(PassGuardTest, NoPassIsMadeOnceThePassCountIsAtItsLimit) {
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "literal");
        method = GetParam();
        MassList list;
        list.fastPath = fast;
        list.Add(MakePlanet(0, 0, 0, 1.0, 1.0, 0, 0, 0, 1));
        list.Add(MakePlanet(1, 0, 0, 1.0, 1.0, 0.01, 0, 0, 2));
        list.passes = MAX_PASS_COUNT - 1;
        list.UpdateAll();
        ASSERT_FALSE(list.passRefused);
        EXPECT_EQ(list.passes, MAX_PASS_COUNT);
        const std::string before = StateText(list);
        for (int literal = 0; literal < 2; ++literal) {
            if (literal)
                list.UpdateAllLiteral();
            else
                list.UpdateAll();
            EXPECT_TRUE(list.passRefused);
            EXPECT_EQ(list.refusedBody, 0) << "no body to name";
            EXPECT_EQ(list.passes, MAX_PASS_COUNT);
            EXPECT_EQ(StateText(list), before);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, PassGuardTest,
                         ::testing::Values(METHOD_EULER, METHOD_HEUN, METHOD_RUNGE_KUTTA,
                                           METHOD_RELATIVISTIC, METHOD_LEAPFROG, METHOD_RK4,
                                           METHOD_GAUSS_RADAU));

TEST_F(CoreTest, TheReferencePassIsGuardedToo) {
    MassList list;
    // Pulled on past the speed of light in the second pass.
    list.Add(MakePlanet(1e6, 0, 0, 9e19, 1.0, 0, 0, 0, 8));
    list.Add(MakePlanet(0, 0, 0, 1.0, 1.0, 173.0, 0, 0, 7));
    list.UpdateAllLiteral();
    ASSERT_FALSE(list.passRefused);
    const std::string before = StateText(list);
    list.UpdateAllLiteral();
    EXPECT_TRUE(list.passRefused);
    EXPECT_EQ(list.refusedBody, 7);
    EXPECT_EQ(StateText(list), before);
}

// A list large enough that the guard copies and checks it on the fast pass's threads: the
// first body in list order is named, and the undo is exact, also when the order changed
// behind the list's back since the last pass.
TEST_F(CoreTest, ALargeListIsCheckedAndUndoneOnTheFastPassThreads) {
    ApplyStartupPlanetaryUnits();
    StarCount = 0;
    std::srand(3);
    MassList list;
    FillRandomSystem(list, 1440);
    SetFastPassThreads(4);
    list.UpdateAll();
    ASSERT_FALSE(list.passRefused);
    // Two neighbours in the middle of the list swap places through their links alone.
    Mass* a = list.head;
    for (int i = 0; i < 700; ++i)
        a = a->next;
    Mass* b = a->next;
    Mass* c = b->next;
    a->next = c;
    b->next = c->next;
    c->next = b;
    // Bodies far down the list and one near its head run past the largest double.
    Mass* late = c;
    for (int i = 0; i < 500; ++i)
        late = late->next;
    Mass* early = list.head->next->next;
    for (Mass* m : {late, early}) {
        m->vel = JexPoint(kHuge, 0.0, 0.0, true);
        m->pos.fx = m->nextPos.fx = kHuge;
    }
    const std::string before = StateText(list);
    list.UpdateAll();
    EXPECT_TRUE(list.passRefused);
    EXPECT_EQ(list.refusedBody, early->id) << "the first in list order";
    EXPECT_EQ(StateText(list), before);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->next, b);
    SetFastPassThreads(0);
}

} // namespace
