// The real sky on a date: the states of the nearest table epoch moved on to the date, checked
// against the table's next and previous epochs, which the integration must reach.
#include "build/sky_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/system_totals.h"
#include "presets_fixture.h"

namespace {

using SkySystem = PresetTest;

double Distance(const EphemerisState& a, const EphemerisState& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

double Momentum(const std::vector<SkyState>& sky, double& scale) {
    double p[3] = {};
    scale = 0.0;
    for (const SkyState& b : sky) {
        p[0] += b.mass * b.state.vx;
        p[1] += b.mass * b.state.vy;
        p[2] += b.mass * b.state.vz;
        scale += b.mass * std::hypot(b.state.vx, b.state.vy, b.state.vz);
    }
    return std::hypot(p[0], p[1], p[2]);
}

TEST_F(SkySystem, AtATableEpochTheStatesAreTheTablesOwn) {
    const SkyDate epochs[] = {
        {1800, 1, 1, 0, 0, 0}, {2000, 1, 1, 0, 0, 0}, {2400 - 1, 1, 1, 0, 0, 0}};
    for (const SkyDate& d : epochs) {
        const std::vector<SkyState> on = SkyStatesOn(d, true);
        const std::vector<SkyState> at = SkyStatesAt(d.year, true);
        ASSERT_EQ(on.size(), 14u) << FormatSkyDate(d);
        for (size_t i = 0; i < on.size(); ++i) {
            EXPECT_EQ(on[i].state.x, at[i].state.x) << FormatSkyDate(d) << " body " << i;
            EXPECT_EQ(on[i].state.y, at[i].state.y);
            EXPECT_EQ(on[i].state.vz, at[i].state.vz);
        }
    }
}

// A year of integration from one table epoch reaches the next (and back again) within the
// model's own limit: the bodies it leaves out and the planets' own relativistic terms.
TEST_F(SkySystem, AYearOnwardsOrBackwardsLandsOnTheNextEpochOfTheTable) {
    struct Case {
        int from, to;
        double days;
    };
    const Case cases[] = {
        {2000, 2001, 366.0}, {2001, 2000, -366.0}, {1950, 1951, 365.0}, {2300, 2301, 365.0}};
    for (const Case& c : cases) {
        std::vector<SkyState> sky = SkyStatesAt(c.from, false);
        ASSERT_TRUE(AdvanceSky(sky, c.days));
        for (const SkyState& b : sky) {
            if (b.body == EPHEMERIS_SUN || b.body == EPHEMERIS_MOON)
                continue;
            const double off = Distance(b.state, *EphemerisStateAt(c.to, b.body));
            EXPECT_LT(off, 2e-6) << c.from << " to " << c.to << ": " << EPHEMERIS_NAMES[b.body];
        }
        // The Moon goes round the Earth thirteen times a year, under the Earth's figure and
        // tides that the model leaves out: it keeps within 2e-3 of its distance (0.00257 AU).
        const double moon =
            Distance(sky[EPHEMERIS_MOON].state, *EphemerisStateAt(c.to, EPHEMERIS_MOON));
        EXPECT_LT(moon, 5e-6) << c.from << " to " << c.to;
    }
}

// Either side of the middle of a year the states come from two different epochs, integrated
// in opposite directions: they meet.
TEST_F(SkySystem, DatesEitherSideOfTheMiddleOfAYearComeFromTwoEpochsAndAgree) {
    const SkyDate before{2024, 7, 2, 0, 0, 0}; // 2024 is a leap year: its middle is 00:00
    const SkyDate after{2024, 7, 2, 0, 0, 1};
    ASSERT_EQ(NearestEpochYear(before), 2024);
    ASSERT_EQ(NearestEpochYear(after), 2025);
    const std::vector<SkyState> a = SkyStatesOn(before, true);
    const std::vector<SkyState> b = SkyStatesOn(after, true);
    ASSERT_EQ(a.size(), 14u);
    ASSERT_EQ(b.size(), 14u);
    for (size_t i = 0; i < a.size(); ++i) {
        // One second apart: Mercury moves 3e-7 AU, the Moon 7e-9 AU; each state is within
        // 1e-6 AU of the ephemeris.
        EXPECT_LT(Distance(a[i].state, b[i].state), 2e-6) << EPHEMERIS_NAMES[i];
        EXPECT_GT(Distance(a[i].state, b[i].state), 0.0) << EPHEMERIS_NAMES[i];
    }
    for (const std::vector<SkyState>* sky : {&a, &b}) {
        double scale = 0.0;
        const double p = Momentum(*sky, scale);
        EXPECT_LT(p, 1e-15 * scale);
    }
}

TEST_F(SkySystem, DatesOutsideTheTableBuildNothing) {
    const SkyDate outside[] = {{1799, 12, 31, 23, 59, 59},
                               {2400, 1, 1, 0, 0, 0},
                               {2000, 2, 30, 0, 0, 0},
                               {2000, 1, 1, 24, 0, 0}};
    for (const SkyDate& d : outside) {
        EXPECT_TRUE(SkyStatesOn(d, false).empty()) << FormatSkyDate(d);
        MassList sky;
        StarCount = 0;
        EXPECT_FALSE(AddSkySystem(sky, d, true)) << FormatSkyDate(d);
        EXPECT_EQ(sky.head, nullptr);
        EXPECT_EQ(StarCount, 0);
    }
}

TEST_F(SkySystem, TheSystemOnADateIsNamedInTableOrderAtRestAsAWhole) {
    MassList sky;
    StarCount = 0;
    const SkyDate today{2027, 1, 3, 0, 0, 0};
    ASSERT_TRUE(AddSkySystem(sky, today, false));
    const std::vector<Mass*> made = CreationOrder(sky);
    ASSERT_EQ(made.size(), 11u);
    const std::vector<SkyState> states = SkyStatesOn(today, false);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->id, static_cast<int32_t>(i + 1));
        EXPECT_EQ(made[i]->name, EPHEMERIS_NAMES[i]);
        EXPECT_EQ(made[i]->pos.fx, states[i].state.x);
        EXPECT_EQ(made[i]->vel.fz, states[i].state.vz);
    }
    double scale = 0.0;
    Momentum(states, scale); // only its scale: the list's own momentum is measured
    const SystemTotals t = MeasureSystem(sky);
    EXPECT_LT(std::hypot(t.px, t.py, t.pz), 1e-15 * scale);
}

} // namespace
