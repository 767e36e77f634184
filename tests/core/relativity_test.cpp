// The Sun's relativistic term: its value on chosen states, which body it takes as the Sun,
// and the speed of light in the units in force. (Mercury's perihelion under it is measured
// in tests/tools/perihelion_test.cpp.)
#include "core/relativity.h"
#include "core/relativity_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core_fixture.h"

namespace {

using Relativity = CoreTest;

// A body's state relative to the star, G M, c, and the term a hand works out for it:
//   k = G M / (c^2 r^3), a = k [(4 G M / r - v^2) r + 4 (r . v) v].
struct TermCase {
    const char* what;
    double r[3], v[3];
    double gm, c;
    double expected[3];
};

const TermCase TERM_CASES[] = {
    // r = 2, v^2 = 1, r.v = 0: k = 1/8, (4/2 - 1) r = (2, 0, 0).
    {"circular motion: outwards only", {2, 0, 0}, {0, 1, 0}, 1.0, 1.0, {0.25, 0, 0}},
    // r = 1, v^2 = 1, r.v = 1: k = 1, 3 r + 4 v = (0, 0, 7).
    {"radial motion", {0, 0, 1}, {0, 0, 1}, 1.0, 1.0, {0, 0, 7}},
    // r = 5, v^2 = 5, r.v = 3, G M = 5: k = 1/25, -1 r + 12 v = (9, -4, 24).
    {"any direction", {3, 4, 0}, {1, 0, 2}, 5.0, 1.0, {0.36, -0.16, 0.96}},
    // The same with c doubled: a quarter.
    {"c doubled", {3, 4, 0}, {1, 0, 2}, 5.0, 2.0, {0.09, -0.04, 0.24}},
    // At rest: k = 1/8, 4 G M / r r = 2 r.
    {"at rest", {0, -2, 0}, {0, 0, 0}, 1.0, 1.0, {0, -0.5, 0}},
};

TEST_F(Relativity, TheTermOnChosenStatesWhereverTheStarIsAndHowItMoves) {
    const double starPos[3] = {10.0, -5.0, 7.0};
    const double starVel[3] = {0.5, 0.25, -0.125};
    for (const TermCase& t : TERM_CASES) {
        // The body first, the star second, G = 2 and the mass halved: only G M counts.
        std::vector<double> pos(6), vel(6), acc(6, 1.0), masses = {3.0, t.gm / 2.0};
        for (int k = 0; k < 3; ++k) {
            pos[k] = starPos[k] + t.r[k];
            vel[k] = starVel[k] + t.v[k];
            pos[3 + k] = starPos[k];
            vel[3 + k] = starVel[k];
        }
        AddStarRelativity(pos.data(), vel.data(), masses.data(), 2, 1, 2.0, t.c, acc.data());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(acc[k], 1.0 + t.expected[k], 1e-14) << t.what << ", axis " << k;
            EXPECT_EQ(acc[3 + k], 1.0) << t.what << ": the star's own acceleration is left alone";
        }
    }
}

TEST_F(Relativity, EveryOtherBodyFeelsTheStarAloneAndABodyAtItsPlaceNothing) {
    // Star at index 1; body 0 on the circular case, body 2 the radial case, body 3 at the
    // star's place (no direction: nothing, and no NaN).
    const double pos[12] = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const double vel[12] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0};
    const double masses[4] = {1e3, 1.0, 1e3, 1e3}; // the others' masses do not enter
    double acc[12] = {};
    AddStarRelativity(pos, vel, masses, 4, 1, 1.0, 1.0, acc);
    const double expected[12] = {0.25, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(acc[i], expected[i], 1e-15) << "value " << i;
}

TEST_F(Relativity, TheSunIsTheMostMassiveStar) {
    struct Case {
        const char* what;
        std::vector<int> kinds;
        std::vector<double> masses;
        long star;
    };
    const Case cases[] = {
        {"no body", {}, {}, -1},
        {"no star", {KIND_PLANET, KIND_DEBRIS}, {5.0, 1.0}, -1},
        {"one star", {KIND_PLANET, KIND_STAR, KIND_SATELLITE}, {1.0, 0.5, 2.0}, 1},
        {"a heavier planet does not count", {KIND_STAR, KIND_PLANET}, {1.0, 9.0}, 0},
        {"the heavier of two stars", {KIND_STAR, KIND_PLANET, KIND_STAR}, {1.0, 3.0, 2.0}, 2},
        {"the first of two equal stars", {KIND_PLANET, KIND_STAR, KIND_STAR}, {1.0, 2.0, 2.0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MostMassiveStar(c.kinds.data(), c.masses.data(), c.kinds.size()), c.star)
            << c.what;
}

TEST_F(Relativity, TheSpeedOfLightInTheUnitsInForce) {
    // Planetary units: AU per day with the astronomical unit of 149 597 870.7 km, whichever
    // kilometres per unit the status line uses.
    EXPECT_NEAR(LightSpeedInUnits(), 173.14463267424, 1e-10);
    ApplyStartupPlanetaryUnits(); // cnv = 1.496e8 km
    EXPECT_NEAR(LightSpeedInUnits(), 173.14463267424, 1e-10);
    // Other units through cnvs: the lunar units' 3.844e8 m and 864 s.
    ASSERT_TRUE(SelectUnitSystem(UNITS_LUNAR));
    ApplyDerivedUnits(3.844e8, 864.0, 7.349e22);
    EXPECT_NEAR(LightSpeedInUnits(), 299792.458 * 864.0 / 384400.0, 1e-10);
    ASSERT_TRUE(SelectUnitSystem(UNITS_USER));
    ApplyDerivedUnits(1.0, 1.0, 1.0); // metres and seconds
    EXPECT_NEAR(LightSpeedInUnits(), 299792458.0, 1e-6);
}

// The force a Gauss-Radau pass is handed: the same term on the pass's coordinate-major arrays,
// added to what the accelerations hold, and nothing without a star.
TEST_F(Relativity, ThePassesForceAddsTheSameTermOnCoordinateMajorArrays) {
    // Body-major: the star (index 2), then three bodies of the cases above, moved off it.
    const double pos[12] = {12, -5, 7, 10, -5, 8, 10, -5, 7, 13, -1, 7};
    const double vel[12] = {0.5, 1.25, -0.125, 0.5, 0.25, 0.875,
                            0.5, 0.25, -0.125, 1.5, 0.25, 1.875};
    const double masses[4] = {1.0, 2.0, 5.0, 3.0};
    double expected[12];
    for (int i = 0; i < 12; ++i)
        expected[i] = 0.5 * i - 1.0;
    AddStarRelativity(pos, vel, masses, 4, 2, 1.5, 3.0, expected);
    ASSERT_NE(expected[0], -1.0); // the bodies feel the term
    const int n = 4;
    double x[12], v[12], a[12];
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) {
            x[c * n + i] = pos[3 * i + c];
            v[c * n + i] = vel[3 * i + c];
            a[c * n + i] = 0.5 * (3 * i + c) - 1.0;
        }
    StarRelativityForce force;
    EXPECT_TRUE(force.UsesVelocities());
    force.Set(n, masses, 2, 1.5, 3.0);
    force.Add(x, v, a);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(a[c * n + i], expected[3 * i + c]) << "body " << i << ", axis " << c;

    double before[12];
    std::copy(a, a + 12, before);
    force.Set(n, masses, -1, 1.5, 3.0); // no star: nothing added
    force.Add(x, v, a);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(a[k], before[k]);
}

} // namespace
