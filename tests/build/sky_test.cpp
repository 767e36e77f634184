// The real sky's bodies at a table epoch: the ephemeris' states and masses, the Sun's
// velocity that zeroes the momentum, and the named bodies made from them.
#include "build/sky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/system_totals.h"
#include "core/units.h"
#include "presets_fixture.h"

namespace {

using Sky = PresetTest;

TEST_F(Sky, StatesAreTheEphemerisAndMassesItsOwnAtEveryEpochAsked) {
    for (int year : {1800, 2000, 2024, 2400}) {
        for (bool asteroids : {false, true}) {
            const std::vector<SkyState> sky = SkyStatesAt(year, asteroids);
            ASSERT_EQ(sky.size(), asteroids ? 14u : 11u) << year;
            for (size_t i = 0; i < sky.size(); ++i) {
                const SkyState& b = sky[i];
                const EphemerisState e = *EphemerisStateAt(year, static_cast<int>(i));
                EXPECT_EQ(b.body, static_cast<int>(i));
                EXPECT_NEAR(G * b.mass, SKY_BODIES[i].gm, 1e-15 * SKY_BODIES[i].gm);
                EXPECT_EQ(b.state.x, e.x);
                EXPECT_EQ(b.state.y, e.y);
                EXPECT_EQ(b.state.z, e.z);
                if (i > 0) { // the Sun's velocity is the momentum's fix
                    EXPECT_EQ(b.state.vx, e.vx);
                    EXPECT_EQ(b.state.vy, e.vy);
                    EXPECT_EQ(b.state.vz, e.vz);
                }
            }
        }
    }
    EXPECT_TRUE(SkyStatesAt(1799, false).empty());
    EXPECT_TRUE(SkyStatesAt(2401, true).empty());
}

TEST_F(Sky, TheSunsVelocityZeroesTheMomentumOfTheBodiesTaken) {
    for (int year : {1800, 1950, 2000, 2399}) {
        for (bool asteroids : {false, true}) {
            const std::vector<SkyState> sky = SkyStatesAt(year, asteroids);
            double p[3] = {}, scale = 0.0;
            for (const SkyState& b : sky) {
                p[0] += b.mass * b.state.vx;
                p[1] += b.mass * b.state.vy;
                p[2] += b.mass * b.state.vz;
                scale += b.mass * std::hypot(b.state.vx, b.state.vy, b.state.vz);
            }
            for (double pk : p)
                EXPECT_LT(std::fabs(pk), 1e-15 * scale) << year;
            // The ephemeris' states of these bodies alone carry a small net momentum: the
            // Sun's velocity moves by about the barycentre's 2e-9 AU/day.
            const EphemerisState e = *EphemerisStateAt(year, EPHEMERIS_SUN);
            const EphemerisState& s = sky[0].state;
            const double change = std::hypot(s.vx - e.vx, s.vy - e.vy, s.vz - e.vz);
            EXPECT_GT(change, 1e-11) << year;
            EXPECT_LT(change, 1e-8) << year;
        }
    }
}

TEST_F(Sky, BodiesAreMadeInOrderNamedWithTheirKindsRadiiAndStates) {
    struct Expected {
        const char* name;
        int kind;
        double radius;
    };
    const Expected bodies[14] = {
        {"Sun", KIND_STAR, 695700},       {"Mercury", KIND_PLANET, 2439.7},
        {"Venus", KIND_PLANET, 6051.8},   {"Earth", KIND_PLANET, 6371.0},
        {"Moon", KIND_SATELLITE, 1737.4}, {"Mars", KIND_PLANET, 3389.5},
        {"Jupiter", KIND_PLANET, 69911},  {"Saturn", KIND_PLANET, 58232},
        {"Uranus", KIND_PLANET, 25362},   {"Neptune", KIND_PLANET, 24622},
        {"Pluto", KIND_PLANET, 1188.3},   {"Ceres", KIND_PLANET, 469.7},
        {"Pallas", KIND_PLANET, 256.5},   {"Vesta", KIND_PLANET, 262.7},
    };
    for (bool asteroids : {false, true}) {
        MassList sky;
        StarCount = 0;
        const std::vector<SkyState> states = SkyStatesAt(2000, asteroids);
        AddSkyBodies(sky, states);
        const std::vector<Mass*> made = CreationOrder(sky);
        ASSERT_EQ(made.size(), states.size());
        EXPECT_EQ(StarCount, static_cast<int>(states.size()));
        for (size_t i = 0; i < made.size(); ++i) {
            const Mass& m = *made[i];
            const SkyState& s = states[i];
            EXPECT_EQ(m.id, static_cast<int32_t>(i + 1));
            EXPECT_EQ(m.name, bodies[i].name);
            EXPECT_EQ(m.kind, bodies[i].kind) << m.name;
            EXPECT_EQ(m.radius, bodies[i].radius) << m.name;
            EXPECT_EQ(m.mass, s.mass) << m.name;
            EXPECT_EQ(m.pos.fx, s.state.x) << m.name;
            EXPECT_EQ(m.pos.fz, s.state.z) << m.name;
            EXPECT_EQ(m.vel.fy, s.state.vy) << m.name;
        }
        // The list's momentum is zero to the rounding of its largest terms.
        double scale = 0.0;
        for (const SkyState& s : states)
            scale += s.mass * std::hypot(s.state.vx, s.state.vy, s.state.vz);
        const SystemTotals t = MeasureSystem(sky);
        EXPECT_LT(std::hypot(t.px, t.py, t.pz), 1e-15 * scale);
    }
}

} // namespace
