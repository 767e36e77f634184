// The real sky on a date: the model's path between the table's epochs on either side of the
// date, checked against the table's states, which the integration and the fit must reach.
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

// Between two epochs the states are the model's path fitted to both, and to the Earth's and
// the Moon's 2 July positions: a second before a 1 January the bodies are a second's motion
// short of that epoch's table states, and the Earth and the Moon a second short of their
// 2 July ones, every body within 1e-9 AU (Mercury moves 3e-7 AU in the second).
TEST_F(SkySystem, ASecondBeforeATableStateTheBodiesAreASecondsMotionShortOfIt) {
    struct Case {
        SkyDate before;
        int year;
        bool midyear; // the table state is the mid-year table's (the Earth and the Moon)
    };
    const Case cases[] = {{{2024, 12, 31, 23, 59, 59}, 2025, false},
                          {{1849, 12, 31, 23, 59, 59}, 1850, false},
                          {{2399, 12, 31, 23, 59, 59}, 2400, false},
                          {{2024, 7, 1, 23, 59, 59}, 2024, true},
                          {{1865, 7, 1, 23, 59, 59}, 1865, true}};
    const double second = 1.0 / SECONDS_PER_DAY; // days
    for (const Case& c : cases) {
        const std::vector<SkyState> sky = SkyStatesOn(c.before, true);
        ASSERT_EQ(sky.size(), 14u) << FormatSkyDate(c.before);
        for (const SkyState& b : sky) {
            const std::optional<EphemerisState> table =
                c.midyear ? EphemerisMidyearStateAt(c.year, b.body)
                          : EphemerisStateAt(c.year, b.body);
            if (!table)
                continue;
            const EphemerisState& t = *table;
            const EphemerisState back{
                t.x - t.vx * second, t.y - t.vy * second, t.z - t.vz * second, 0.0, 0.0, 0.0};
            EXPECT_LT(Distance(b.state, back), 1e-9)
                << FormatSkyDate(c.before) << ": " << EPHEMERIS_NAMES[b.body];
        }
        double scale = 0.0;
        const double p = Momentum(sky, scale);
        EXPECT_LT(p, 1e-15 * scale) << FormatSkyDate(c.before);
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
