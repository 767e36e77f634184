// New systems: the Solar System, bodies entered in the mass maker and completed at
// random, and what a build leaves behind, on the real main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/constants_dialog.h"
#include "app/gravity_window.h"
#include "app/mass_maker_dialog.h"
#include "build/sky_system.h"
#include "core/gravity_setting.h"
#include "core/kinds.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/system_state.h"
#include "core/units.h"
#include "platform/testing.h"
#include "tests/app/dialogs_fixture.h"

namespace {

class NewSystemTest : public DialogsTest {
  protected:
    // Builds with `count` bodies requested, working the mass maker with `steps`.
    void Build(int count, std::vector<ModalScript::Step> steps) {
        window->massCount = count;
        ModalScript::Start(window->hWnd, std::move(steps));
        window->BuildSystem();
        EXPECT_FALSE(ModalScript::ForcedFinish());
        EXPECT_EQ(ModalScript::Remaining(), 0u);
    }
    static void Next(HWND d) { TestClickDlgItem(d, IDC_MASSER_NEXT); }
    static void Finish(HWND d) { TestClickDlgItem(d, IDC_MASSER_FINISH); }
    // Kinds of the bodies in creation order (id 1 first).
    std::vector<int> KindsById() {
        std::vector<Mass*> bodies = Bodies();
        std::vector<int> kinds(bodies.size(), -1);
        for (Mass* b : bodies) {
            EXPECT_GE(b->id, 1);
            EXPECT_LE(b->id, static_cast<int>(bodies.size()));
            if (b->id >= 1 && b->id <= static_cast<int>(bodies.size()))
                kinds[b->id - 1] = b->kind;
        }
        return kinds;
    }
    std::vector<int> Kinds(std::initializer_list<std::pair<int, int>> runs) {
        std::vector<int> kinds;
        for (auto [kind, n] : runs)
            kinds.insert(kinds.end(), n, kind);
        return kinds;
    }
};

TEST_F(NewSystemTest, McntZeroThroughTheDialogBuildsTheSolarSystem) {
    window->massList->tilt = 30.0;
    window->NewGravity();
    ASSERT_TRUE(TestTypeDlgItemText(window->hConstDlg, IDC_CONST_MCNT, "0"));
    ASSERT_TRUE(TestClickDlgItem(window->hConstDlg, IDOK));
    TestRunUntilIdle();
    EXPECT_EQ(window->massCount, 11);
    EXPECT_EQ(ItemText(window->hConstDlg, IDC_CONST_MCNT), "11");
    EXPECT_EQ(KindsById(),
              Kinds({{KIND_STAR, 1}, {KIND_PLANET, 3}, {KIND_SATELLITE, 1}, {KIND_PLANET, 6}}));
    EXPECT_EQ(window->massList->count, 13); // and the two text lines, at the head
    EXPECT_EQ(window->massList->head, static_cast<Mass*>(msgStatus));
    EXPECT_EQ(window->massList->head->next, static_cast<Mass*>(msgDisplay));
    EXPECT_EQ(window->massList->tilt, 0.0);
    EXPECT_EQ(window->massList->turn, 0.0);
    EXPECT_FALSE(window->building);
    EXPECT_FALSE(IsWindowVisible(window->hConstDlg));
}

TEST_F(NewSystemTest, ThreeBodiesByHandEndTheLoopWithoutRandomOnes) {
    massClass = KIND_SATELLITE;
    std::vector<std::string> ids;
    auto next = [&](HWND d) {
        ids.push_back(ItemText(d, IDC_MASSER_ID));
        Next(d);
    };
    Build(3, {next, next, next});
    EXPECT_EQ(ids, (std::vector<std::string>{"  1", "  2", "  3"}));
    EXPECT_EQ(KindsById(), Kinds({{KIND_SATELLITE, 3}}));
    EXPECT_EQ(window->massCount, 3);
    EXPECT_EQ(window->dlgMassCount, 3);
}

TEST_F(NewSystemTest, FinishAtOnceFillsTenAtRandom) {
    Build(10, {Finish});
    EXPECT_EQ(KindsById(), Kinds({{KIND_STAR, 1}, {KIND_SATELLITE, 3}, {KIND_DEBRIS, 6}}));
    EXPECT_EQ(window->massCount, 10);
    EXPECT_EQ(ItemText(window->hConstDlg, IDC_CONST_MCNT), "10");
}

TEST_F(NewSystemTest, FinishAfterTwoOfFiveAddsNoSecondStar) {
    massClass = KIND_PLANET;
    Build(5, {Next, Next, Finish});
    EXPECT_EQ(KindsById(), Kinds({{KIND_PLANET, 2}, {KIND_DEBRIS, 3}}));
    EXPECT_EQ(window->massCount, 5);
}

TEST_F(NewSystemTest, HandMadeBodyTakesTheDialogsValues) {
    massClass = KIND_DEBRIS;
    Build(1, {[](HWND d) {
              const std::pair<int, const char*> fields[] = {{32, "2.5"}, {33, "1.5"},  {34, "-2"},
                                                            {35, "3"},   {36, "0.25"}, {37, "0"},
                                                            {38, "-1"},  {46, "40"}};
              for (auto [id, text] : fields)
                  TestTypeDlgItemText(d, id, text);
              TestRunUntilIdle();
              Next(d);
          }});
    std::vector<Mass*> bodies = Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    Mass* b = bodies[0];
    EXPECT_EQ(b->kind, KIND_DEBRIS);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(b->mass, 2.5);
    EXPECT_EQ(b->radius, 40.0);
    EXPECT_EQ(b->pos.fx, 1.5);
    EXPECT_EQ(b->pos.fy, -2.0);
    EXPECT_EQ(b->pos.fz, 3.0);
    EXPECT_EQ(b->vel.fx, 0.25);
    EXPECT_EQ(b->vel.fz, -1.0);
}

TEST_F(NewSystemTest, UnknownClassAddsNothingAndAsksAgainForTheSameId) {
    massClass = 7;
    std::vector<std::string> ids;
    Build(2, {[&](HWND d) {
                  ids.push_back(ItemText(d, IDC_MASSER_ID));
                  Next(d);
              },
              [&](HWND d) {
                  ids.push_back(ItemText(d, IDC_MASSER_ID));
                  Finish(d);
              }});
    EXPECT_EQ(ids, (std::vector<std::string>{"  1", "  1"}));
    EXPECT_EQ(KindsById(), Kinds({{KIND_STAR, 1}, {KIND_DEBRIS, 1}}));
}

TEST_F(NewSystemTest, NewSystemStartsFreshAfterARunningOne) {
    RunCommand(*window, CMD_RESUME);
    TestRunFor(120);
    LRCount = 500.0f;
    pageBase = 49;
    window->NewGravity();
    EXPECT_EQ(window->timerRunning, 0);
    Build(10, {Finish});
    EXPECT_EQ(LRCount, 0.0f);
    EXPECT_EQ(pageBase, 1);
    EXPECT_EQ(window->totalSteps, 0);
    EXPECT_NE(msgDisplay, nullptr);
    EXPECT_EQ(window->massList->count, 12);
    EXPECT_EQ(window->timerRunning, 0); // a build never starts the motion
}

TEST_F(NewSystemTest, PausedBuildDrawsAFrameRunningBuildDrawsNone) {
    const COLORREF marker = RGB(255, 0, 255);
    const int x = 300, y = window->barHeight + 300;
    MarkClientArea(marker);
    window->massCount = 0;
    window->BuildSystem();
    EXPECT_NE(ClientPixel(x, y), marker);

    window->timerInterval = 100000; // running, but no tick during the test
    RunCommand(*window, CMD_RESUME);
    MarkClientArea(marker);
    window->massCount = 0;
    window->BuildSystem();
    EXPECT_EQ(ClientPixel(x, y), marker);
}

TEST_F(NewSystemTest, TimerTicksWhileTheMassMakerIsOpenStepThePartialSystem) {
    window->timerInterval = 5;
    RunCommand(*window, CMD_RESUME);
    massClass = KIND_PLANET;
    int32_t stepsAfterFirst = 0, stepsLater = 0;
    std::vector<ModalScript::Step> steps = {Next,
                                            [&](HWND) { stepsAfterFirst = window->totalSteps; }};
    for (int i = 0; i < 20; ++i)
        steps.push_back([](HWND) {}); // the dialog stays open a while
    steps.push_back([&](HWND d) {
        stepsLater = window->totalSteps;
        Finish(d);
    });
    Build(4, steps);
    EXPECT_GT(stepsLater, stepsAfterFirst); // ticks kept stepping the list being built
    EXPECT_EQ(window->totalSteps, 0);
    EXPECT_EQ(window->massCount, 4);
    EXPECT_EQ(window->timerRunning, 1);
    EXPECT_NE(msgDisplay, nullptr);
}

TEST_F(NewSystemTest, NewGravityDuringABuildChangesNothing) {
    window->building = true;
    window->NewGravity();
    EXPECT_FALSE(IsWindowVisible(window->hConstDlg));
    window->building = false;
}

// The J2000 item replaces the system at once, in planetary units whatever was in force,
// and the constants dialog shows them.
TEST_F(NewSystemTest, J2000ItemBuildsTheTenBodiesInPlanetaryUnits) {
    // Lunar units in force, as the dialog's "satellite" option and OK leave them.
    const UnitSystem* lunar = FindUnitSystem(UNITS_LUNAR);
    SelectUnitSystem(UNITS_LUNAR);
    ApplyDerivedUnits(lunar->metresPerUnit, lunar->secondsPerUnit, lunar->kgPerUnit);
    CheckRadioButton(window->hConstDlg, IDC_CONST_STELLAR, IDC_CONST_USER, IDC_CONST_SATELLITE);
    window->massList->turn = 12.0;
    RunCommand(*window, CMD_RESUME);
    PostMessageA(window->hWnd, WM_COMMAND, MAKEWPARAM(CMD_SOLAR_SYSTEM_J2000, 0), 0);
    TestRunUntilIdle();
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_EQ(sysUnits, UNITS_PLANETARY);
    EXPECT_EQ(G, GP[0]);
    EXPECT_EQ(cnv, 1.496e8);
    EXPECT_EQ(cnvs, 1.496e8 / 86400.0);
    EXPECT_EQ(massClass, KIND_PLANET);
    EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, IDC_CONST_PLANETARY), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, IDC_CONST_SATELLITE), BST_UNCHECKED);
    EXPECT_EQ(ItemText(window->hConstDlg, IDC_CONST_SECONDS), "8.640e+04");
    EXPECT_EQ(window->massCount, 10);
    EXPECT_EQ(ItemText(window->hConstDlg, IDC_CONST_MCNT), "10");
    EXPECT_EQ(KindsById(), Kinds({{KIND_STAR, 1}, {KIND_PLANET, 9}}));
    EXPECT_EQ(window->massList->count, 12); // and the two text lines, at the head
    EXPECT_EQ(window->massList->head, static_cast<Mass*>(msgStatus));
    EXPECT_EQ(window->massList->turn, 0.0);
    EXPECT_EQ(window->totalSteps, 0);
    EXPECT_FALSE(window->building);
}

TEST_F(NewSystemTest, J2000ItemDuringABuildChangesNothing) {
    MassList* list = window->massList;
    window->building = true;
    RunCommand(*window, CMD_SOLAR_SYSTEM_J2000);
    EXPECT_EQ(window->massList, list);
    window->building = false;
}

// The date dialog refuses every date ParseSkyDate refuses, saying why and staying open; a good
// date then builds the sky on it, in planetary units, paused.
TEST_F(NewSystemTest, SkyOnADateRefusesBadDatesInItsDialogAndBuildsOnAGoodOne) {
    const UnitSystem* lunar = FindUnitSystem(UNITS_LUNAR);
    SelectUnitSystem(UNITS_LUNAR);
    ApplyDerivedUnits(lunar->metresPerUnit, lunar->secondsPerUnit, lunar->kgPerUnit);
    RunCommand(*window, CMD_RESUME);
    MassList* before = window->massList;
    struct Bad {
        const char* text;
        const char* says;
    };
    const Bad bad[] = {
        {"", "no date given"},
        {"1799-12-31", "'1799-12-31' is outside the ephemeris: dates run from 1800-01-01 to "
                       "2399-12-31"},
        {"2001-02-29", "February 2001 has 28 days"},
        {"3 January 2027", "'3 January 2027' is not a date: write YYYY-MM-DD"},
        {"2027-01-03T25:00", "'2027-01-03T25:00' is not a time: the hour is 00 to 23"},
    };
    std::vector<ModalScript::Step> steps;
    std::vector<std::string> shown; // the date dialog's field when each step began
    for (const Bad& b : bad)
        steps.push_back([&, text = b.text](HWND d) {
            ASSERT_NE(GetDlgItem(d, IDC_SKY_DATE), nullptr);
            EXPECT_EQ(window->massList, before) << "nothing is built before OK takes a date";
            ASSERT_TRUE(TestTypeDlgItemText(d, IDC_SKY_DATE, text));
            TestClickDlgItem(d, IDOK);
        });
    steps.push_back([&](HWND d) {
        ASSERT_NE(GetDlgItem(d, IDC_SKY_DATE), nullptr) << "still open after the bad dates";
        ASSERT_TRUE(TestTypeDlgItemText(d, IDC_SKY_DATE, " 2027-01-03 "));
        TestClickDlgItem(d, IDC_SKY_ASTEROIDS);
        TestClickDlgItem(d, IDOK);
    });
    // The tree gravity on, as a system of many bodies left it: the sky turns it off.
    PostMessageA(window->hWnd, WM_COMMAND, MAKEWPARAM(CMD_TREE_GRAVITY, 0), 0);
    TestRunUntilIdle();
    ASSERT_EQ(gravitySetting.mode, GRAVITY_TREE);
    ModalScript::Start(window->hWnd, std::move(steps));
    TestClearMessageBoxLog();
    PostMessageA(window->hWnd, WM_COMMAND, MAKEWPARAM(CMD_SKY_ON_DATE, 0), 0);
    TestRunUntilIdle();
    EXPECT_EQ(ModalScript::Remaining(), 0u);

    const std::vector<MessageBoxRecord>& boxes = TestMessageBoxLog();
    ASSERT_EQ(boxes.size(), std::size(bad));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].caption, "Solar System on a date");
        EXPECT_EQ(boxes[i].text.rfind("The Solar System cannot be built on this date: ", 0), 0u)
            << boxes[i].text;
        EXPECT_NE(boxes[i].text.find(bad[i].says), std::string::npos) << boxes[i].text;
        EXPECT_EQ(boxes[i].Icon(), static_cast<UINT>(MB_ICONWARNING));
    }
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_EQ(sysUnits, UNITS_PLANETARY);
    EXPECT_EQ(G, GP[0]);
    EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, IDC_CONST_PLANETARY), BST_CHECKED);
    // It runs with Gauss-Radau and the Sun's relativistic term on the exact pairs, as the menu
    // shows.
    EXPECT_EQ(method, METHOD_GAUSS_RADAU);
    EXPECT_EQ(relativity, RELATIVITY_SUN);
    EXPECT_EQ(gravitySetting.mode, GRAVITY_DIRECT);
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_GAUSS_RADAU), 1);
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_RELATIVITY), 1);
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TREE_GRAVITY), 0);
    EXPECT_EQ(window->massCount, 14);
    EXPECT_EQ(window->massList->count, 16); // and the two text lines
    const std::vector<SkyState> sky = SkyStatesOn({2027, 1, 3, 0, 0, 0}, true);
    for (Mass* m : Bodies()) {
        ASSERT_GE(m->id, 1);
        ASSERT_LE(m->id, 14);
        const SkyState& s = sky[m->id - 1];
        EXPECT_EQ(m->name, EPHEMERIS_NAMES[s.body]);
        EXPECT_EQ(m->pos.fx, s.state.x) << m->name;
        EXPECT_EQ(m->vel.fz, s.state.vz) << m->name;
    }
    EXPECT_FALSE(window->building);
}

// Cancel builds nothing; the dialog opens with the date and the box last taken.
TEST_F(NewSystemTest, SkyOnADateCancelledBuildsNothingAndOpensWithTheLastChoice) {
    std::string text;
    UINT box = BST_UNCHECKED;
    auto cancel = [&](HWND d) {
        text = ItemText(d, IDC_SKY_DATE);
        box = IsDlgButtonChecked(d, IDC_SKY_ASTEROIDS);
        TestClickDlgItem(d, IDCANCEL);
    };
    MassList* before = window->massList;
    ModalScript::Start(window->hWnd, {cancel});
    RunCommand(*window, CMD_SKY_ON_DATE);
    TestRunUntilIdle();
    EXPECT_EQ(window->massList, before);
    EXPECT_EQ(text, "2000-01-01T12:00");
    EXPECT_EQ(box, static_cast<UINT>(BST_UNCHECKED));

    ModalScript::Start(window->hWnd, {[](HWND d) {
                                          TestTypeDlgItemText(d, IDC_SKY_DATE, "1969-07-20T20:17");
                                          TestClickDlgItem(d, IDC_SKY_ASTEROIDS);
                                          TestClickDlgItem(d, IDOK);
                                      },
                                      cancel});
    RunCommand(*window, CMD_SKY_ON_DATE);
    TestRunUntilIdle();
    EXPECT_EQ(window->massCount, 14);
    MassList* built = window->massList;
    RunCommand(*window, CMD_SKY_ON_DATE);
    TestRunUntilIdle();
    EXPECT_EQ(window->massList, built);
    EXPECT_EQ(text, "1969-07-20T20:17");
    EXPECT_EQ(box, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(ModalScript::Remaining(), 0u);
}

TEST(MakeBody, OneKindPerClassAndNoneOtherwise) {
    JexPoint pos(1.0, 2.0, 3.0, true);
    JexSize vel(0.0, 0.5, 0.0, true);
    for (int kind : {KIND_STAR, KIND_PLANET, KIND_SATELLITE, KIND_DEBRIS}) {
        std::unique_ptr<Mass> body(MakeBody(kind, pos, vel, 1.0, 9, 100.0));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->kind, kind);
        EXPECT_EQ(body->id, 9);
    }
    EXPECT_EQ(MakeBody(4, pos, vel, 1.0, 9, 100.0), nullptr);
    EXPECT_EQ(MakeBody(-1, pos, vel, 1.0, 9, 100.0), nullptr);
}

} // namespace
