// The Kepler's law window's lines: the star's G M in AU^3/d^2 and SI, then a body a line with a,
// its period from the elements and (after a turn) as measured, a^3/T^2 and the star's G M that
// they give against the star's own; a system without a star, or without a body round it alone,
// says so.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/kepler_law.h"
#include "core/kepler_law_text.h"
#include "core/readout_units.h"
#include "core/units.h"
#include "core_fixture.h"

namespace {

constexpr double SUN_GM = 2.9591220828559115e-4; // AU^3 / day^2
constexpr double PI = 3.14159265358979323846;

using KeplerLawText = CoreTest;

TEST_F(KeplerLawText, EachBodyGivesTheStarsGmFromItsOrbit) {
    ApplyStartupPlanetaryUnits();
    const ReadoutUnits u = UnitsInForce();
    KeplerLawTable table;
    table.star = 0;
    table.gm = SUN_GM;
    std::vector<KeplerLawEntry> entries;
    for (const double a : {1.0, 4.0}) {
        const double period = 2.0 * PI * std::sqrt(a * a * a / SUN_GM); // m of the planet 0
        KeplerLawEntry e;
        e.body = a == 1.0 ? "Inner" : "Outer";
        e.elements = KeplerLawRowOf(entries.size() + 1, a, period, 0.0, 1.0);
        if (a == 4.0) { // measured a part in a million too long
            e.timed = KeplerLawRowOf(2, a, period * (1.0 + 1e-6), 0.0, 1.0);
            e.turns = 3;
        }
        entries.push_back(e);
    }
    const std::vector<std::string> lines = KeplerLawLines(u, table, "Sun", entries);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Sun: G\xC2\xB7M = " + GmText(u, SUN_GM) + " (G times its mass)");
    EXPECT_NE(lines[0].find("AU\xC2\xB3/d\xC2\xB2 = 1.32"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("body: a; T from its elements, and measured by its turns; ", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("Inner: 1 AU; 365.", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" yr, measured after a turn; 7.4955e-06 AU\xC2\xB3/d\xC2\xB2; "
                            "2.959122e-04 AU\xC2\xB3/d\xC2\xB2 ("),
              std::string::npos)
        << lines[2];
    // From the measured period: T^2 a part in a million longer, G M two parts in a million less.
    EXPECT_NE(lines[3].find(", measured 2922.06 d = 8.00016 yr (3 turns); "), std::string::npos)
        << lines[3];
    EXPECT_EQ(lines[3].substr(lines[3].size() - 11), " (-2.0e-06)") << lines[3];
}

TEST_F(KeplerLawText, ItSaysWhenThereIsNothingToRead) {
    ApplyStartupPlanetaryUnits();
    const ReadoutUnits u = UnitsInForce();
    KeplerLawTable none;
    EXPECT_EQ(KeplerLawLines(u, none, "", {}),
              std::vector<std::string>{
                  "No star in the system: Kepler's law is read off bodies going round one."});
    KeplerLawTable alone;
    alone.star = 3;
    alone.gm = 1.0;
    const std::vector<std::string> lines = KeplerLawLines(u, alone, "Star A", {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "No body goes round Star A alone on a closed orbit.");
    // Outside planetary units the values are in su and tu beside SI.
    SelectUnitSystem(UNITS_LUNAR);
    ApplyDerivedUnits(3.844e8, 864.0, 7.349e22);
    EXPECT_NE(
        KeplerLawLines(UnitsInForce(), alone, "Earth", {})[0].find(" su\xC2\xB3/tu\xC2\xB2 = "),
        std::string::npos);
}

} // namespace
