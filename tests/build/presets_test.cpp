// Tests of the random cluster and the approximate Solar System.
#include "build/presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "presets_fixture.h"

namespace {

using Presets = PresetTest;

struct IdRange {
    int first, last; // inclusive; first > last means none
    bool Holds(int id) const { return id >= first && id <= last; }
};

TEST_F(Presets, RandomClusterKindsFollowIds) {
    struct Case {
        int massCount;
        int handMade; // bodies entered before the fill (a star, then planets)
        IdRange planets, satellites, debris;
    };
    const Case cases[] = {
        {336, 0, {2, 66}, {67, 167}, {168, 336}}, // the start-up system
        {10, 0, {1, 0}, {2, 4}, {5, 10}},
        {20, 3, {1, 0}, {4, 9}, {10, 20}}, // thresholds apply to IDs, not to the random count
        {15, 0, {2, 2}, {3, 6}, {7, 15}},  // the smallest count with a planet
        {14, 0, {1, 0}, {2, 6}, {7, 14}},
        {4, 0, {1, 0}, {1, 0}, {2, 4}},
        {2, 0, {1, 0}, {1, 0}, {2, 2}},
        {1, 0, {1, 0}, {1, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.massCount);
        MassList fresh;
        StarCount = 0;
        for (int i = 0; i < c.handMade; ++i) {
            ++StarCount;
            if (i == 0)
                fresh.Add(new Star(JexPoint(), JexSize(), 1.0, StarCount, 1.0));
            else
                fresh.Add(
                    new Planet(JexPoint(5.0 * i, 0.0, 0.0, true), JexSize(), 1.0, StarCount, 1.0));
        }
        FillRandomSystem(fresh, c.massCount);

        EXPECT_EQ(StarCount, c.massCount);
        ASSERT_EQ(fresh.count, c.massCount);
        const std::vector<Mass*> bodies = CreationOrder(fresh);
        EXPECT_EQ(fresh.head->id, c.massCount); // newest first
        int planets = 0, satellites = 0, debris = 0;
        for (int i = 0; i < c.massCount; ++i) {
            const Mass* b = bodies[i];
            ASSERT_EQ(b->id, i + 1);
            if (b->id <= c.handMade)
                continue;
            int want = KIND_STAR;
            double radius = 750000.0;
            if (c.planets.Holds(b->id))
                want = KIND_PLANET, radius = 6500.0, ++planets;
            else if (c.satellites.Holds(b->id))
                want = KIND_SATELLITE, radius = 1900.0, ++satellites;
            else if (c.debris.Holds(b->id))
                want = KIND_DEBRIS, radius = 7.5, ++debris;
            EXPECT_EQ(b->kind, want) << "id " << b->id;
            EXPECT_EQ(b->radius, radius) << "id " << b->id;
        }
        EXPECT_EQ(planets, std::max(0, c.planets.last - c.planets.first + 1));
        EXPECT_EQ(satellites, std::max(0, c.satellites.last - c.satellites.first + 1));
        EXPECT_EQ(debris, std::max(0, c.debris.last - c.debris.first + 1));
        if (c.handMade == 0) {
            const Mass* star = bodies[0];
            EXPECT_EQ(star->kind, KIND_STAR);
            EXPECT_EQ(star->pos.fx, 0.0);
            EXPECT_EQ(star->pos.fy, 0.0);
            EXPECT_EQ(star->pos.fz, 0.0);
            EXPECT_EQ(star->vel.fx, 0.0);
            EXPECT_EQ(star->vel.fy, 0.0);
            EXPECT_EQ(star->vel.fz, 0.0);
        }
    }
}

TEST_F(Presets, FullSystemAddsNothing) {
    struct Case {
        int starCount, massCount;
    };
    for (const Case c : {Case{5, 5}, Case{7, 5}, Case{1, 1}}) {
        StarCount = c.starCount;
        FillRandomSystem(list, c.massCount);
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(StarCount, c.starCount);
    }
}

TEST_F(Presets, RandomValuesStayInRange) {
    FillRandomSystem(list, 1440);
    int coords = 0, zeroCoords = 0, speeds = 0, zeroSpeeds = 0;
    for (const Mass* b : CreationOrder(list)) {
        if (b->kind == KIND_STAR)
            continue;
        for (double p : {b->pos.fx, b->pos.fy, b->pos.fz}) {
            ASSERT_LE(std::fabs(p), 2000.0);
            // p is n * 1000 / k for n in -2..2 and k in 1..1000.
            bool formed = p == 0.0;
            for (int k = 1; k <= 1000 && !formed; ++k)
                for (int n : {-2, -1, 1, 2})
                    formed = formed || p == n / static_cast<double>(k) * 1000.0;
            ASSERT_TRUE(formed) << p;
            ++coords;
            zeroCoords += p == 0.0;
        }
        for (double v : {b->vel.fx, b->vel.fy, b->vel.fz}) {
            ASSERT_LE(std::fabs(v), 1.25);
            // v is n * 1.25 / k for n in -1..1 and k in 1..1000.
            bool formed = v == 0.0;
            for (int k = 1; k <= 1000 && !formed; ++k)
                formed = v == 1.25 / k || v == -1.25 / k;
            ASSERT_TRUE(formed) << v;
            ++speeds;
            zeroSpeeds += v == 0.0;
        }
        // In planetary units a planet's mass is the factor itself: 10 / k + 0.899.
        if (b->kind == KIND_PLANET) {
            bool formed = false;
            for (int k = 1; k <= 1000 && !formed; ++k)
                formed = b->mass == 10.0 / k + 0.899;
            ASSERT_TRUE(formed) << b->mass;
        }
    }
    // One numerator in five is 0 for a coordinate, one in three for a speed.
    EXPECT_NEAR(static_cast<double>(zeroCoords) / coords, 0.2, 0.05);
    EXPECT_NEAR(static_cast<double>(zeroSpeeds) / speeds, 1.0 / 3.0, 0.05);
}

TEST_F(Presets, MassesFollowUnitSystem) {
    // Multipliers by kind (star, planet, satellite, debris); 1 where the kind is the unit.
    struct Case {
        int sysUnits;
        double multiplier[4];
    };
    const Case cases[] = {
        {1, {1.0, 1.502e-06, 1.847e-08, 1.053e-15}},
        {2, {665700.0, 1.0, 0.0123, 7.009e-10}},
        {3, {54130000.0, 81.32, 1.0, 5.7e-08}},
        {0, {3.978e30, 5.976e24, 7.349e22, 4.189e15}},
        {7, {3.978e30, 5.976e24, 7.349e22, 4.189e15}}, // any other code: kilograms
    };
    // The same draws in every unit system give the same mass factor per body.
    std::vector<double> firstFactors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sysUnits);
        MassList fresh;
        StarCount = 0;
        sysUnits = c.sysUnits;
        std::srand(777);
        FillRandomSystem(fresh, 20);
        bool seen[4] = {};
        std::vector<double> factors;
        for (const Mass* b : CreationOrder(fresh)) {
            const double factor = b->mass / c.multiplier[b->kind];
            EXPECT_GE(factor, 0.909 * (1 - 1e-12)) << b->id;
            EXPECT_LE(factor, 10.899 * (1 + 1e-12)) << b->id;
            seen[b->kind] = true;
            factors.push_back(factor);
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
        if (firstFactors.empty())
            firstFactors = factors;
        ASSERT_EQ(factors.size(), firstFactors.size());
        for (size_t i = 0; i < factors.size(); ++i)
            EXPECT_NEAR(factors[i], firstFactors[i], 1e-12 * firstFactors[i]) << i;
    }
}

TEST_F(Presets, SolarSystemIdsKindsAndOrder) {
    struct Row {
        int kind;
        double x, vy, mass, radius;
    };
    const Row rows[11] = {
        {KIND_STAR, 0.005, 5.465241e-06, 332830.0, 696000.0},    // Sun
        {KIND_PLANET, 0.3921, 0.0274423, 0.055271, 2442.0},      // Mercury
        {KIND_PLANET, 0.005, 0, 0.81476, 6070.0},                // Venus
        {KIND_PLANET, 1.005, 0.0171846, 1.0, 6390.0},            // Earth
        {KIND_SATELLITE, 1.005, 0.0171846, 0.012298, 1737.4},    // Moon
        {KIND_PLANET, 0.005, 0, 0.10745, 3440.0},                // Mars
        {KIND_PLANET, -5.2028, -0.007543002, 317.94, 71600.0},   // Jupiter
        {KIND_PLANET, 9.5438, 0.005564978, 95.181, 60330.0},     // Saturn
        {KIND_PLANET, -19.1914, 0.004073328, 14.535, 25559.0},   // Uranus
        {KIND_PLANET, -30.0611, 0.003136566, 17.135, 25000.0},   // Neptune
        {KIND_PLANET, -39.5294, -0.002614317, 0.002125, 1140.0}, // Pluto
    };
    for (int units : {UNITS_PLANETARY, UNITS_STAR_CLUSTER, UNITS_USER}) {
        SCOPED_TRACE(units);
        MassList fresh;
        StarCount = 0;
        sysUnits = units;
        AddSolarSystem(fresh);
        EXPECT_EQ(StarCount, 11);
        ASSERT_EQ(fresh.count, 11);
        EXPECT_EQ(fresh.head->id, 11); // Pluto at the head, the Sun last
        const std::vector<Mass*> bodies = CreationOrder(fresh);
        for (int i = 0; i < 11; ++i) {
            const Mass* b = bodies[i];
            EXPECT_EQ(b->id, i + 1);
            EXPECT_EQ(b->kind, rows[i].kind) << b->id;
            EXPECT_EQ(b->pos.fx, rows[i].x) << b->id;
            EXPECT_EQ(b->vel.fy, rows[i].vy) << b->id;
            EXPECT_EQ(b->mass, rows[i].mass) << b->id;
            EXPECT_EQ(b->radius, rows[i].radius) << b->id;
            EXPECT_EQ(b->owner, &fresh);
        }
        // The Sun is off the origin and moves; the Moon rides beside the Earth.
        EXPECT_EQ(bodies[0]->pos.fy, 0.003);
        EXPECT_EQ(bodies[4]->pos.fy, 0.000430481);
        EXPECT_EQ(bodies[4]->vel.fx, 0.0005907004);
        EXPECT_EQ(bodies[4]->vel.fz, 1.590547e-05);
        EXPECT_EQ(bodies[2]->vel.fx, -0.02020375);
    }
}

TEST_F(Presets, SolarSystemContinuesIdsFromStarCount) {
    StarCount = 3;
    AddSolarSystem(list);
    EXPECT_EQ(StarCount, 14);
    EXPECT_EQ(list.head->id, 14);
    EXPECT_EQ(CreationOrder(list).front()->id, 4);
}

} // namespace

namespace {

// Text lines go where the window's layout puts them; a system without one of them gets it.
TEST_F(Presets, PlacingTheTextLinesMovesThemAndAddsTheOnesMissing) {
    struct Case {
        bool status, hint; // the lines the list holds before
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status ? "status " : "") + (c.hint ? "hint" : ""));
        MassList l;
        msgDisplay = msgStatus = nullptr;
        AddSolarSystem(l);
        if (c.status) {
            msgDisplay = new Message(JexPoint(40, 41, 0), MESSAGE_TEXT_BYTES);
            l.Add(msgDisplay);
        }
        if (c.hint) {
            msgStatus = new Message(JexPoint(50, 51, 0), MESSAGE_TEXT_BYTES);
            l.Add(msgStatus);
        }
        Message* status = msgDisplay;
        Message* hint = msgStatus;
        PlaceTextLines(l, JexPoint(220, 960, 0));
        EXPECT_EQ(l.count, 13);
        ASSERT_NE(msgDisplay, nullptr);
        ASSERT_NE(msgStatus, nullptr);
        if (c.status) {
            EXPECT_EQ(msgDisplay, status) << "a line the list holds is kept";
        }
        if (c.hint) {
            EXPECT_EQ(msgStatus, hint);
        }
        EXPECT_EQ(msgDisplay->pos.x, 5);
        EXPECT_EQ(msgDisplay->pos.y, 5);
        EXPECT_EQ(msgStatus->pos.x, 220);
        EXPECT_EQ(msgStatus->pos.y, 960);
        l.DeleteAll();
        EXPECT_EQ(msgDisplay, nullptr);
        EXPECT_EQ(msgStatus, nullptr);
        StarCount = 0;
    }
}

} // namespace
