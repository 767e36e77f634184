// Kepler's law table of a running system: a planet's period is measured by its turns about the
// star from the table where it first appears, counted again after a restart, and counted about
// the new star when a heavier one takes the star's place; a watch that lists nothing counts
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/kepler_law_watch.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core_fixture.h"

namespace {

constexpr double SUN_GM = 2.9591220828559115e-4; // AU^3 / day^2

class KeplerLawWatchTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        ApplyStartupPlanetaryUnits();
        method = METHOD_RK4;
        // The Sun (id 1) and a light planet (id 2) on a circle of 1 AU: 365.25 passes a turn.
        const double sun = SUN_GM / G;
        list.Add(new Star(JexPoint(0.0, 0.0, 0.0, true), JexSize(), sun, 1, 7e5));
        list.Add(new Planet(JexPoint(1.0, 0.0, 0.0, true),
                            JexSize(0.0, std::sqrt(SUN_GM * (1.0 + 1e-9)), 0.0, true), 1e-9 * sun,
                            2, 1.0));
    }
    void Run(int passes) {
        for (int k = 0; k < passes; ++k) {
            list.UpdateAll();
            watch.AfterPass(list);
        }
    }
    // The planet's line of the table now.
    std::string PlanetLine() {
        for (const std::string& line : watch.Lines(list))
            if (line.rfind("planet 2: ", 0) == 0)
                return line;
        return "";
    }
    static bool Measured(const std::string& line) {
        return std::regex_search(line, std::regex(", measured [0-9.]+ d"));
    }
    MassList list;
    KeplerLawWatch watch;
};

TEST_F(KeplerLawWatchTest, APlanetsTurnsAreCountedFromTheTableThatListsIt) {
    Run(400);
    EXPECT_FALSE(watch.Counting()) << "nothing listed yet, nothing counted";
    const std::string first = PlanetLine();
    ASSERT_NE(first, "");
    EXPECT_FALSE(Measured(first)) << first;
    EXPECT_TRUE(watch.Counting());
    Run(300);
    EXPECT_FALSE(Measured(PlanetLine())) << "less than a turn since it was listed";
    Run(100);
    const std::string line = PlanetLine();
    EXPECT_NE(line.find(", measured 365.2"), std::string::npos) << line;
    EXPECT_NE(line.find("(1 turn)"), std::string::npos) << line;
}

TEST_F(KeplerLawWatchTest, ARestartOrANewStarCountsTheTurnsAfresh) {
    PlanetLine();
    Run(400);
    ASSERT_TRUE(Measured(PlanetLine()));
    watch.Restart();
    EXPECT_FALSE(watch.Counting());
    EXPECT_FALSE(Measured(PlanetLine())) << "after a restart";
    Run(400);
    ASSERT_TRUE(Measured(PlanetLine()));
    // A star heavier than the Sun, far out: the table is reckoned about it, every clock anew.
    list.Add(new Star(JexPoint(5000.0, 0.0, 0.0, true), JexSize(), 2.0 * SUN_GM / G, 3, 7e5));
    const std::vector<std::string> lines = watch.Lines(list);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("star 3: ", 0), 0u) << lines[0];
    for (const std::string& line : lines)
        EXPECT_FALSE(Measured(line)) << line;
}

} // namespace
