// The force-error readout: the summary's nearest ranks, and the tree's error against the
// exact sum over every body or a seeded sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/force_error.h"
#include "core/thread_pool.h"
#include "tree_fixture.h"

namespace {

TEST(ForceError, SummaryTakesNearestRanks) {
    struct Case {
        std::vector<double> errors;
        double median, p99, max;
    };
    auto run = [](int from, int to) {
        std::vector<double> v;
        for (int i = to; i >= from; --i) // given in descending order
            v.push_back(i);
        return v;
    };
    const double inf = INFINITY;
    const Case cases[] = {
        {{0.25}, 0.25, 0.25, 0.25},
        {{3.0, 1.0}, 1.0, 3.0, 3.0},
        {run(1, 100), 50.0, 99.0, 100.0},
        {run(1, 1000), 500.0, 990.0, 1000.0},
        {run(1, 101), 51.0, 100.0, 101.0},
        {{2.0, std::nan(""), 1.0}, 2.0, inf, inf}, // not a number counts as infinite
    };
    for (const Case& c : cases) {
        std::vector<double> e = c.errors;
        const ForceErrorSummary s = SummariseErrors(e);
        EXPECT_EQ(s.bodies, static_cast<int>(c.errors.size()));
        EXPECT_EQ(s.median, c.median) << c.errors.size() << " errors";
        EXPECT_EQ(s.p99, c.p99) << c.errors.size() << " errors";
        EXPECT_EQ(s.max, c.max) << c.errors.size() << " errors";
    }
    std::vector<double> none;
    EXPECT_EQ(SummariseErrors(none).bodies, 0);
}

TreeSettings Settings(double theta, double softening = 0.0) {
    TreeSettings s;
    s.g = 2.5;
    s.theta = theta;
    s.softening = softening;
    s.kmPerUnit = 1.0;
    return s;
}

TEST(ForceError, OverEveryBodyMatchesTheErrorsOfTheExactSum) {
    ThreadPool pool(4);
    const BodyArrays b = PlummerCluster(2000, 41, 1e-3);
    for (double softening : {0.0, 0.05}) {
        const TreeSettings s = Settings(0.7, softening);
        GravityTree tree;
        ASSERT_TRUE(tree.Build(b.View(), s, pool));
        std::vector<double> ax(b.Count()), ay(b.Count()), az(b.Count());
        tree.Accelerations(ax.data(), ay.data(), az.data(), pool);
        std::vector<double> errors;
        for (int i = 0; i < b.Count(); ++i) {
            double t[3] = {ax[i], ay[i], az[i]}, e[3];
            ExactAcceleration(b, s, i, e);
            errors.push_back(RelativeDifference(t, e));
        }
        const ForceErrorSummary expected = SummariseErrors(errors);
        ForceErrorSummary measured;
        ASSERT_TRUE(MeasureForceError(b.View(), s, 0, 1, pool, measured));
        EXPECT_EQ(measured.bodies, b.Count());
        EXPECT_NEAR(measured.median, expected.median, 1e-9 * expected.median);
        EXPECT_NEAR(measured.p99, expected.p99, 1e-9 * expected.p99);
        EXPECT_NEAR(measured.max, expected.max, 1e-9 * expected.max);
        EXPECT_GT(measured.median, 1e-6); // an approximation worth measuring
    }
}

TEST(ForceError, ThetaZeroShowsOnlyRounding) {
    ThreadPool pool(2);
    ForceErrorSummary s;
    ASSERT_TRUE(MeasureForceError(PlummerCluster(1500, 42).View(), Settings(0.0), 0, 1, pool, s));
    EXPECT_LT(s.max, 1e-13);
}

TEST(ForceError, ASampleIsDrawnFromTheSeed) {
    ThreadPool pool(3);
    const BodyArrays b = PlummerCluster(5000, 43);
    const TreeSettings s = Settings(0.8);
    ForceErrorSummary all, first, again, other, whole;
    ASSERT_TRUE(MeasureForceError(b.View(), s, 0, 1, pool, all));
    ASSERT_TRUE(MeasureForceError(b.View(), s, 400, 7, pool, first));
    ASSERT_TRUE(MeasureForceError(b.View(), s, 400, 7, pool, again));
    ASSERT_TRUE(MeasureForceError(b.View(), s, 400, 8, pool, other));
    ASSERT_TRUE(MeasureForceError(b.View(), s, 5000, 9, pool, whole));
    EXPECT_EQ(first.bodies, 400);
    EXPECT_EQ(first.median, again.median);
    EXPECT_EQ(first.max, again.max);
    EXPECT_NE(first.median, other.median);
    // A sample of 400 estimates the median of all within a few tens of per cent.
    EXPECT_NEAR(first.median / all.median, 1.0, 0.25);
    EXPECT_LE(first.max, all.max);
    // A sample as large as the system is the whole system.
    EXPECT_EQ(whole.bodies, 5000);
    EXPECT_EQ(whole.median, all.median);
    EXPECT_EQ(whole.max, all.max);
}

TEST(ForceError, RefusesSettingsTheTreeRefuses) {
    ThreadPool pool(1);
    ForceErrorSummary s;
    EXPECT_FALSE(MeasureForceError(PlummerCluster(10, 1).View(), Settings(2.0), 0, 1, pool, s));
    EXPECT_FALSE(
        MeasureForceError(PlummerCluster(10, 1).View(), Settings(0.5, -1.0), 0, 1, pool, s));
}

} // namespace
