// The readouts' units and the orbit panel's lines: values in AU, days and years in planetary
// units, in su and tu beside SI in the others (said what they are), and the panel of Kepler
// orbits of known elements (circular, eccentric, nearly parabolic, inclined, retrograde) and of
// open ones, whose period is a dash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "build/kepler.h"
#include "core/kinds.h"
#include "core/orbit_text.h"
#include "core/orbital_elements.h"
#include "core/readout_units.h"
#include "core/units.h"
#include "core_fixture.h"

namespace {

constexpr double MU = 2.9591220828559115e-4; // AU^3 / day^2, the Sun's
constexpr double PI = 3.14159265358979323846;

using ReadoutText = CoreTest;

ReadoutUnits UnitsOf(int code) {
    SelectUnitSystem(code);
    const UnitSystem& u = *FindUnitSystem(code);
    ApplyDerivedUnits(u.metresPerUnit, u.secondsPerUnit, u.kgPerUnit);
    return UnitsInForce();
}

// The line of the panel that starts with `start`, or "" when none does.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0)
            return l;
    return "";
}

TEST_F(ReadoutText, TheUnitsInForceConvertToSi) {
    const ReadoutUnits p = UnitsOf(UNITS_PLANETARY);
    EXPECT_TRUE(p.planetary);
    EXPECT_DOUBLE_EQ(p.metresPerUnit, 1.496e11);
    EXPECT_DOUBLE_EQ(p.secondsPerUnit, 86400.0);
    const double speed = 1.496e11 / 86400.0; // m/s per AU/day
    EXPECT_DOUBLE_EQ(p.Joules(2.0), 2.0 * 5.976e24 * speed * speed);
    EXPECT_DOUBLE_EQ(p.JoulesPerKg(-1.0), -speed * speed);
    EXPECT_NEAR(p.CubicMetresPerSecond2(MU), 1.3271e20, 0.0002e20); // the Sun's G M
    EXPECT_EQ(SystemUnitsText(p), "") << "planetary readouts name AU and days";

    const ReadoutUnits l = UnitsOf(UNITS_LUNAR);
    EXPECT_FALSE(l.planetary);
    EXPECT_DOUBLE_EQ(l.secondsPerUnit, 864.0);
    EXPECT_EQ(SystemUnitsText(l), "su = 3.844e+05 km, tu = 864 s");
}

TEST_F(ReadoutText, LengthsAndDurationsNameTheirUnits) {
    const ReadoutUnits p = UnitsOf(UNITS_PLANETARY);
    const ReadoutUnits l = UnitsOf(UNITS_LUNAR);
    struct Case {
        const ReadoutUnits* units;
        double value;
        std::string length, duration;
    } cases[] = {
        {&p, 1.0, "1 AU", "1 d = 0.00273785 yr"},
        {&p, 365.25, "365.25 AU", "365.25 d = 1 yr"},
        {&p, HUGE_VAL, "\xE2\x88\x9E", "\xE2\x80\x94"},
        {&l, 1.0, "1 su = 3.8440e+05 km", "1 tu = 864 s"},
        {&l, 2732.0, "2732 su = 1.0502e+09 km", "2732 tu = 27.32 d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LengthText(*c.units, c.value), c.length) << c.value;
        EXPECT_EQ(DurationText(*c.units, c.value), c.duration) << c.value;
    }
    EXPECT_EQ(EnergyText(p, 1.0 / (5.976e24 * (1.496e11 / 86400.0) * (1.496e11 / 86400.0))),
              "1.0000e+00 J");
    EXPECT_EQ(SpecificEnergyText(p, -1e-4), "-2.9980e+08 J/kg (-1.0000e-04 AU\xC2\xB2/d\xC2\xB2)");
    EXPECT_EQ(SpecificEnergyText(l, -1e-4), "-1.9794e+07 J/kg (-1.0000e-04 su\xC2\xB2/tu\xC2\xB2)");
}

// The panel of orbits made from their elements: each element read back in its line, the
// angles an orbit does not define as dashes, the period of an open orbit a dash.
TEST_F(ReadoutText, ThePanelShowsTheElementsOfKnownOrbits) {
    const ReadoutUnits u = UnitsOf(UNITS_PLANETARY);
    struct Case {
        const char* what;
        OrbitalElements el; // a, e, i, node, node + omega, node + omega + mean anomaly
        const char* shape;
        std::string e, i, nodeAndPeri;
    } cases[] = {
        {"circle",
         {1.0, 0.0, 0.0, 0.0, 0.0, 40.0},
         "circle",
         "e  0.000000",
         "i  0.0000\xC2\xB0",
         "\xCE\xA9  \xE2\x80\x94     \xCF\x89  \xE2\x80\x94"},
        {"eccentric",
         {2.0, 0.5, 0.0, 0.0, 30.0, 100.0},
         "ellipse",
         "e  0.500000",
         "i  0.0000\xC2\xB0",
         "\xCE\xA9  \xE2\x80\x94     \xCF\x89  30.0000\xC2\xB0"},
        {"nearly parabolic",
         {10.0, 0.99, 10.0, 80.0, 130.0, 135.0},
         "ellipse",
         "e  0.990000",
         "i  10.0000\xC2\xB0",
         "\xCE\xA9  80.0000\xC2\xB0     \xCF\x89  50.0000\xC2\xB0"},
        {"inclined",
         {1.5, 0.2, 35.0, 120.0, 200.0, 300.0},
         "ellipse",
         "e  0.200000",
         "i  35.0000\xC2\xB0",
         "\xCE\xA9  120.0000\xC2\xB0     \xCF\x89  80.0000\xC2\xB0"},
        {"retrograde",
         {1.5, 0.2, 150.0, 60.0, 100.0, 10.0},
         "ellipse",
         "e  0.200000",
         "i  150.0000\xC2\xB0",
         "\xCE\xA9  60.0000\xC2\xB0     \xCF\x89  40.0000\xC2\xB0"},
    };
    for (const Case& c : cases) {
        const OrbitState s = StateFromElements(c.el, MU);
        const double r[3] = {s.x, s.y, s.z}, v[3] = {s.vx, s.vy, s.vz};
        OrbitPanelSubject subject{"Planet", true, "Sun", {}};
        ASSERT_TRUE(OrbitFromState(r, v, MU, subject.orbit)) << c.what;
        const std::vector<std::string> lines = OrbitPanelLines(u, subject);
        ASSERT_GE(lines.size(), 6u) << c.what;
        EXPECT_EQ(lines[0], std::string("Planet about Sun (") + c.shape + ")") << c.what;
        EXPECT_EQ(LineStarting(lines, "a  "), "a  " + LengthText(u, c.el.a)) << c.what;
        EXPECT_EQ(lines[2], c.e + "     " + c.i) << c.what;
        EXPECT_EQ(lines[3], c.nodeAndPeri) << c.what;
        const double period = 2.0 * PI * std::sqrt(c.el.a * c.el.a * c.el.a / MU); // days
        EXPECT_EQ(LineStarting(lines, "T  "), "T  " + DurationText(u, period)) << c.what;
        EXPECT_NEAR(subject.orbit.period, period, 1e-9 * period) << c.what;
        EXPECT_NE(LineStarting(lines, "\xCE\xB5  -").find(" J/kg ("), std::string::npos)
            << c.what << ": a bound orbit's energy is below 0";
        EXPECT_EQ(lines.size(), 6u) << c.what << ": nothing to explain in AU and days";
    }
}

TEST_F(ReadoutText, OpenOrbitsHaveADashForAPeriod) {
    const ReadoutUnits u = UnitsOf(UNITS_PLANETARY);
    struct Case {
        double speed; // of the escape speed, at 1 AU across the radius
        const char* shape;
    } cases[] = {{1.0, "parabola"}, {1.5, "hyperbola"}, {4.0, "hyperbola"}};
    for (const Case& c : cases) {
        const double r[3] = {1.0, 0.0, 0.0};
        const double v[3] = {0.0, c.speed * std::sqrt(2.0 * MU), 0.0};
        OrbitPanelSubject subject{"Comet", true, "Sun", {}};
        ASSERT_TRUE(OrbitFromState(r, v, MU, subject.orbit)) << c.speed;
        const std::vector<std::string> lines = OrbitPanelLines(u, subject);
        EXPECT_EQ(lines[0], std::string("Comet about Sun (") + c.shape + ")");
        EXPECT_EQ(LineStarting(lines, "T  "), "T  \xE2\x80\x94") << c.speed;
        if (c.speed > 1.0) {
            EXPECT_EQ(LineStarting(lines, "a  -").empty(), false) << "a hyperbola's a is negative";
            EXPECT_GT(subject.orbit.energy, 0.0);
            EXPECT_EQ(LineStarting(lines, "\xCE\xB5  -"), "") << "its energy is above 0";
            EXPECT_NE(LineStarting(lines, "\xCE\xB5  "), "");
        } else {
            EXPECT_EQ(LineStarting(lines, "a  "), "a  \xE2\x88\x9E");
        }
    }
}

// A body with no orbit, no body picked, and the units the lunar panel explains.
TEST_F(ReadoutText, ThePanelSaysWhyItShowsNoOrbit) {
    const ReadoutUnits p = UnitsOf(UNITS_PLANETARY);
    EXPECT_EQ(OrbitPanelLines(p, OrbitPanelSubject{}),
              std::vector<std::string>{"Orbit: click a body to pick it"});
    EXPECT_EQ(OrbitPanelLines(p, OrbitPanelSubject{"Sun", false, "", {}}),
              (std::vector<std::string>{"Orbit of Sun", "no body dominates its motion"}));
    const ReadoutUnits l = UnitsOf(UNITS_LUNAR);
    const double r[3] = {1.0, 0.0, 0.0}, v[3] = {0.0, 0.02, 0.0};
    OrbitPanelSubject moon{"Moon", true, "Earth", {}};
    ASSERT_TRUE(OrbitFromState(r, v, 4e-4, moon.orbit));
    const std::vector<std::string> lines = OrbitPanelLines(l, moon);
    EXPECT_EQ(lines.back(), "su = 3.844e+05 km, tu = 864 s");
    EXPECT_NE(LineStarting(lines, "a  ").find(" su = "), std::string::npos);
    EXPECT_NE(LineStarting(lines, "T  ").find(" tu = "), std::string::npos);

    // A body without a name is written by its kind and number.
    Planet named(JexPoint(), JexSize(), 1.0, 17, 1.0);
    EXPECT_EQ(BodyLabel(named), "planet 17");
    named.name = "Ceres";
    EXPECT_EQ(BodyLabel(named), "Ceres");
}

} // namespace
