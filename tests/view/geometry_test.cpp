// Tests of the drawing-area layout rules.
#include "view/geometry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

enum class Rule { Startup, HiRes, LowRes, SettingsChange };

struct Layout {
    unsigned hMargin, vMargin, hCenter, vCenter;
};

// Lays out the work area at start-up (allowances 8, 30, 30), then applies `rule`.
void LayOut(Rule rule, unsigned w, unsigned h) {
    LayoutStartup(w, h, 8, 30, 30);
    switch (rule) {
    case Rule::Startup:
        break;
    case Rule::HiRes:
        LayoutHiRes();
        break;
    case Rule::LowRes:
        LayoutLowRes();
        break;
    case Rule::SettingsChange:
        LayoutSettingsChange(w, h);
        break;
    }
}

// Leaves the process-wide layout as at program load for the tests that follow.
class Geometry : public ::testing::Test {
  protected:
    void TearDown() override { ResetGeometryToLoadValues(); }
};

// Every value of the layout, by name.
struct Value {
    const char* name;
    unsigned* value;
};
const Value VALUES[] = {{"width", &width},          {"height", &height},   {"hMargin", &hMargin},
                        {"vMargin", &vMargin},      {"zMargin", &zMargin}, {"hCenter", &hCenter},
                        {"vCenter", &vCenter},      {"hinc", &hinc},       {"vinc", &vinc},
                        {"barsHeight", &barsHeight}};

// Read while the program loads, before any test runs: the layout at load.
struct LoadLayout {
    unsigned values[std::size(VALUES)];
    bool forClient = clientLayout;
    LoadLayout() {
        for (size_t i = 0; i < std::size(VALUES); ++i)
            values[i] = *VALUES[i].value;
    }
};
const LoadLayout AT_LOAD;

Layout Current() {
    return {hMargin, vMargin, hCenter, vCenter};
}

void ExpectLayout(const Layout& want, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(hMargin, want.hMargin);
    EXPECT_EQ(vMargin, want.vMargin);
    EXPECT_EQ(hCenter, want.hCenter);
    EXPECT_EQ(vCenter, want.vCenter);
    EXPECT_EQ(zMargin, hMargin);
}

TEST_F(Geometry, EveryRuleOnTwoWorkAreas) {
    struct Case {
        Rule rule;
        unsigned w, h;
        Layout want;
        const char* name;
    };
    const Case cases[] = {
        {Rule::Startup, 1366, 728, {950, 580, 470, 285}, "start-up 1366x728"},
        {Rule::HiRes, 1366, 728, {1020, 580, 510, 290}, "HiRes 1366x728"},
        {Rule::LowRes, 1366, 728, {950, 610, 470, 290}, "LowRes 1366x728"},
        {Rule::SettingsChange, 1366, 728, {1020, 540, 510, 270}, "settings change 1366x728"},
        {Rule::Startup, 1000, 700, {700, 560, 350, 280}, "start-up 1000x700"},
        {Rule::HiRes, 1000, 700, {750, 560, 370, 275}, "HiRes 1000x700"},
        {Rule::LowRes, 1000, 700, {700, 590, 350, 285}, "LowRes 1000x700"},
        {Rule::SettingsChange, 1000, 700, {750, 520, 370, 255}, "settings change 1000x700"},
    };
    for (const Case& c : cases) {
        LayOut(c.rule, c.w, c.h);
        ExpectLayout(c.want, c.name);
    }
}

TEST_F(Geometry, StartupStoresWorkAreaAndFrameworkAllowances) {
    LayoutStartup(1366, 728, 8, 31, 30);
    EXPECT_EQ(width, 1366u);
    EXPECT_EQ(height, 728u);
    EXPECT_EQ(hinc, 8u);
    EXPECT_EQ(vinc, 31u);
    EXPECT_EQ(barsHeight, 30u);
}

TEST_F(Geometry, MenuRulesKeepWorkAreaAndAllowances) {
    LayoutStartup(1366, 728, 8, 31, 30);
    LayoutHiRes();
    LayoutLowRes();
    EXPECT_EQ(width, 1366u);
    EXPECT_EQ(height, 728u);
    EXPECT_EQ(hinc, 8u);
    EXPECT_EQ(vinc, 31u);
    EXPECT_EQ(barsHeight, 30u);
}

TEST_F(Geometry, SettingsChangeTakesNewWorkAreaButKeepsAllowances) {
    LayoutStartup(1366, 728, 8, 31, 30);
    LayoutSettingsChange(1000, 700);
    EXPECT_EQ(width, 1000u);
    EXPECT_EQ(height, 700u);
    EXPECT_EQ(vinc, 31u);
    ExpectLayout({750, 520, 370, 255}, "after change to 1000x700");
    // A later menu rule lays out the new work area.
    LayoutHiRes();
    ExpectLayout({750, 560, 370, 275}, "HiRes after the change");
}

TEST_F(Geometry, HiResThenLowResGivesLowResNotStartup) {
    LayoutStartup(1366, 728, 8, 30, 30);
    const Layout startup = Current();
    LayoutHiRes();
    LayoutLowRes();
    ExpectLayout({950, 610, 470, 290}, "HiRes then LowRes");
    EXPECT_NE(vMargin, startup.vMargin);
    EXPECT_EQ(hMargin, startup.hMargin);
}

TEST_F(Geometry, RepeatingStartupRestoresStartupLayout) {
    LayoutStartup(1366, 728, 8, 30, 30);
    const Layout startup = Current();
    LayoutHiRes();
    LayoutStartup(1366, 728, 8, 30, 30);
    ExpectLayout(startup, "start-up again");
}

TEST_F(Geometry, MarginsAreMultiplesOfTenAndCentreInsideScene) {
    for (unsigned w = 640; w <= 3840; w += 37) {
        for (unsigned h = 480; h <= 2160; h += 53) {
            for (Rule rule : {Rule::Startup, Rule::HiRes, Rule::LowRes, Rule::SettingsChange}) {
                LayOut(rule, w, h);
                ASSERT_EQ(hMargin % 10, 0u) << w << "x" << h;
                ASSERT_EQ(vMargin % 10, 0u) << w << "x" << h;
                ASSERT_EQ(hCenter % 10, 0u) << w << "x" << h;
                ASSERT_LE(vMargin / 2 - vCenter, rule == Rule::LowRes ? 15u : 5u) << w << "x" << h;
                ASSERT_EQ(zMargin, hMargin);
                ASSERT_LT(hCenter, hMargin);
                ASSERT_LE(hMargin, w);
                ASSERT_LE(vMargin, h);
            }
        }
    }
}

TEST_F(Geometry, TinyWorkAreaNeverWrapsTheCentre) {
    // 1366 wide gives hMargin / 2 = 475, whose remainders (5 mod 10, 15 mod 20)
    // exceed half of a scene only 10 px high.
    for (Rule rule : {Rule::Startup, Rule::HiRes, Rule::LowRes, Rule::SettingsChange}) {
        LayOut(rule, 1366, 14);
        EXPECT_LE(vCenter, vMargin) << static_cast<int>(rule);
    }
    LayOut(Rule::LowRes, 1366, 20);
    EXPECT_EQ(vMargin, 10u);
    EXPECT_EQ(vCenter, 0u);
    LayOut(Rule::Startup, 0, 0);
    ExpectLayout({0, 0, 0, 0}, "empty work area");
}

TEST_F(Geometry, FromTheMinimumSizeOnEveryStripKeepsItsRoom) {
    // Allowances of small and large desktop fonts; every size from the minimum on, and the
    // minimum itself exactly, where the margins are tightest; without a data panel's need
    // (the settings-change rule itself) and with the room of a data line in such a font.
    struct Metrics {
        unsigned hInc, lineHeight, barHeight;
    };
    for (Metrics m :
         {Metrics{7, 11, 18}, Metrics{8, 13, 19}, Metrics{9, 14, 23}, Metrics{16, 26, 38}}) {
        for (unsigned room : {0u, 36 * m.hInc}) {
            const unsigned minW = MinimumLayoutWidth(m.hInc, room);
            const unsigned minH = MinimumLayoutHeight(m.barHeight, m.lineHeight);
            for (unsigned w = minW; w <= minW + 2500; w += (w < minW + 40 ? 1 : 29)) {
                for (unsigned h = minH; h <= minH + 1500; h += (h < minH + 40 ? 1 : 31)) {
                    LayoutStartup(1366, 768, m.hInc, m.lineHeight, m.barHeight);
                    if (room == 0)
                        LayoutSettingsChange(w, h);
                    else
                        LayoutForClient(w, h, room);
                    const std::string at = std::to_string(w) + "x" + std::to_string(h) + " room " +
                                           std::to_string(room);
                    // The vertical scale labels start right of the window's left edge.
                    ASSERT_GE(hCenter, 15 * hinc) << at;
                    // The data panel (hMargin + 6 .. width) is there, with its room.
                    ASSERT_LT(hMargin + 6, width) << at;
                    ASSERT_GE(width - hMargin, room) << at;
                    // The scene keeps the width it had at the smallest window without the
                    // data panel's room, which holds the key help in the panel below it.
                    ASSERT_GE(hMargin, 60 * hinc) << at;
                    // The message panels between the scale strip and 3 bars above the bottom
                    // hold one line with 2 pixels above and below.
                    ASSERT_GE(static_cast<int>(height - 3 * barsHeight) -
                                  static_cast<int>(vMargin + 24),
                              static_cast<int>(m.lineHeight + 4))
                        << at;
                }
            }
        }
    }
}

TEST_F(Geometry, TheClientRuleNarrowsTheSceneOnlyWhereTheDataPanelLacksRoom) {
    struct Case {
        unsigned w, h, room;
        unsigned hMargin, vMargin, hCenter, vCenter;
    } cases[] = {
        // Room enough: the settings-change rule's 3/4 x 3/4.
        {1366, 728, 300, 1020, 540, 510, 270},
        {1000, 600, 250, 750, 450, 370, 220},
        // Too little: the scene ends where the room begins, cut to 10.
        {1000, 600, 300, 700, 450, 350, 225},
        {1000, 600, 295, 700, 450, 350, 225},
        {800, 500, 302, 490, 370, 240, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " room " +
                     std::to_string(c.room));
        LayoutStartup(1366, 768, 8, 13, 24);
        LayoutForClient(c.w, c.h, c.room);
        EXPECT_EQ(width, c.w);
        EXPECT_EQ(height, c.h);
        ExpectLayout({c.hMargin, c.vMargin, c.hCenter, c.vCenter}, "client rule");
        EXPECT_EQ(zMargin, hMargin);
    }
}

TEST_F(Geometry, BelowTheMinimumHeightTheMessagePanelsLoseTheirRoom) {
    // The minimum height is no larger than it must be by much: 40 pixels less leave the
    // panels too little room for the line.
    LayoutStartup(1366, 768, 8, 12, 24);
    LayoutSettingsChange(MinimumLayoutWidth(8, 0), MinimumLayoutHeight(24, 12) - 40);
    EXPECT_LT(static_cast<int>(height - 3 * barsHeight) - static_cast<int>(vMargin + 24), 12 + 4);
}

// Every rule sets every value, the client-size rule its mark too; the reset puts each back as
// the program had it at load.
TEST_F(Geometry, ResetPutsEveryValueBackToItsValueAtLoad) {
    for (Rule rule : {Rule::Startup, Rule::HiRes, Rule::LowRes, Rule::SettingsChange}) {
        LayOut(rule, 1366, 728);
        for (size_t i = 0; i < std::size(VALUES); ++i)
            ASSERT_NE(*VALUES[i].value, AT_LOAD.values[i]) << VALUES[i].name << " not laid out";
        ResetGeometryToLoadValues();
        for (size_t i = 0; i < std::size(VALUES); ++i)
            EXPECT_EQ(*VALUES[i].value, AT_LOAD.values[i]) << VALUES[i].name;
    }
    LayOut(Rule::Startup, 1366, 728);
    LayoutForClient(1200, 700, 300);
    ASSERT_NE(clientLayout, AT_LOAD.forClient);
    ResetGeometryToLoadValues();
    EXPECT_EQ(clientLayout, AT_LOAD.forClient);
}

} // namespace
