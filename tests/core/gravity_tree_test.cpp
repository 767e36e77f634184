// The gravity tree against the exact sum: its error shrinks with the opening angle, theta 0
// is the exact sum, the quadrupole and the softening are right, degenerate systems give
// what the exact sum gives, and the results are the same bits for any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "core/force_error.h"
#include "core/gravity_tree.h"
#include "core/thread_pool.h"
#include "tree_fixture.h"

namespace {

struct Accelerations {
    std::vector<double> x, y, z;
    explicit Accelerations(int n) : x(n), y(n), z(n) {}
    void At(int i, double a[3]) const {
        a[0] = x[i];
        a[1] = y[i];
        a[2] = z[i];
    }
};

Accelerations TreeAccelerations(const BodyArrays& b, const TreeSettings& s, ThreadPool& pool) {
    GravityTree tree;
    EXPECT_TRUE(tree.Build(b.View(), s, pool));
    Accelerations a(b.Count());
    tree.Accelerations(a.x.data(), a.y.data(), a.z.data(), pool);
    return a;
}

// Relative errors of every body's tree acceleration, sorted.
std::vector<double> Errors(const BodyArrays& b, const TreeSettings& s, ThreadPool& pool) {
    const Accelerations a = TreeAccelerations(b, s, pool);
    std::vector<double> errors;
    for (int i = 0; i < b.Count(); ++i) {
        double t[3], e[3];
        a.At(i, t);
        ExactAcceleration(b, s, i, e);
        errors.push_back(RelativeDifference(t, e));
    }
    std::sort(errors.begin(), errors.end());
    return errors;
}

TreeSettings Settings(double theta, double softening = 0.0) {
    TreeSettings s;
    s.g = 1.0;
    s.theta = theta;
    s.softening = softening;
    s.kmPerUnit = 1.0;
    return s;
}

TEST(GravityTree, ErrorShrinksWithTheOpeningAngle) {
    ThreadPool pool(4);
    const BodyArrays b = PlummerCluster(3000, 7);
    double lastMedian = 1.0, lastMax = 1.0;
    for (double theta : {1.2, 0.8, 0.5, 0.3, 0.15}) {
        const std::vector<double> e = Errors(b, Settings(theta), pool);
        const double median = e[e.size() / 2], largest = e.back();
        EXPECT_LT(median, lastMedian) << "theta " << theta;
        EXPECT_LT(largest, lastMax) << "theta " << theta;
        lastMedian = median;
        lastMax = largest;
        if (theta == 0.5) {
            EXPECT_LT(median, 2e-4);
            EXPECT_LT(e[e.size() * 99 / 100], 2e-3);
        }
    }
    EXPECT_LT(lastMedian, 5e-6);
}

TEST(GravityTree, ThetaZeroOpensEveryCell) {
    ThreadPool pool(3);
    struct Case {
        const char* name;
        BodyArrays bodies;
        double softening;
        double kmPerUnit;
    };
    // Radii of up to 0.2 km in a cube of side 4 at 1 km per unit: many pairs overlap and
    // exert nothing, as in the exact pass.
    const Case cases[] = {
        {"cluster", PlummerCluster(800, 3), 0.0, 1.0},
        {"softened", PlummerCluster(800, 4), 0.05, 1.0},
        {"overlapping", UniformCube(800, 5, 4.0, 0.2), 0.0, 1.0},
        {"overlapping softened", UniformCube(800, 6, 4.0, 0.2), 0.01, 1.0},
    };
    for (const Case& c : cases) {
        TreeSettings s = Settings(0.0, c.softening);
        s.kmPerUnit = c.kmPerUnit;
        const std::vector<double> e = Errors(c.bodies, s, pool);
        // Only the order of the sum differs from the exact pass.
        EXPECT_LT(e.back(), 1e-13) << c.name;
    }
}

// A cluster of 40 bodies in a unit cube, seen by a light body far away along a diagonal:
// the cell is taken whole, and its error falls as (size / distance)^3 with the quadrupole
// (a monopole alone would give ^2), softened or not.
TEST(GravityTree, QuadrupoleErrorFallsWithTheCubeOfDistance) {
    ThreadPool pool(1);
    for (double softening : {0.0, 0.3}) {
        double error[2];
        const double distances[2] = {12.0, 24.0};
        for (int k = 0; k < 2; ++k) {
            BodyArrays b = UniformCube(40, 11, 1.0);
            const double d = distances[k] / std::sqrt(3.0);
            b.Add(d, 0.8 * d, 1.1 * d, 1e-9, 0.0);
            const int target = b.Count() - 1;
            const TreeSettings s = Settings(1.0, softening);
            const Accelerations a = TreeAccelerations(b, s, pool);
            double t[3], e[3];
            a.At(target, t);
            ExactAcceleration(b, s, target, e);
            error[k] = RelativeDifference(t, e);
        }
        EXPECT_GT(error[0], 1e-9) << "the cell was opened, softening " << softening;
        const double ratio = error[0] / error[1];
        EXPECT_GT(ratio, 6.0) << "softening " << softening;
        EXPECT_LT(ratio, 11.0) << "softening " << softening;
    }
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(GravityTree, SameBitsForAnyNumberOfThreadsAndEveryRun) {
    const int all = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    const BodyArrays b = PlummerCluster(40000, 21, 1e-4);
    for (double softening : {0.0, 0.01}) {
        const TreeSettings s = Settings(0.5, softening);
        ThreadPool one(1);
        const Accelerations reference = TreeAccelerations(b, s, one);
        for (int threads : {1, 2, all}) {
            ThreadPool pool(threads);
            for (int run = 0; run < 2; ++run) {
                const Accelerations a = TreeAccelerations(b, s, pool);
                EXPECT_TRUE(SameBits(a.x, reference.x) && SameBits(a.y, reference.y) &&
                            SameBits(a.z, reference.z))
                    << threads << " threads, run " << run << ", softening " << softening;
            }
        }
    }
}

// Restores the widest kernels when a test ends.
struct WidestKernelsAfter {
    ~WidestKernelsAfter() { SetTreeSimdWidth(0); }
};

TEST(GravityTree, SameBitsAtEverySimdWidth) {
    WidestKernelsAfter restore;
    ThreadPool pool(3);
    // Overlapping radii and softening: every branch of the kernels.
    const BodyArrays b = UniformCube(6000, 23, 30.0, 0.3);
    const TreeSettings s = Settings(0.6, 0.02);
    ASSERT_TRUE(SetTreeSimdWidth(2));
    const Accelerations reference = TreeAccelerations(b, s, pool);
    GravityTree tree;
    ASSERT_TRUE(tree.Build(b.View(), s, pool));
    std::vector<double> referencePhi(b.Count());
    tree.Potentials(referencePhi.data(), pool);
    std::vector<int> targets(b.Count());
    for (int i = 0; i < b.Count(); ++i)
        targets[i] = i;
    Accelerations referenceExact(b.Count());
    ASSERT_TRUE(ExactAccelerations(b.View(), s, targets.data(), b.Count(), referenceExact.x.data(),
                                   referenceExact.y.data(), referenceExact.z.data(), pool));
    int widths = 0;
    for (int lanes : {4, 8}) {
        if (!SetTreeSimdWidth(lanes))
            continue; // this processor lacks the width
        ++widths;
        const Accelerations a = TreeAccelerations(b, s, pool);
        EXPECT_TRUE(SameBits(a.x, reference.x) && SameBits(a.y, reference.y) &&
                    SameBits(a.z, reference.z))
            << lanes << " lanes";
        std::vector<double> phi(b.Count());
        tree.Potentials(phi.data(), pool);
        EXPECT_TRUE(SameBits(phi, referencePhi)) << lanes << " lanes";
        Accelerations exact(b.Count());
        ExactAccelerations(b.View(), s, targets.data(), b.Count(), exact.x.data(), exact.y.data(),
                           exact.z.data(), pool);
        EXPECT_TRUE(SameBits(exact.x, referenceExact.x) && SameBits(exact.y, referenceExact.y) &&
                    SameBits(exact.z, referenceExact.z))
            << lanes << " lanes, exact sum";
    }
    EXPECT_FALSE(SetTreeSimdWidth(3));
    RecordProperty("widths compared with the baseline", widths);
}

TEST(GravityTree, DegenerateSystemsGiveWhatTheExactSumGives) {
    ThreadPool pool(2);
    struct Case {
        const char* name;
        BodyArrays bodies;
        double tolerance; // largest relative difference from the exact sum at theta 0.3
    };
    std::vector<Case> cases;
    cases.push_back({"one body", {}, 0.0});
    cases.back().bodies.Add(3.0, -2.0, 1.0, 5.0, 1.0);
    cases.push_back({"two bodies", {}, 1e-15});
    cases.back().bodies.Add(0.0, 0.0, 0.0, 2.0, 0.0);
    cases.back().bodies.Add(1.0, 2.0, -2.0, 3.0, 0.0);
    cases.push_back({"all at one point", {}, 0.0});
    for (int i = 0; i < 100; ++i)
        cases.back().bodies.Add(1.5, 1.5, 1.5, 1.0, 0.0);
    // Half the bodies at one point inside a cluster: the point is a leaf of 150 bodies,
    // which pull each other not at all.
    cases.push_back({"many at one point", PlummerCluster(150, 9), 1e-3});
    for (int i = 0; i < 150; ++i)
        cases.back().bodies.Add(0.25, 0.25, 0.25, 0.01, 0.0);
    // A cluster near the origin with one body at 1e200: the cluster lies within one step
    // of the keys and takes keys of its own.
    cases.push_back({"huge spread", PlummerCluster(500, 13), 1e-3});
    cases.back().bodies.Add(1e200, -1e200, 1e200, 1.0, 0.0);
    cases.push_back({"tiny spread", {}, 1e-3});
    for (int i = 0; i < 300; ++i) {
        const BodyArrays c = PlummerCluster(1, 100 + i);
        cases.back().bodies.Add(1.0 + 1e-12 * c.x[0], 1.0 + 1e-12 * c.y[0], 1.0 + 1e-12 * c.z[0],
                                1.0, 0.0);
    }
    for (const Case& c : cases) {
        const Accelerations a = TreeAccelerations(c.bodies, Settings(0.3), pool);
        for (int i = 0; i < c.bodies.Count(); ++i) {
            double t[3], e[3];
            a.At(i, t);
            ExactAcceleration(c.bodies, Settings(0.3), i, e);
            ASSERT_TRUE(std::isfinite(t[0]) && std::isfinite(t[1]) && std::isfinite(t[2]))
                << c.name << " body " << i;
            ASSERT_LE(RelativeDifference(t, e), c.tolerance) << c.name << " body " << i;
        }
    }
}

TEST(GravityTree, NoBodiesIsAnEmptyTree) {
    ThreadPool pool(1);
    GravityTree tree;
    ASSERT_TRUE(tree.Build(BodyArrays{}.View(), Settings(0.5), pool));
    EXPECT_EQ(tree.Stats().bodies, 0);
    EXPECT_EQ(tree.PotentialEnergy(pool), 0.0);
    std::vector<TouchingPair> pairs{{0, 1}};
    tree.TouchingPairs(pairs, pool);
    EXPECT_TRUE(pairs.empty());
}

// As in the exact sum: a position not a number (or infinite) spoils every body's sum; a
// mass that is, every other body's.
TEST(GravityTree, APositionOrMassNotANumberSpoilsTheSumsItEnters) {
    ThreadPool pool(2);
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* name;
        int field; // 0 x, 1 mass
        double value;
    };
    const Case cases[] = {
        {"x NaN", 0, nan}, {"x inf", 0, inf}, {"mass NaN", 1, nan}, {"mass inf", 1, inf}};
    for (const Case& c : cases) {
        BodyArrays b = PlummerCluster(200, 17);
        (c.field == 0 ? b.x : b.m)[57] = c.value;
        GravityTree tree;
        ASSERT_TRUE(tree.Build(b.View(), Settings(0.5), pool)) << c.name;
        Accelerations a(b.Count());
        tree.Accelerations(a.x.data(), a.y.data(), a.z.data(), pool);
        for (int i = 0; i < b.Count(); ++i) {
            const bool finite =
                std::isfinite(a.x[i]) && std::isfinite(a.y[i]) && std::isfinite(a.z[i]);
            ASSERT_EQ(finite, c.field == 1 && i == 57) << c.name << " body " << i;
        }
        EXPECT_FALSE(std::isfinite(tree.PotentialEnergy(pool))) << c.name;
    }
}

TEST(GravityTree, RefusesSettingsOutsideTheirRange) {
    ThreadPool pool(1);
    const BodyArrays b = PlummerCluster(10, 1);
    struct Case {
        double theta, softening, g, kmPerUnit;
        bool usable;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0, 1.0, true},     {1.5, 0.0, 1.0, 1.0, true},
        {0.5, 1e3, 1.0, 1.0, true},     {-0.01, 0.0, 1.0, 1.0, false},
        {1.5001, 0.0, 1.0, 1.0, false}, {NAN, 0.0, 1.0, 1.0, false},
        {0.5, -1e-9, 1.0, 1.0, false},  {0.5, INFINITY, 1.0, 1.0, false},
        {0.5, NAN, 1.0, 1.0, false},    {0.5, 0.0, INFINITY, 1.0, false},
        {0.5, 0.0, 1.0, 0.0, false},    {0.5, 0.0, 1.0, -1.0, false},
    };
    for (const Case& c : cases) {
        TreeSettings s = Settings(c.theta, c.softening);
        s.g = c.g;
        s.kmPerUnit = c.kmPerUnit;
        GravityTree tree;
        EXPECT_EQ(TreeSettingsProblem(s) == nullptr, c.usable)
            << c.theta << " " << c.softening << " " << c.g << " " << c.kmPerUnit;
        EXPECT_EQ(tree.Build(b.View(), s, pool), c.usable);
    }
}

// The potential energy against the pair sum of the conservation readout: -G m m / D with D
// the softened distance, no nearer than touching.
double ExactPotentialEnergy(const BodyArrays& b, const TreeSettings& s) {
    long double sum = 0;
    for (int i = 0; i < b.Count(); ++i)
        for (int j = i + 1; j < b.Count(); ++j) {
            const double dx = b.x[j] - b.x[i], dy = b.y[j] - b.y[i], dz = b.z[j] - b.z[i];
            double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            d = std::max(d, (b.r[i] + b.r[j]) / s.kmPerUnit);
            const double pull = std::sqrt(d * d + s.softening * s.softening);
            if (pull > 0.0)
                sum -= s.g * b.m[i] * b.m[j] / pull;
        }
    return static_cast<double>(sum);
}

TEST(GravityTree, PotentialEnergyMatchesThePairSum) {
    ThreadPool pool(4);
    struct Case {
        const char* name;
        BodyArrays bodies;
        double theta, softening, tolerance;
    };
    const Case cases[] = {
        {"exact", PlummerCluster(1500, 31), 0.0, 0.0, 1e-13},
        {"exact softened", PlummerCluster(1500, 32), 0.0, 0.1, 1e-13},
        {"exact overlapping", UniformCube(1500, 33, 4.0, 0.2), 0.0, 0.0, 1e-13},
        {"theta 0.5", PlummerCluster(1500, 34), 0.5, 0.0, 1e-4},
        {"theta 0.5 softened", PlummerCluster(1500, 35), 0.5, 0.1, 1e-4},
    };
    for (const Case& c : cases) {
        const TreeSettings s = Settings(c.theta, c.softening);
        GravityTree tree;
        ASSERT_TRUE(tree.Build(c.bodies.View(), s, pool));
        const double exact = ExactPotentialEnergy(c.bodies, s);
        EXPECT_NEAR(tree.PotentialEnergy(pool) / exact, 1.0, c.tolerance) << c.name;
    }
}

} // namespace
