// The collision search, the absorption decision and merging, including merges
// along chains of absorbed bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"

using Collision = CoreTest;

namespace {

double LiveMass(const MassList& list) {
    double m = 0.0;
    for (Mass* o = list.head; o; o = o->next)
        if (!o->condemned)
            m += o->mass;
    return m;
}

void LiveMomentum(const MassList& list, double p[3]) {
    p[0] = p[1] = p[2] = 0.0;
    for (Mass* o = list.head; o; o = o->next) {
        if (o->condemned)
            continue;
        p[0] += o->mass * o->vel.fx;
        p[1] += o->mass * o->vel.fy;
        p[2] += o->mass * o->vel.fz;
    }
}

// The live momentum equals p0 to within rounding.
void ExpectMomentum(const MassList& list, const double p0[3]) {
    double p1[3];
    LiveMomentum(list, p1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p1[i], p0[i], 1e-15) << i;
}

} // namespace

TEST_F(Collision, BoxTestWithStrictBounds) {
    cnv = 1.496e8;
    struct Case {
        double dx, dy, dz;
        bool hit;
    } cases[] = {
        {1e-5, 1e-5, 1e-5, true},   // 1496 km on every axis, R = 1500 km
        {-1e-5, 1e-5, -1e-5, true}, // the sign does not matter
        {1.1e-5, 0, 0, false},      // 1645.6 km on one axis alone
        {1.1e-5, 1e-6, 1e-6, false},  {0, 0, -1.1e-5, false},
        {1e-5, 1e-5, 1.05e-5, false}, // 1570.8 km on the last axis
    };
    for (const Case& c : cases) {
        MassList list;
        Planet* o = MakePlanet(0, 0, 0, 1.0, 500.0);
        Planet* b = MakePlanet(c.dx, c.dy, c.dz, 1.0, 1000.0);
        list.Add(o);
        list.Add(b);
        EXPECT_EQ(list.CheckForCollision(b->pos, b), c.hit ? o : nullptr)
            << c.dx << " " << c.dy << " " << c.dz;
    }
}

TEST_F(Collision, SeparationEqualToTheRadiiIsNoHit) {
    cnv = 1000.0; // 1.5 units = 1500 km exactly
    MassList list;
    Planet* o = MakePlanet(0, 0, 0, 1.0, 500.0);
    Planet* b = MakePlanet(1.5, 0, 0, 1.0, 1000.0);
    list.Add(o);
    list.Add(b);
    EXPECT_EQ(list.CheckForCollision(b->pos, b), nullptr);
    JexPoint closer(1.499, 0.0, 0.0, true);
    EXPECT_EQ(list.CheckForCollision(closer, b), o);
}

TEST_F(Collision, FirstTouchingInListOrderAndCondemnedNotSkipped) {
    MassList list;
    Planet* far = MakePlanet(1, 1, 1, 1.0, 10.0);
    Planet* older = MakePlanet(0, 0, 0, 1.0, 10.0);
    Planet* newer = MakePlanet(0, 0, 0, 1.0, 10.0);
    Planet* b = MakePlanet(0, 0, 0, 1.0, 10.0);
    list.Add(older);
    list.Add(far);
    list.Add(newer);
    list.Add(b);
    newer->condemned = true;
    EXPECT_EQ(list.CheckForCollision(b->pos, b), newer);
}

TEST_F(Collision, TextLineNeverCollides) {
    MassList list;
    Planet* b = MakePlanet(5, 5, 0, 1.0, 1e9);
    list.Add(b);
    list.Add(new Message(JexPoint(5, 5, 0), 300));
    EXPECT_EQ(list.CheckForCollision(b->pos, b), nullptr);
    list.UpdateAll();
    EXPECT_FALSE(b->condemned);
    EXPECT_EQ(list.count, 2);
}

TEST_F(Collision, UnknownKindIsReportedAndSkipped) {
    MassList list;
    Planet* odd = MakePlanet(0, 0, 0, 5.0, 1e6);
    odd->kind = 7;
    Planet* b = MakePlanet(0, 0, 0, 1.0, 1e6);
    list.Add(odd);
    list.Add(b);
    EXPECT_EQ(list.CheckForCollision(b->pos, b), nullptr);
    EXPECT_TRUE(list.errorFlag);
    EXPECT_NE(std::string(list.errorText).find("kind 7"), std::string::npos) << list.errorText;
}

TEST_F(Collision, LighterIsAbsorbedWhicheverComesFirst) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        for (bool lightFirst : {true, false}) {
            MassList list;
            Planet* heavy = MakePlanet(0, 0, 0, 3.0, 1e6, 1.0, 0.0, 0.0, 1);
            Planet* light = MakePlanet(1e-3, 0, 0, 1.0, 1e6, -1.0, 0.0, 0.0, 2);
            if (lightFirst) {
                list.Add(heavy);
                list.Add(light);
            } else {
                list.Add(light);
                list.Add(heavy);
            }
            list.UpdateAll();
            EXPECT_TRUE(light->condemned) << lightFirst;
            EXPECT_EQ(light->absorber, heavy);
            EXPECT_FALSE(heavy->condemned);
            EXPECT_EQ(heavy->mass, 4.0);
            EXPECT_EQ(heavy->vel.fx, 0.5);
            EXPECT_EQ(heavy->size, 4.0);
            EXPECT_EQ(heavy->radius, 1e6);
        }
    }
}

TEST_F(Collision, EqualMassesLaterAddedIsAbsorbed) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        MassList list;
        Planet* earlier = MakePlanet(0, 0, 0, 2.0, 1e6, 0.0, 0.2, 0.0, 1);
        Planet* later = MakePlanet(1e-3, 0, 0, 2.0, 1e6, 0.0, -0.2, 0.0, 2);
        list.Add(earlier);
        list.Add(later);
        list.UpdateAll();
        EXPECT_TRUE(later->condemned);
        EXPECT_EQ(later->absorber, earlier);
        EXPECT_FALSE(earlier->condemned);
        EXPECT_EQ(earlier->mass, 4.0);
        EXPECT_EQ(earlier->vel.fy, 0.0);
        list.UpdateAll();
        EXPECT_EQ(list.count, 1);
        EXPECT_EQ(earlier->mass, 4.0) << "a merge happens once";
    }
}

TEST_F(Collision, AbsorberIsSetOnce) {
    MassList list;
    Planet* first = MakePlanet(50, 50, 50, 9.0, 1.0);
    Planet* second = MakePlanet(0, 0, 0, 5.0, 1e6);
    Planet* b = MakePlanet(1e-4, 0, 0, 1.0, 1e6);
    list.Add(first);
    list.Add(second);
    list.Add(b);
    b->absorber = first;
    b->Update();
    EXPECT_TRUE(b->condemned);
    EXPECT_EQ(b->absorber, first);
}

// A (2) touches C (5) and B (1); B does not touch C. List order C, A, B: A is
// absorbed by C, then B finds A (already condemned, heavier) first: B's mass
// must reach C, not vanish with A.
TEST_F(Collision, ChainOfThreeConservesMassAndMomentum) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        cnv = 1.0;
        G = 0.0; // only the merges change the momenta
        MassList list;
        Planet* b = MakePlanet(2, 0, 0, 1.0, 0.6, 0.0, 0.3, 0.0, 3);
        Planet* a = MakePlanet(1, 0, 0, 2.0, 0.6, 0.1, 0.0, -0.2, 2);
        Planet* c = MakePlanet(0, 0, 0, 5.0, 0.6, -0.05, 0.0, 0.0, 1);
        list.Add(b);
        list.Add(a);
        list.Add(c);
        const double m0 = LiveMass(list);
        double p0[3];
        LiveMomentum(list, p0);
        list.UpdateAll();
        ASSERT_TRUE(a->condemned);
        ASSERT_TRUE(b->condemned);
        EXPECT_EQ(b->absorber, a);
        EXPECT_FALSE(c->condemned);
        EXPECT_EQ(c->mass, m0);
        ExpectMomentum(list, p0);
        list.UpdateAll();
        EXPECT_EQ(list.count, 1);
        EXPECT_EQ(list.head, c);
        EXPECT_EQ(c->mass, m0);
    }
}

// X and A were condemned in the previous pass (A by X, X by C). This pass
// removes X before Y, a newcomer touching A, takes its step: Y's merge must
// follow A's chain to C without touching the destroyed X.
TEST_F(Collision, ChainThroughBodyRemovedEarlierInThePass) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        cnv = 1.0;
        G = 0.0;
        MassList list;
        Planet* c = MakePlanet(100, 0, 0, 10.0, 0.6, 0.0, 0.01, 0.0, 1);
        Planet* a = MakePlanet(0, 0, 0, 2.0, 0.6, 0.5, 0.0, 0.0, 2);
        Planet* y = MakePlanet(1, 0, 0, 1.0, 0.6, -0.2, 0.1, 0.0, 3);
        Planet* x = MakePlanet(-50, 0, 0, 3.0, 0.6, 0.0, 0.0, 0.0, 4);
        list.Add(c);
        list.Add(a);
        list.Add(y);
        list.Add(x); // order from head: X, Y, A, C
        x->condemned = true;
        x->absorber = c;
        a->condemned = true;
        a->absorber = x;
        const double m0 = LiveMass(list);
        double p0[3];
        LiveMomentum(list, p0);
        list.UpdateAll();
        ASSERT_TRUE(y->condemned);
        EXPECT_EQ(y->absorber, c) << "re-pointed past A when A left the list";
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(c->mass, m0);
        ExpectMomentum(list, p0);
        list.UpdateAll();
        EXPECT_EQ(list.count, 1);
        EXPECT_EQ(c->mass, m0);
    }
}

TEST_F(Collision, MergeTargetFollowsTheChain) {
    MassList list;
    Planet* live = MakePlanet(0, 0, 0, 1.0, 1.0);
    Planet* mid = MakePlanet(0, 0, 0, 1.0, 1.0);
    Planet* b = MakePlanet(0, 0, 0, 1.0, 1.0);
    list.Add(live);
    list.Add(mid);
    list.Add(b);
    b->absorber = mid;
    EXPECT_EQ(MassList::MergeTarget(b), mid);
    mid->condemned = true;
    mid->absorber = live;
    EXPECT_EQ(MassList::MergeTarget(b), live);
    live->condemned = true; // a chain of condemned bodies with no live end
    EXPECT_EQ(MassList::MergeTarget(b), nullptr);
    live->absorber = mid; // a cycle ends at the direct absorber
    EXPECT_EQ(MassList::MergeTarget(b), mid);
    b->absorber = nullptr;
    EXPECT_EQ(MassList::MergeTarget(b), nullptr);
}

TEST_F(Collision, ManyPassesOfAClusterConserveMass) {
    for (int m : PASS_RULE_METHODS) {
        SCOPED_TRACE(m);
        method = m;
        cnv = 1.0;
        G = 1e-4;
        MassList list;
        // A tight row of touching debris-sized bodies merging in cascades.
        double total = 0.0;
        for (int i = 0; i < 40; ++i) {
            const double m = 1.0 + (i % 5) * 0.5;
            total += m;
            list.Add(MakePlanet(i * 0.9, (i % 3) * 0.3, 0.0, m, 0.5, 0.0, 0.0, 0.0, i + 1));
        }
        for (int pass = 0; pass < 30; ++pass) {
            list.UpdateAll();
            EXPECT_NEAR(LiveMass(list), total, 1e-12) << pass;
        }
        EXPECT_LT(list.count, 40);
    }
}
