// The classic systems: the table (names, units, methods, cameras), the bodies each build
// makes (named, numbered, at rest as a whole, refused in other units), and each system's
// defining property over a run short enough for a unit test with the method it sets
// (tools/classic_checks/ runs the long ones).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "build/classic_systems.h"
#include "build/ephemeris.h"
#include "build/sky.h"
#include "core/body_name.h"
#include "core/kinds.h"
#include "core/orbit_reference.h"
#include "core/system_file_schema.h"
#include "core/units.h"
#include "presets_fixture.h"
#include "tools/classic_checks/checks.h"
#include "tools/classic_checks/preset_run.h"

namespace {

using ClassicSystems = PresetTest;

TEST_F(ClassicSystems, TheTableFindsEachByNameAndNothingElse) {
    std::set<std::string> names;
    for (const ClassicSystem& s : CLASSIC_SYSTEMS) {
        EXPECT_TRUE(names.insert(s.name).second) << s.name << " twice";
        EXPECT_EQ(FindClassicSystem(s.name), &s);
        EXPECT_NE(ClassicSystemNames().find(s.name), std::string::npos) << s.name;
        EXPECT_NE(FindUnitSystem(s.units), nullptr) << s.name;
        EXPECT_GT(s.period, 0.0) << s.name;
        EXPECT_GT(std::string(s.watch).size(), 20u) << s.name;
        EXPECT_GT(std::string(s.title).size(), 5u) << s.name;
    }
    EXPECT_EQ(ClassicSystemNames(),
              "figure-eight, trojans, binary-planet, earth-moon, kepler-third-law");
    for (const char* unknown : {"", "figure", "Figure-Eight", "figure-eight ", "plummer"})
        EXPECT_EQ(FindClassicSystem(unknown), nullptr) << unknown;
    EXPECT_EQ(FindClassicSystem(nullptr), nullptr);
}

// The method each sets is one a system file can name: the list's own by their file names,
// Gauss-Radau by the code and name the method table gives it; long or close runs take it.
TEST_F(ClassicSystems, EachSetsAMethodAndACameraTheViewCanTake) {
    for (const ClassicSystem& s : CLASSIC_SYSTEMS) {
        if (s.method == CLASSIC_METHOD_GAUSS_RADAU)
            EXPECT_STREQ(s.methodName, "gauss-radau") << s.name;
        else
            EXPECT_STREQ(s.methodName, NameOfCode(METHOD_NAMES, s.method)) << s.name;
        const ClassicCamera& c = s.camera;
        EXPECT_TRUE(c.cv == 100.0 || c.cv == 1000.0 || c.cv == 10000.0) << s.name;
        int exponent = 0;
        EXPECT_EQ(std::frexp(c.scale, &exponent), 0.5f) << s.name << ": a power of two";
        EXPECT_GE(c.scale, 1.0f / 64.0f) << s.name;
        EXPECT_LE(c.scale, 64.0f) << s.name;
    }
    for (const char* name : {"figure-eight", "trojans", "binary-planet", "kepler-third-law"})
        EXPECT_EQ(FindClassicSystem(name)->method, CLASSIC_METHOD_GAUSS_RADAU) << name;
}

// Each build in its units: named bodies numbered from 1, each name once and within the rules
// of a name, the whole at rest at the origin, the camera's body there; the build refuses
// other units and leaves the list as it was.
TEST_F(ClassicSystems, EachBuildsNamedBodiesAtRestAsAWhole) {
    struct Case {
        const char* name;
        size_t bodies;
        int stars;
    } cases[] = {{"figure-eight", 3, 3},
                 {"trojans", 2 + 2 * TROJANS_PER_POINT, 1},
                 {"binary-planet", 3, 2},
                 {"earth-moon", 3, 1},
                 {"kepler-third-law", 6, 1}};
    for (const Case& c : cases) {
        const ClassicSystem& s = *FindClassicSystem(c.name);
        MassList other;
        SelectUnitSystem(s.units == UNITS_LUNAR ? UNITS_PLANETARY : UNITS_LUNAR);
        EXPECT_FALSE(AddClassicSystem(other, s)) << c.name;
        EXPECT_EQ(other.count, 0) << c.name;
        EXPECT_EQ(StarCount, 0) << c.name;

        UseClassicUnits(s);
        EXPECT_EQ(sysUnits, s.units) << c.name;
        EXPECT_EQ(G, FindUnitSystem(s.units)->g) << c.name;
        EXPECT_EQ(cv, s.camera.cv) << c.name;
        MassList list;
        StarCount = 0;
        ASSERT_TRUE(AddClassicSystem(list, s)) << c.name;
        AimClassicCamera(list, s);
        EXPECT_EQ(list.scale, s.camera.scale) << c.name;
        const std::vector<Mass*> bodies = CreationOrder(list);
        ASSERT_EQ(bodies.size(), c.bodies) << c.name;
        EXPECT_EQ(StarCount, static_cast<int>(c.bodies)) << c.name;
        std::set<std::string> names;
        double mass = 0.0, moment[3] = {}, momentum[3] = {}, size = 0.0, speed = 0.0;
        int stars = 0;
        for (size_t k = 0; k < bodies.size(); ++k) {
            const Mass& b = *bodies[k];
            EXPECT_EQ(b.id, static_cast<int32_t>(k + 1)) << c.name;
            EXPECT_EQ(BodyNameProblem(b.name), "") << c.name << ": " << b.name;
            EXPECT_FALSE(b.name.empty()) << c.name;
            EXPECT_TRUE(names.insert(b.name).second) << c.name << ": " << b.name << " twice";
            EXPECT_GT(b.mass, 0.0) << c.name;
            stars += b.kind == KIND_STAR ? 1 : 0;
            mass += b.mass;
            const double p[3] = {b.pos.fx, b.pos.fy, b.pos.fz};
            const double v[3] = {b.vel.fx, b.vel.fy, b.vel.fz};
            for (int i = 0; i < 3; ++i) {
                moment[i] += b.mass * p[i];
                momentum[i] += b.mass * v[i];
                size = std::fmax(size, std::fabs(p[i]));
                speed = std::fmax(speed, std::fabs(v[i]));
            }
        }
        EXPECT_EQ(stars, c.stars) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LT(std::fabs(moment[i] / mass), 1e-14 * size) << c.name;
            EXPECT_LT(std::fabs(momentum[i] / mass), 1e-14 * speed) << c.name;
        }
        if (s.camera.follow)
            EXPECT_EQ(names.count(s.camera.follow), 1u) << c.name;
        list.DeleteAll();
        ResetSystemStateToLoadValues();
        ResetUnitsToLoadValues();
    }
}

// The period each names is the one its motion has: Jupiter's, the circumbinary planet's
// turns, the month in lunar passes (864 s), the year of the planet at 1 AU.
TEST_F(ClassicSystems, ThePeriodEachNamesIsThatOfItsMotion) {
    struct Case {
        const char* system;
        const char* body; // whose orbit's period it is
        double tolerance; // relative
    } cases[] = {{"trojans", "Jupiter", 1e-4}, {"kepler-third-law", "Planet at 1 AU", 1e-4}};
    for (const Case& c : cases) {
        const ClassicSystem& s = *FindClassicSystem(c.system);
        PresetRun run(s);
        PickedOrbit p;
        ASSERT_TRUE(OrbitOfBody(run.States(), run.IndexOf(c.body), G, p)) << c.system;
        EXPECT_NEAR(p.orbit.period, s.period, c.tolerance * s.period) << c.system;
    }
    EXPECT_NEAR(WatchCircumbinary(10.0).period, FindClassicSystem("binary-planet")->period, 1.0);
    EXPECT_EQ(FindClassicSystem("earth-moon")->period, 27.32 * 86400.0 / 864.0);
}

// The figure eight in our units: three suns, the solution's length unit chosen so that a
// period is FIGURE_EIGHT_PASSES days; back where they began after ten periods.
TEST_F(ClassicSystems, FigureEightComesBackAfterTenPeriods) {
    PresetRun run(*FindClassicSystem("figure-eight"));
    const BodyStates s = run.States();
    const double unit =
        std::hypot(s.pos[0], s.pos[1]) / std::hypot(FIGURE_EIGHT_X[0], FIGURE_EIGHT_X[1]); // AU
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(G * s.mass[i], SKY_BODIES[EPHEMERIS_SUN].gm, 1e-18);
    // period = 6.32591398 sqrt(L^3 / (G m)) days
    const double period = FIGURE_EIGHT_PERIOD * std::sqrt(unit * unit * unit / (G * s.mass[0]));
    EXPECT_NEAR(period, FIGURE_EIGHT_PASSES, 1e-9);
    const double back = FigureEightReturn(10);
    EXPECT_GE(back, 0.0) << "every pass ran";
    EXPECT_LT(back, 1e-6);
}

// Twenty bodies about each of L4 and L5 at the start; over a quarter of a libration (25
// years) none leaves its side nor strays far in distance.
TEST_F(ClassicSystems, TrojansKeepTheirSide) {
    {
        PresetRun run(*FindClassicSystem("trojans"));
        const BodyStates s = run.States();
        const long sun = run.IndexOf("Sun"), jupiter = run.IndexOf("Jupiter");
        ASSERT_GE(sun, 0);
        ASSERT_GE(jupiter, 0);
        int l4 = 0, l5 = 0;
        for (size_t k = 0; k < s.n; ++k) {
            OrbitReference ref;
            if (static_cast<long>(k) == sun)
                continue;
            ASSERT_TRUE(FindOrbitReference(s, k, G, ref));
            EXPECT_EQ(ref.primary, sun) << k;
        }
        for (int k = 1; k <= TROJANS_PER_POINT; ++k) {
            l4 += run.IndexOf(("L4 Trojan " + std::to_string(k)).c_str()) >= 0;
            l5 += run.IndexOf(("L5 Trojan " + std::to_string(k)).c_str()) >= 0;
        }
        EXPECT_EQ(l4, TROJANS_PER_POINT);
        EXPECT_EQ(l5, TROJANS_PER_POINT);
    }
    const TrojanWatch w = WatchTrojans(25.0);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.left, 0);
    EXPECT_GT(w.widest, 10.0) << "the bodies start up to 10 degrees off and swing";
    EXPECT_LT(w.widest, 30.0);
    EXPECT_GT(w.nearest, 0.95 * TROJANS_JUPITER_A);
    EXPECT_LT(w.farthest, 1.05 * TROJANS_JUPITER_A);
}

TEST_F(ClassicSystems, TheCircumbinaryPlanetStaysBoundForACentury) {
    const CircumbinaryWatch w = WatchCircumbinary(100.0);
    ASSERT_TRUE(w.ok);
    EXPECT_GE(w.nearest, 0.55);
    EXPECT_LE(w.farthest, 0.90);
    EXPECT_LT(w.nearest, BINARY_PLANET_DISTANCE) << "the orbit wobbles";
    // Its orbit is reckoned about both stars, at the distance it was put.
    PresetRun run(*FindClassicSystem("binary-planet"));
    PickedOrbit p;
    ASSERT_TRUE(OrbitOfBody(run.States(), run.IndexOf("Planet"), G, p));
    EXPECT_EQ(p.reference.primary, run.IndexOf("Star A"));
    EXPECT_EQ(p.reference.secondary, run.IndexOf("Star B"));
    EXPECT_NEAR(p.orbit.a, BINARY_PLANET_DISTANCE, 0.01);
    ASSERT_TRUE(OrbitOfBody(run.States(), run.IndexOf("Star B"), G, p));
    EXPECT_NEAR(p.orbit.a, BINARY_SEPARATION, 1e-3);
    EXPECT_NEAR(p.orbit.e, BINARY_ECCENTRICITY, 1e-3);
}

// The Moon goes round the Earth, not the Sun, in a mean sidereal month within 0.1 % of
// 27.32 days over ten years, each month within 1 %.
TEST_F(ClassicSystems, TheMoonsMonthIsTheSiderealMonth) {
    const MonthWatch w = WatchMonth(10.0);
    ASSERT_TRUE(w.ok);
    EXPECT_TRUE(w.earthIsReference);
    EXPECT_GE(w.months, 133);
    EXPECT_NEAR(w.mean, 27.32, 1e-3 * 27.32);
    EXPECT_GT(w.shortest, 0.99 * 27.32);
    EXPECT_LT(w.longest, 1.01 * 27.32);
    EXPECT_LT(w.shortest, w.longest) << "the Sun makes the months differ";
}

// Every planet goes round within twelve years; the Sun's G M from each one's a and its
// measured period within 1e-6 of the one in force, and from its elements to rounding.
TEST_F(ClassicSystems, KeplersThirdLawGivesTheSunsGm) {
    const KeplerWatch w = WatchKeplerLaw(12.0);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.rows, 5);
    EXPECT_EQ(w.timed, 5);
    EXPECT_LT(w.worst, 1e-6);
    EXPECT_LT(w.elements, 1e-12);
}

} // namespace
