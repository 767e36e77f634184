// The Plummer star cluster: in virial equilibrium, with the Plummer profile's half-mass
// radius, at rest at the origin, every star bound, the same from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "build/plummer.h"
#include "core/gravity_tree.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

constexpr double PC_KM = 3.084e13; // km per pc, the star cluster units' cnv

double G() {
    return FindUnitSystem(UNITS_STAR_CLUSTER)->g;
}

double Kinetic(const GeneratedSystem& s) {
    double k = 0.0;
    for (int i = 0; i < s.Count(); ++i)
        k += 0.5 * s.mass[i] * (s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i] + s.vz[i] * s.vz[i]);
    return k;
}

// The potential energy without softening, from the tree at theta 0.3 (a relative error of
// about 1e-5 in the sum).
double Potential(const GeneratedSystem& s, ThreadPool& pool) {
    TreeBodies b;
    b.x = s.x.data();
    b.y = s.y.data();
    b.z = s.z.data();
    b.mass = s.mass.data();
    b.radius = s.radius.data();
    b.count = s.Count();
    TreeSettings settings;
    settings.g = G();
    settings.theta = 0.3;
    settings.kmPerUnit = PC_KM;
    GravityTree tree;
    EXPECT_TRUE(tree.Build(b, settings, pool));
    return tree.PotentialEnergy(pool);
}

TEST(PlummerSphere, IsInVirialEquilibrium) {
    ThreadPool pool(ThreadPool::DefaultThreads());
    GeneratedSystem s;
    ASSERT_TRUE(BuildPlummerSphere(100000, 2024, s));
    ASSERT_EQ(s.Count(), 100000);
    const double ratio = 2.0 * Kinetic(s) / std::fabs(Potential(s, pool));
    EXPECT_NEAR(ratio, 1.0, 0.02);
}

TEST(PlummerSphere, HasThePlummerProfileAndItsScale) {
    GeneratedSystem s;
    ASSERT_TRUE(BuildPlummerSphere(50000, 7, s));
    // Every star of one mass unit, the radius of the star kind.
    for (int i = 0; i < s.Count(); ++i) {
        ASSERT_EQ(s.mass[i], 1.0);
        ASSERT_GT(s.radius[i], 0.0);
    }
    // The Henon time: R_v^3 = t^2 G M.
    const double rv = std::cbrt(PLUMMER_HENON_PASSES * PLUMMER_HENON_PASSES * G() * s.Count());
    const double a = 3.0 * M_PI / 16.0 * rv;
    std::vector<double> r;
    for (int i = 0; i < s.Count(); ++i)
        r.push_back(std::sqrt(s.x[i] * s.x[i] + s.y[i] * s.y[i] + s.z[i] * s.z[i]));
    std::sort(r.begin(), r.end());
    // The radii holding 10%, 50% and 90% of the mass, cut at 99.9%: r = (X^-2/3 - 1)^-1/2.
    for (double share : {0.1, 0.5, 0.9}) {
        const double expected = a / std::sqrt(std::pow(share * 0.999, -2.0 / 3.0) - 1.0);
        EXPECT_NEAR(r[static_cast<size_t>(share * s.Count())] / expected, 1.0, 0.03) << share;
    }
    EXPECT_LT(r.back(), 38.8 * a);
    // The softening: the mean spacing within the half-mass radius.
    const double rh = a / std::sqrt(std::pow(2.0, 2.0 / 3.0) - 1.0);
    EXPECT_NEAR(s.softening, rh * std::cbrt(8.0 * M_PI / (3.0 * s.Count())), 1e-9 * a);
    EXPECT_EQ(s.theta, 0.5);
}

TEST(PlummerSphere, RestsAtTheOriginWithEveryStarBound) {
    GeneratedSystem s;
    ASSERT_TRUE(BuildPlummerSphere(20000, 11, s));
    double m = 0.0, c[3] = {}, p[3] = {}, speed = 0.0;
    const double rv = std::cbrt(PLUMMER_HENON_PASSES * PLUMMER_HENON_PASSES * G() * s.Count());
    const double a = 3.0 * M_PI / 16.0 * rv;
    const double gm = G() * s.Count();
    for (int i = 0; i < s.Count(); ++i) {
        m += s.mass[i];
        c[0] += s.mass[i] * s.x[i];
        c[1] += s.mass[i] * s.y[i];
        c[2] += s.mass[i] * s.z[i];
        p[0] += s.mass[i] * s.vx[i];
        p[1] += s.mass[i] * s.vy[i];
        p[2] += s.mass[i] * s.vz[i];
        const double v2 = s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i] + s.vz[i] * s.vz[i];
        const double r2 = s.x[i] * s.x[i] + s.y[i] * s.y[i] + s.z[i] * s.z[i];
        // Below the escape speed of the Plummer potential -G M / sqrt(r^2 + a^2).
        ASSERT_LT(v2, 2.0 * gm / std::sqrt(r2 + a * a) * (1.0 + 1e-9)) << "star " << i;
        speed += std::sqrt(v2);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(c[k] / m, 0.0, 1e-12 * a) << k;
        EXPECT_NEAR(p[k] / m, 0.0, 1e-12 * speed / s.Count()) << k;
    }
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(PlummerSphere, SameSeedSameCluster) {
    GeneratedSystem a, b, c;
    ASSERT_TRUE(BuildPlummerSphere(3000, 5, a));
    ASSERT_TRUE(BuildPlummerSphere(3000, 5, b));
    ASSERT_TRUE(BuildPlummerSphere(3000, 6, c));
    EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.vz, b.vz) && SameBits(a.mass, b.mass));
    EXPECT_FALSE(SameBits(a.x, c.x));
}

TEST(PlummerSphere, CountsFromTwoToAMillion) {
    GeneratedSystem s;
    struct Case {
        int count;
        bool built;
    };
    for (const Case& c : {Case{2, true}, Case{3, true}, Case{1, false}, Case{0, false},
                          Case{-5, false}, Case{1000001, false}}) {
        EXPECT_EQ(BuildPlummerSphere(c.count, 1, s), c.built) << c.count;
        EXPECT_EQ(s.Count(), c.built ? c.count : 0) << c.count;
    }
    // Two stars: still finite, centred, with a softening of a tenth of the scale length.
    ASSERT_TRUE(BuildPlummerSphere(2, 3, s));
    EXPECT_NEAR(s.x[0] + s.x[1], 0.0, 1e-12);
    EXPECT_TRUE(std::isfinite(s.vx[0]) && std::isfinite(s.softening) && s.softening > 0.0);
}

} // namespace
