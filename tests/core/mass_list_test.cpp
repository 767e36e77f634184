// MassList: upkeep, the pass, the integrators and their equivalences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core_fixture.h"
#include "view/geometry.h"

namespace {

// A reproducible cluster with a few touching pairs, so that merges happen.
void FillCluster(MassList& list, unsigned seed, int n) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coord(-1.0, 1.0);
    std::uniform_real_distribution<double> speed(-1e-4, 1e-4);
    std::uniform_real_distribution<double> mass(0.1, 8.0);
    for (int i = 0; i < n; ++i) {
        const double r = (i % 7 == 0) ? 4e7 : 5000.0; // a few large bodies that swallow others
        list.Add(MakePlanet(coord(gen), coord(gen), coord(gen), mass(gen), r, speed(gen),
                            speed(gen), speed(gen), i + 1));
    }
    list.Add(new Message(JexPoint(5, 5, 0), 300));
}

std::vector<double> State(const MassList& list) {
    std::vector<double> s;
    for (Mass* o = list.head; o; o = o->next) {
        for (double v : {o->pos.fx, o->pos.fy, o->pos.fz, o->vel.fx, o->vel.fy, o->vel.fz, o->mass,
                         o->size, o->prevPos.fx})
            s.push_back(v);
        s.push_back(o->condemned ? 1.0 : 0.0);
    }
    return s;
}

bool SameState(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

std::vector<double> RunCluster(int m, int passes, unsigned seed = 7) {
    method = m;
    MassList list;
    FillCluster(list, seed, 60);
    for (int i = 0; i < passes; ++i)
        list.UpdateAll();
    return State(list);
}

} // namespace

using List = CoreTest;

TEST_F(List, StartValues) {
    hMargin = 956;
    vMargin = 582;
    LRCount = 3.0f;
    UDCount = -2.0f;
    zCount = 1.0f;
    MassList list;
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(list.errorFlag);
    EXPECT_STREQ(list.errorText, "");
    EXPECT_EQ(list.scale, 1.0f);
    EXPECT_EQ(list.tilt, 0.0);
    EXPECT_EQ(list.turn, 0.0);
    EXPECT_EQ(list.passes, 0);
    EXPECT_EQ(list.hStep, 956 * 20 / 100);
    EXPECT_EQ(list.vStep, 582 * 30 / 100);
    EXPECT_EQ(list.zStep, list.vStep);
    EXPECT_FALSE(list.resetView || list.doubleScale || list.halveScale || list.lrPlus ||
                 list.zMinus);
    EXPECT_EQ(LRCount, 0.0f);
    EXPECT_EQ(UDCount, 0.0f);
    EXPECT_EQ(zCount, 0.0f);
}

// A long run goes past 2^31 passes: both counters keep counting, in the literal and the
// fast form alike.
TEST_F(List, PassCountersRunPastTwoToTheThirtyFirst) {
    const int64_t start = INT32_MAX;
    for (bool fastPath : {false, true}) {
        MassList list;
        list.fastPath = fastPath;
        list.Add(MakePlanet(0.0, 0.0, 0.0, 1.0, 1000.0, 1e-6));
        list.passes = start;
        list.fastPasses = start;
        list.UpdateAll();
        list.UpdateAll();
        EXPECT_EQ(list.passes, start + 2) << "fast path " << fastPath;
        EXPECT_EQ(list.fastPasses, fastPath ? start + 2 : start) << "fast path " << fastPath;
    }
}

TEST_F(List, PanStepsUseTheWholePixelScale) {
    struct Case {
        unsigned h, v;
        double cv;
        int hStep, vStep;
    } cases[] = {
        {956, 582, 100.0, 191, 174}, {956, 582, 100.9, 191, 174}, {956, 582, 1000.0, 19, 17},
        {956, 300, 10000.0, 1, 0},   {0, 0, 100.0, 0, 0},         {956, 582, 0.5, 0, 0},
    };
    for (const Case& c : cases) {
        hMargin = c.h;
        vMargin = c.v;
        cv = c.cv;
        MassList list;
        EXPECT_EQ(list.hStep, c.hStep) << c.cv;
        EXPECT_EQ(list.vStep, c.vStep) << c.cv;
        EXPECT_EQ(list.zStep, c.vStep);
    }
}

TEST_F(List, AddLinksNewestFirst) {
    MassList list;
    Planet* a = MakePlanet(0, 0, 0, 1, 1);
    list.Add(a);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(a->owner, &list);
    Planet* b = MakePlanet(1, 0, 0, 1, 1);
    list.Add(b);
    list.Add(nullptr);
    EXPECT_EQ(list.head, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(list.count, 2);
    list.DeleteAll();
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST_F(List, EmptyPassOnlyCounts) {
    MassList list;
    EXPECT_EQ(list.UpdateAll(), 0);
    EXPECT_EQ(list.UpdateAll(), 0);
    EXPECT_EQ(list.passes, 2);
    EXPECT_EQ(list.count, 0);
}

TEST_F(List, TwoBodyStepIsExactlyG) {
    MassList list;
    Planet* a = MakePlanet(0, 0, 0, 1.0, 1.0);
    Planet* b = MakePlanet(1, 0, 0, 1.0, 1.0);
    list.Add(a);
    list.Add(b);
    list.UpdateAll();
    EXPECT_EQ(a->vel.fx, G);
    EXPECT_EQ(b->vel.fx, -G);
    EXPECT_EQ(a->vel.fy, 0.0);
    EXPECT_EQ(a->vel.fz, 0.0);
    // Moved by the new velocity, not the old one.
    EXPECT_EQ(a->pos.fx, 0.0 + G);
    EXPECT_EQ(b->pos.fx, 1.0 - G);
    EXPECT_EQ(a->prevPos.fx, 0.0);
    EXPECT_EQ(b->prevPos.fx, 1.0);
    EXPECT_EQ(a->nextPos.fx, a->pos.fx);
}

TEST_F(List, AttractionFollowsInverseSquareAlongTheSeparation) {
    MassList list;
    Planet* a = MakePlanet(0, 0, 0, 1.0, 1.0);
    list.Add(a);
    list.Add(MakePlanet(3, 4, 0, 2.0, 1.0)); // d = 5
    list.GravityPollEuler(a);
    const double acc = 2.0 * G / 25.0;
    EXPECT_EQ(a->vel.fx, 3 * acc / 5);
    EXPECT_EQ(a->vel.fy, 4 * acc / 5);
    EXPECT_NEAR(std::hypot(a->vel.fx, a->vel.fy), acc, acc * 1e-15);
}

TEST_F(List, LoneBodyKeepsItsVelocity) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        MassList list;
        Planet* a = MakePlanet(1, 2, 3, 5.0, 1.0, 0.25, -0.5, 0.125);
        list.Add(a);
        for (int i = 1; i <= 4; ++i) {
            list.UpdateAll();
            EXPECT_EQ(a->vel.fx, 0.25);
            EXPECT_EQ(a->vel.fy, -0.5);
            EXPECT_EQ(a->pos.fx, 1 + 0.25 * i);
            EXPECT_EQ(a->pos.fz, 3 + 0.125 * i);
        }
    }
}

TEST_F(List, OverlappingBodiesDoNotAttract) {
    // 1e-5 units apart is 1496 km at cnv 1.496e8: radii summing to more pull nothing.
    cnv = 1.496e8;
    struct Case {
        double r1, r2;
        bool pulled;
    } cases[] = {
        {1000, 500, false}, {1000, 495, true}, {1000, 496.5, false}, {1e6, 0, false}, {0, 0, true}};
    for (const Case& c : cases) {
        MassList list;
        Planet* a = MakePlanet(0, 0, 0, 1.0, c.r1);
        list.Add(a);
        list.Add(MakePlanet(1e-5, 0, 0, 1.0, c.r2));
        list.GravityPollEuler(a);
        EXPECT_EQ(a->vel.fx != 0.0, c.pulled) << c.r1 << " + " << c.r2;
    }
}

TEST_F(List, CoincidentBodiesWithoutRadiiSkipThePair) {
    MassList list;
    Planet* a = MakePlanet(0.5, 0.5, 0.5, 1.0, 0.0);
    Planet* b = MakePlanet(0.5, 0.5, 0.5, 1.0, 0.0);
    list.Add(a);
    list.Add(b);
    for (int m : {METHOD_EULER, METHOD_HEUN, METHOD_LEAPFROG, METHOD_RK4}) {
        method = m;
        list.UpdateAll();
        for (Mass* o : {static_cast<Mass*>(a), static_cast<Mass*>(b)}) {
            EXPECT_EQ(o->vel.fx, 0.0);
            EXPECT_TRUE(std::isfinite(o->pos.fx));
            EXPECT_FALSE(o->condemned);
        }
    }
}

TEST_F(List, HeunOnTheFirstPassIsEuler) {
    EXPECT_TRUE(SameState(RunCluster(METHOD_EULER, 1), RunCluster(METHOD_HEUN, 1)));
    // Later passes use the previous separation too, so they differ.
    EXPECT_FALSE(SameState(RunCluster(METHOD_EULER, 3), RunCluster(METHOD_HEUN, 3)));
}

TEST_F(List, HeunUsesTheMeanOfCurrentAndPreviousDistance) {
    MassList list;
    Planet* a = MakePlanet(0, 0, 0, 1.0, 1.0);
    Planet* b = MakePlanet(2, 0, 0, 4.0, 1.0);
    list.Add(a);
    list.Add(b);
    a->prevPos = JexPoint(0.0, 0.0, 0.0, true);
    b->prevPos = JexPoint(4.0, 0.0, 0.0, true); // previous separation 4, current 2: d = 3
    list.GravityPollHeun(a);
    EXPECT_EQ(a->vel.fx, 2.0 * (4.0 * G / 9.0) / 3.0);
}

TEST_F(List, RungeKuttaRelativisticAndUnknownMethodsAreEulerBitForBit) {
    const std::vector<double> euler = RunCluster(METHOD_EULER, 25);
    for (int m : {METHOD_RUNGE_KUTTA, METHOD_RELATIVISTIC, 9, -1})
        EXPECT_TRUE(SameState(euler, RunCluster(m, 25))) << "method " << m;
}

TEST_F(List, EveryMethodThatComputesAsAnotherIsThatOneBitForBit) {
    int alike = 0;
    for (const MethodRow& row : MethodRows()) {
        if (row.computesAs == row.code)
            continue;
        ++alike;
        EXPECT_TRUE(SameState(RunCluster(row.computesAs, 25), RunCluster(row.code, 25)))
            << row.statusName;
    }
    EXPECT_GT(alike, 0);
}

TEST_F(List, GReadAtTheMomentOfTheCall) {
    MassList list;
    Planet* a = MakePlanet(0, 0, 0, 1.0, 1.0);
    list.Add(a);
    list.Add(MakePlanet(1, 0, 0, 1.0, 1.0));
    G = 2.5;
    list.GravityPollEuler(a);
    EXPECT_EQ(a->vel.fx, 2.5);
}

TEST_F(List, TextLinesNeverMoveLeaveOrPull) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        MassList withText;
        MassList alone;
        Message* msg = new Message(JexPoint(5, 5, 0), 300);
        for (MassList* l : {&withText, &alone}) {
            l->Add(MakePlanet(4.9, 5.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1));
            if (l == &withText)
                l->Add(msg);
            l->Add(MakePlanet(-3.0, 1.0, 2.0, 3.0, 1.0, 1e-3, 0.0, 0.0, 2));
        }
        for (int i = 0; i < 50; ++i) {
            withText.UpdateAll();
            alone.UpdateAll();
        }
        EXPECT_EQ(withText.count, 3);
        EXPECT_EQ(msg->pos.x, 5);
        EXPECT_EQ(msg->pos.y, 5);
        EXPECT_EQ(msg->pos.fx, 5.0);
        EXPECT_EQ(msg->prevPos.fx, 0.0);
        // The bodies went exactly as they go without the line.
        std::vector<double> a, b;
        for (Mass* o = withText.head; o; o = o->next)
            if (!o->IsTextLine())
                a.insert(a.end(), {o->pos.fx, o->pos.fy, o->vel.fx, o->vel.fy});
        for (Mass* o = alone.head; o; o = o->next)
            b.insert(b.end(), {o->pos.fx, o->pos.fy, o->vel.fx, o->vel.fy});
        EXPECT_TRUE(SameState(a, b));
    }
}

TEST_F(List, CondemnedBodyLeavesOnePassLate) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        MassList list;
        Planet* heavy = MakePlanet(0, 0, 0, 3.0, 1e6, 0.0, 0.0, 0.0, 1);
        Planet* light = MakePlanet(1e-3, 0, 0, 1.0, 1e6, 0.1, 0.0, 0.0, 2);
        list.Add(heavy);
        list.Add(light);
        list.UpdateAll();
        ASSERT_TRUE(light->condemned);
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(list.head, light);
        EXPECT_EQ(light->pos.fx, 1e-3) << "a condemned body is not moved";
        list.UpdateAll();
        EXPECT_EQ(list.count, 1);
        EXPECT_EQ(list.head, heavy);
        EXPECT_EQ(heavy->next, nullptr);
    }
}

TEST_F(List, RemovalKeepsTheLinksAroundIt) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        // Condemned bodies at the head, in the middle and at the tail.
        MassList list;
        std::vector<Planet*> bodies;
        for (int i = 0; i < 5; ++i) {
            bodies.push_back(MakePlanet(i * 10.0, 0, 0, 1.0, 1.0, 0, 0, 0, i + 1));
            list.Add(bodies.back());
        }
        for (int i : {0, 2, 4})
            bodies[i]->condemned = true;
        list.UpdateAll();
        EXPECT_EQ(list.count, 2);
        ASSERT_EQ(list.head, bodies[3]);
        EXPECT_EQ(bodies[3]->next, bodies[1]);
        EXPECT_EQ(bodies[1]->next, nullptr);
    }
}

namespace {
struct CountedPlanet : Planet {
    static int alive;
    CountedPlanet() : Planet(JexPoint(), JexSize(), 1.0, 1, 1.0) { ++alive; }
    ~CountedPlanet() override { --alive; }
};
int CountedPlanet::alive = 0;
} // namespace

TEST_F(List, DeleteAllAndDestructorReleaseEveryObject) {
    {
        MassList list;
        for (int i = 0; i < 4; ++i)
            list.Add(new CountedPlanet);
        EXPECT_EQ(CountedPlanet::alive, 4);
        list.DeleteAll();
        EXPECT_EQ(CountedPlanet::alive, 0);
        for (int i = 0; i < 3; ++i)
            list.Add(new CountedPlanet);
        list.Add(new Message(JexPoint(5, 5, 0), 300));
    }
    EXPECT_EQ(CountedPlanet::alive, 0);
}

TEST_F(List, EmptyingTheListClearsTheTextLinePointers) {
    Message* other = new Message(JexPoint(0, 0, 0), 8);
    {
        MassList list;
        msgDisplay = new Message(JexPoint(5, 5, 0), 300);
        msgStatus = new Message(JexPoint(5, 600, 0), 300);
        list.Add(msgDisplay);
        list.Add(msgStatus);
        list.DeleteAll();
        EXPECT_EQ(msgDisplay, nullptr);
        EXPECT_EQ(msgStatus, nullptr);
        msgStatus = other; // a line of no list stays untouched
        list.Add(new Message(JexPoint(1, 1, 0), 8));
    }
    EXPECT_EQ(msgStatus, other);
    msgStatus = nullptr;
    delete other;
}

TEST_F(List, BodyOutsideAListOnlyAdvances) {
    Planet p(JexPoint(1.0, 0.0, 0.0, true), JexSize(0.5, 0.0, 0.0, true), 1.0, 1, 1.0);
    EXPECT_EQ(p.Update(), 0);
    EXPECT_EQ(p.nextPos.fx, 1.5);
    EXPECT_EQ(p.vel.fx, 0.5);
    EXPECT_FALSE(p.condemned);
}
