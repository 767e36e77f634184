// The convergence check: its shadow at the finer resolution estimates the error of the run
// (half the true error for a first-order method, nearly all of it for a fourth-order one),
// restarts where the two copies stop pairing body for body, leaves the process's values as
// they were, and says its verdict plainly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/convergence_check.h"
#include "core/gauss_radau.h"
#include "core/gravity_setting.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double SUN_GM = 2.9591220828559115e-4; // AU^3 / day^2

class ConvergenceCheckTest : public CoreTest {
  protected:
    void TearDown() override {
        gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
        CoreTest::TearDown();
    }
    // A light planet (id 2) on a circle of 1 AU about the Sun (id 1), planetary units.
    static void Circle(MassList& list) {
        const double sun = SUN_GM / G;
        list.Add(new Star(JexPoint(0.0, 0.0, 0.0, true), JexSize(), sun, 1, 7e5));
        list.Add(new Planet(JexPoint(1.0, 0.0, 0.0, true),
                            JexSize(0.0, std::sqrt(SUN_GM * (1.0 + 1e-9)), 0.0, true), 1e-9 * sun,
                            2, 1.0));
    }
    // `passes` passes of the list, each followed by the check's.
    static void RunPasses(MassList& list, ConvergenceCheck& check, int passes) {
        for (int k = 0; k < passes; ++k) {
            list.UpdateAll();
            check.AfterPass(list);
        }
    }
    // The planet's distance from where the circle puts it about the Sun after `days`, in AU.
    static double TrueError(const MassList& list, double days) {
        const Mass* p = list.head->id == 2 ? list.head : list.head->next;
        const Mass* s = list.head->id == 1 ? list.head : list.head->next;
        const double n = std::sqrt(G * (p->mass + s->mass)); // rad per day
        return std::hypot(p->pos.fx - s->pos.fx - std::cos(n * days),
                          p->pos.fy - s->pos.fy - std::sin(n * days));
    }
};

// The shadow's difference is the error of the run less that of the finer run: for a method of
// order p, (1 - 2^-p) of the true error. Gauss-Radau's is below anything the verdict tells.
TEST_F(ConvergenceCheckTest, TheDifferenceEstimatesTheRunsOwnError) {
    struct Case {
        int method;
        double share; // of the true error the difference comes to
    } cases[] = {{METHOD_EULER, 0.5},
                 {METHOD_HEUN, 0.5},
                 {METHOD_LEAPFROG, 0.75},
                 {METHOD_RK4, 15.0 / 16.0}};
    for (const Case& c : cases) {
        method = c.method;
        MassList list;
        Circle(list);
        ConvergenceCheck check;
        ASSERT_TRUE(check.Start(list));
        RunPasses(list, check, 100);
        ASSERT_EQ(check.State(), ConvergenceState::WATCHING) << c.method;
        EXPECT_EQ(check.Restarts(), 0) << c.method;
        const double error = TrueError(list, 100.0); // the system's size is 1 AU
        ASSERT_GT(error, 0.0) << c.method;
        EXPECT_NEAR(check.Difference() / error, c.share, 0.05 * c.share) << c.method;
    }
    method = METHOD_GAUSS_RADAU;
    MassList list;
    Circle(list);
    ConvergenceCheck check;
    ASSERT_TRUE(check.Start(list));
    RunPasses(list, check, 100);
    EXPECT_LT(check.Difference(), CONVERGED_BELOW);
    EXPECT_GT(check.Difference(), 0.0) << "the finer copy takes steps of its own: no bit-copy";
    EXPECT_EQ(ConvergenceVerdict(check.Difference()), "converged");
}

// The shadow's passes take G, the speed of light and the tolerance of their finer resolution
// only while they run: the system's values, its view and its own list stand as they were.
TEST_F(ConvergenceCheckTest, TheProcessValuesStandAsTheyWere) {
    for (const int m : {METHOD_EULER, METHOD_GAUSS_RADAU}) {
        method = m;
        MassList list;
        Circle(list);
        LRCount = 12.5f, UDCount = -3.0f, zCount = 4.0f;
        const double g = G, epsilon = gaussRadauEpsilon, light = c;
        ConvergenceCheck check;
        ASSERT_TRUE(check.Start(list));
        EXPECT_EQ(LRCount, 12.5f);
        EXPECT_EQ(UDCount, -3.0f);
        EXPECT_EQ(zCount, 4.0f);
        list.UpdateAll();
        check.AfterPass(list);
        EXPECT_EQ(G, g) << m;
        EXPECT_EQ(gaussRadauEpsilon, epsilon) << m;
        EXPECT_EQ(c, light) << m;
        EXPECT_EQ(list.passes, 1) << m;
        ASSERT_NE(check.Shadow(), nullptr);
        EXPECT_EQ(check.Shadow()->passes, 2) << m;
        EXPECT_TRUE(std::isfinite(check.Difference())) << m;
    }
}

// Whatever breaks the pairing of the two copies starts the shadow afresh from the system as
// it stands: a merge, a change of method, G or gravity, a pass the check did not see, another
// list.
TEST_F(ConvergenceCheckTest, ItStartsAfreshWhereTheCopiesStopPairing) {
    struct Case {
        const char* what;
        void (*change)(MassList& list);
    } cases[] = {
        {"a new body",
         [](MassList& l) {
             l.Add(new Planet(JexPoint(3.0, 0.0, 0.0, true), JexSize(), 1e-12, 3, 1.0));
         }},
        {"another method", [](MassList&) { method = METHOD_HEUN; }},
        {"another G", [](MassList&) { G *= 1.5; }},
        {"the relativistic term on", [](MassList&) { relativity = RELATIVITY_SUN; }},
        {"the tree gravity on", [](MassList&) { gravitySetting.mode = GRAVITY_TREE; }},
        {"another softening", [](MassList&) { gravitySetting.softening = 0.25; }},
        {"another theta", [](MassList&) { gravitySetting.theta = 1.0; }},
        {"a pass unseen", [](MassList& l) { l.UpdateAll(); }},
    };
    for (const Case& c : cases) {
        method = METHOD_EULER;
        relativity = RELATIVITY_NONE;
        ResetUnitsToLoadValues();
        ResetGravitySettingToLoadValues();
        MassList list;
        Circle(list);
        ConvergenceCheck check;
        ASSERT_TRUE(check.Start(list));
        RunPasses(list, check, 3);
        ASSERT_TRUE(std::isfinite(check.Difference())) << c.what;
        c.change(list);
        for (int k = 0; k < 3 && check.Restarts() == 0; ++k) {
            list.UpdateAll();
            check.AfterPass(list);
        }
        EXPECT_EQ(check.Restarts(), 1) << c.what;
        EXPECT_EQ(check.State(), ConvergenceState::WATCHING) << c.what;
        EXPECT_EQ(check.Since(), list.passes) << c.what;
        EXPECT_TRUE(std::isnan(check.Difference())) << c.what << ": nothing measured since";
        list.UpdateAll();
        check.AfterPass(list);
        EXPECT_TRUE(std::isfinite(check.Difference())) << c.what;
        EXPECT_EQ(check.Restarts(), 1) << c.what;
    }
    // Another list: the check follows the one it is handed.
    MassList first, second;
    Circle(first);
    Circle(second);
    ConvergenceCheck check;
    ASSERT_TRUE(check.Start(first));
    second.UpdateAll();
    check.AfterPass(second);
    EXPECT_EQ(check.Restarts(), 1);
    EXPECT_EQ(check.Since(), second.passes);
}

// The shadow adds the Sun's relativistic term at its own time unit, half the system's, as it
// does gravity: the difference is the run's own error with the term as without it. Light at
// 1000 km/s makes the term a thousandth of the Sun's pull, far above either method's error.
TEST_F(ConvergenceCheckTest, TheRelativisticTermRunsAtTheShadowsTimeUnit) {
    c = 1000.0; // km/s
    for (const int m : {METHOD_RK4, METHOD_GAUSS_RADAU}) {
        double difference[2] = {};
        for (const int term : {RELATIVITY_NONE, RELATIVITY_SUN}) {
            method = m;
            relativity = term;
            MassList list;
            Circle(list);
            ConvergenceCheck check;
            ASSERT_TRUE(check.Start(list));
            RunPasses(list, check, 100);
            ASSERT_EQ(check.State(), ConvergenceState::WATCHING) << m;
            EXPECT_EQ(check.Restarts(), 0) << m;
            difference[term == RELATIVITY_SUN] = check.Difference();
        }
        relativity = RELATIVITY_NONE;
        if (m == METHOD_RK4) {
            ASSERT_GT(difference[0], 0.0);
            EXPECT_NEAR(difference[1] / difference[0], 1.0, 0.1)
                << difference[1] << " with the term, " << difference[0] << " without";
        } else {
            EXPECT_LT(difference[0], CONVERGED_BELOW);
            EXPECT_LT(difference[1], CONVERGED_BELOW) << "with the term";
        }
    }
}

// Under the tree the shadow computes the system's gravity, the tree's at the same theta and
// softening: a softening of 0.3 AU weakens the Sun's pull at 1 AU by 12 %, so a shadow on the
// exact pairs would part from the system by far more than the verdict's bound, while the two
// runs of one gravity differ by the pass's error alone, as on the exact pairs.
TEST_F(ConvergenceCheckTest, UnderTheTreeTheShadowRunsTheSystemsGravity) {
    for (const int m : {METHOD_RK4, METHOD_GAUSS_RADAU}) {
        double difference[GRAVITY_MODES] = {}, error[GRAVITY_MODES] = {};
        for (const int mode : {GRAVITY_DIRECT, GRAVITY_TREE}) {
            method = m;
            gravitySetting = GravitySetting{mode, 0.5, 0.3};
            MassList list;
            Circle(list);
            ConvergenceCheck check;
            ASSERT_TRUE(check.Start(list));
            RunPasses(list, check, 100);
            ASSERT_EQ(check.State(), ConvergenceState::WATCHING) << m;
            EXPECT_EQ(check.Restarts(), 0) << m;
            EXPECT_EQ(gravitySetting, (GravitySetting{mode, 0.5, 0.3})) << "left as it was";
            difference[mode] = check.Difference();
            error[mode] = TrueError(list, 100.0);
        }
        ResetGravitySettingToLoadValues();
        // The softened pull moves the planet off the circle by far more than the bound.
        EXPECT_GT(error[GRAVITY_TREE], 1e3 * CONVERGED_BELOW) << m;
        for (const int mode : {GRAVITY_DIRECT, GRAVITY_TREE}) {
            EXPECT_TRUE(std::isfinite(difference[mode])) << m << " " << mode;
            EXPECT_LT(difference[mode], CONVERGED_BELOW) << m << " " << mode;
        }
    }
}

// A merge in the system (two large slow bodies far out that meet after a few passes) starts
// the shadow afresh from the pass that made it; the check goes on from there.
TEST_F(ConvergenceCheckTest, AMergeStartsTheShadowAfresh) {
    MassList list;
    Circle(list);
    list.Add(
        new Planet(JexPoint(5.0, 0.0, 0.0, true), JexSize(0.0025, 0.0, 0.0, true), 1e-12, 3, 2e6));
    list.Add(new Planet(JexPoint(5.05, 0.0, 0.0, true), JexSize(-0.0025, 0.0, 0.0, true), 1e-12, 4,
                        2e6));
    ConvergenceCheck check;
    ASSERT_TRUE(check.Start(list));
    int64_t merged = 0;
    for (int k = 0; k < 20; ++k) {
        list.UpdateAll();
        check.AfterPass(list);
        if (!merged && !list.merges.empty())
            merged = list.passes;
    }
    ASSERT_GT(merged, 0) << "the comet reached the Sun";
    EXPECT_GE(check.Restarts(), 1);
    EXPECT_GE(check.Since(), merged - 1);
    EXPECT_LT(check.Since(), 20);
    EXPECT_EQ(check.State(), ConvergenceState::WATCHING);
    EXPECT_TRUE(std::isfinite(check.Difference()));
}

// What the check cannot measure: a system without a size (one body), a force the shadow cannot
// share (it stops, saying why).
TEST_F(ConvergenceCheckTest, WhatItCannotMeasureItSaysSo) {
    MassList alone;
    alone.Add(new Star(JexPoint(1.0, 2.0, 3.0, true), JexSize(0.1, 0.0, 0.0, true), 1.0, 1, 7e5));
    ConvergenceCheck check;
    ASSERT_TRUE(check.Start(alone));
    alone.UpdateAll();
    check.AfterPass(alone);
    EXPECT_EQ(check.State(), ConvergenceState::WATCHING);
    EXPECT_TRUE(std::isnan(check.Difference()));
    EXPECT_EQ(ConvergenceVerdict(check.Difference()), "not measured yet");

    struct Push final : GaussRadauListForce {
        void Prepare(const Mass* const*, int, double) override {}
        void Add(const double*, const double*, double*) override {}
    };
    MassList pushed;
    Circle(pushed);
    pushed.gaussRadauExtra = std::make_unique<Push>();
    ASSERT_TRUE(check.Start(pushed));
    EXPECT_EQ(check.State(), ConvergenceState::STOPPED);
    EXPECT_NE(check.StopReason().find("force beside gravity"), std::string::npos);
    pushed.UpdateAll();
    check.AfterPass(pushed);
    EXPECT_EQ(check.State(), ConvergenceState::STOPPED);
    check.Stop();
    EXPECT_EQ(check.State(), ConvergenceState::OFF);
    EXPECT_EQ(check.Shadow(), nullptr);
}

TEST(ConvergenceVerdictText, SaysPlainlyWhatTheDifferenceMeans) {
    struct Case {
        double difference;
        const char* verdict;
    } cases[] = {
        {0.0, "converged"},
        {9.9e-7, "converged"},
        {1e-6, "partly converged: the positions agree to 6 figures"},
        {3e-4, "partly converged: the positions agree to 3 figures"},
        {1e-2, "partly converged: the positions agree to 2 figures"},
        {1.01e-2, "not converged: shorten the pass or change the method"},
        {2.0, "not converged: shorten the pass or change the method"},
        {std::numeric_limits<double>::quiet_NaN(), "not measured yet"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvergenceVerdict(c.difference), c.verdict) << c.difference;
}

} // namespace
