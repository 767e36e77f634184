// The mass maker dialog: reference masses, random proposals, number screens, and the
// dialog driven on the real main window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/gravity_window.h"
#include "app/mass_maker_dialog.h"
#include "core/kind_table.h"
#include "core/units.h"
#include "platform/testing.h"
#include "tests/app/dialogs_fixture.h"

namespace {

TEST(MasserProposals, ReferenceMassesAndRadiiByClassAndUnits) {
    // The same kilogram masses in each system's mass unit.
    EXPECT_DOUBLE_EQ(ReferenceMass(0, UNITS_STAR_CLUSTER), 1.0);
    EXPECT_DOUBLE_EQ(ReferenceMass(0, UNITS_PLANETARY), 665700.0);
    EXPECT_DOUBLE_EQ(ReferenceMass(1, UNITS_LUNAR), 81.32);
    EXPECT_DOUBLE_EQ(ReferenceMass(2, UNITS_PLANETARY), 0.0123);
    EXPECT_DOUBLE_EQ(ReferenceMass(3, UNITS_USER), 4.189e15);
    EXPECT_DOUBLE_EQ(ReferenceMass(1, 7), 5.976e24); // any other system: kilograms
    EXPECT_EQ(ReferenceMass(4, UNITS_PLANETARY), 0.0);
    EXPECT_EQ(ReferenceMass(-1, UNITS_PLANETARY), 0.0);
    EXPECT_EQ(FindKind(0)->proposedRadius, 800000.0);
    EXPECT_EQ(FindKind(2)->proposedRadius, 2000.0);
    EXPECT_EQ(FindKind(4), nullptr);
    EXPECT_STREQ(MassMakerDialog::UnitsName(UNITS_LUNAR), "Satellite Units");
    EXPECT_STREQ(MassMakerDialog::UnitsName(UNITS_USER), "Defined Units");
    EXPECT_STREQ(MassMakerDialog::UnitsName(9), "Defined Units");
}

// True when value is 0 or scale / k for an integer k from 1 to 1000 (either sign).
bool IsScaleOverDivisor(double value, double scale, int numeratorMax) {
    if (value == 0.0)
        return true;
    for (int n = 1; n <= numeratorMax; ++n) {
        double k = n * scale / std::fabs(value);
        if (std::fabs(k - std::round(k)) < 1e-6 && std::round(k) >= 1 && std::round(k) <= 1000)
            return true;
    }
    return false;
}

TEST(MasserProposals, RandomValuesFollowTheirFormulas) {
    int zeros = 0, negatives = 0, positives = 0;
    for (int i = 0; i < 3000; ++i) {
        double f = RandomMassFactor();
        ASSERT_GE(f, 0.909);
        ASSERT_LE(f, 10.899 + 1e-12);
        ASSERT_TRUE(IsScaleOverDivisor(f - 0.899, 10.0, 1)) << f;
        double x = RandomCoordinate();
        ASSERT_LE(std::fabs(x), 2000.0);
        ASSERT_TRUE(IsScaleOverDivisor(x, 1000.0, 2)) << x;
        double v = RandomVelocity();
        ASSERT_LE(std::fabs(v), 1.25);
        ASSERT_TRUE(IsScaleOverDivisor(v, 1.25, 1)) << v;
        (x == 0.0 ? zeros : x < 0.0 ? negatives : positives)++;
    }
    // About one coordinate in five is 0; both signs appear.
    EXPECT_GT(zeros, 400);
    EXPECT_LT(zeros, 800);
    EXPECT_GT(negatives, 800);
    EXPECT_GT(positives, 800);
}

struct ScreenCase {
    int id;
    FieldEvent event;
    const char* text;
    bool accepted;
    const char* slotText; // when accepted
};

TEST(MassMakerDialogScreen, MassBoundsNonFiniteValuesAndFormats) {
    ApplyStartupPlanetaryUnits(); // the speed of light is 173.1 units
    const ScreenCase cases[] = {
        {IDC_MASSER_MASS, FieldEvent::Changed, "0", false, ""},
        {IDC_MASSER_MASS, FieldEvent::Changed, "-", false, ""},
        {IDC_MASSER_MASS, FieldEvent::Changed, "1e-41", false, ""},
        {IDC_MASSER_MASS, FieldEvent::Changed, "1e-35", true, "1e-35"},
        {IDC_MASSER_MASS, FieldEvent::Changed, "nan", false, ""},
        {IDC_MASSER_MASS, FieldEvent::Changed, "1e999", false, ""},
        {IDC_MASSER_MASS, FieldEvent::LostFocus, "1e-35", false, ""},
        {IDC_MASSER_MASS, FieldEvent::LostFocus, "1e-30", true, "1.000e-30"},
        {IDC_MASSER_MASS, FieldEvent::LostFocus, "nan", false, ""},
        {IDC_MASSER_MASS, FieldEvent::Confirmed, "1e-35", true, "1.000e-35"},
        {IDC_MASSER_MASS, FieldEvent::Confirmed, "1e-41", false, ""},
        {IDC_MASSER_MASS, FieldEvent::Confirmed, "inf", false, ""},
        {IDC_MASSER_X, FieldEvent::LostFocus, "1e999", false, ""},
        {IDC_MASSER_X, FieldEvent::LostFocus, "-1e999", false, ""},
        {IDC_MASSER_Y, FieldEvent::LostFocus, "nan", false, ""},
        {IDC_MASSER_VZ, FieldEvent::Confirmed, "-inf", false, ""},
        {IDC_MASSER_Z, FieldEvent::LostFocus, "12.5", true, "1.250e+01"},
        {IDC_MASSER_VX, FieldEvent::Confirmed, "-0.00125", true, "-1.250e-03"},
        {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "6500", true, "6.500e+03"},
        // Beyond any physical system, and beyond what a pass can square and multiply.
        {IDC_MASSER_MASS, FieldEvent::Changed, "1.7e308", false, ""},
        {IDC_MASSER_MASS, FieldEvent::Changed, "1e60", true, "1e60"},
        {IDC_MASSER_MASS, FieldEvent::Changed, "1.1e60", false, ""},
        {IDC_MASSER_MASS, FieldEvent::LostFocus, "1.1e60", false, ""},
        {IDC_MASSER_MASS, FieldEvent::LostFocus, "1e60", true, "1.000e+60"},
        {IDC_MASSER_MASS, FieldEvent::Confirmed, "1.7e308", false, ""},
        {IDC_MASSER_X, FieldEvent::LostFocus, "1e30", true, "1.000e+30"},
        {IDC_MASSER_Y, FieldEvent::Confirmed, "-1e30", true, "-1.000e+30"},
        {IDC_MASSER_Z, FieldEvent::LostFocus, "1.1e30", false, ""},
        {IDC_MASSER_X, FieldEvent::Confirmed, "-1.7e308", false, ""},
        // Speeds: at most c, 299792.458 km/s; planetary units hold 1731.5 km/s per unit.
        {IDC_MASSER_VX, FieldEvent::LostFocus, "173", true, "1.730e+02"},
        {IDC_MASSER_VY, FieldEvent::Confirmed, "-173", true, "-1.730e+02"},
        {IDC_MASSER_VZ, FieldEvent::LostFocus, "174", false, ""},
        {IDC_MASSER_VX, FieldEvent::Confirmed, "1.7e308", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "nan", false, ""},
        // A radius is positive (the system file holds no other) and at most 1e30 km.
        {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "0", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::Confirmed, "0", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "-0", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::Confirmed, "-6500", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "1e-400", false, ""}, // reads as 0
        {IDC_MASSER_RADIUS, FieldEvent::Confirmed, "1e-300", true, "1.000e-300"},
        {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "1e30", true, "1.000e+30"},
        {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "1.1e30", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::Confirmed, "1e300", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::Confirmed, "inf", false, ""},
        {IDC_MASSER_RADIUS, FieldEvent::Changed, "0", true, "0"}, // typing is not screened
        {IDC_MASSER_X, FieldEvent::Changed, "abc", true, "abc"},
        {IDC_MASSER_X, FieldEvent::LostFocus, "", false, ""},
        {IDC_MASSER_ID, FieldEvent::LostFocus, "7", false, ""},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::string("field ") + std::to_string(c.id) + " text \"" + c.text + "\"");
        FieldVerdict v = MassMakerDialog::Screen(c.id, c.event, c.text);
        ASSERT_EQ(v.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_STREQ(v->slotText, c.slotText);
        }
    }
    ResetUnitsToLoadValues();
}

class MassMakerTest : public DialogsTest {
  protected:
    // Opens the mass maker as the builder does and works it with `steps`.
    INT_PTR Run(std::vector<ModalScript::Step> steps) {
        ModalScript::Start(window->hWnd, std::move(steps));
        INT_PTR result = DialogBoxParamA(window->hInstance, MAKEINTRESOURCEA(MASS_MAKER_DIALOG),
                                         window->hWnd, MasserDlgProc, 0);
        EXPECT_FALSE(ModalScript::ForcedFinish());
        return result;
    }
    static void Finish(HWND d) { TestClickDlgItem(d, IDC_MASSER_FINISH); }
    static void Type(HWND d, int id, const std::string& text) {
        TestFocusDlgItem(d, id);
        TestTypeDlgItemText(d, id, text);
        TestRunUntilIdle();
    }
};

TEST_F(MassMakerTest, OpensWithAProposalForTheClassAndUnits) {
    massClass = 2;
    sysUnits = UNITS_LUNAR;
    window->dlgMassCount = 7;
    std::string mass, radius, units, id;
    bool satellite = false, others = true;
    INT_PTR result = Run({[&](HWND d) {
        EXPECT_EQ(window->hMasserDlg, d);
        mass = ItemText(d, 32);
        radius = ItemText(d, 46);
        units = ItemText(d, 48);
        id = ItemText(d, 39);
        satellite = IsDlgButtonChecked(d, 44) == BST_CHECKED;
        for (int other : {42, 43, 45})
            others = others && IsDlgButtonChecked(d, other) == BST_UNCHECKED;
        Finish(d);
    }});
    EXPECT_EQ(result, MASSER_RESULT_FINISH);
    EXPECT_GE(window->newMass, 0.909);
    EXPECT_LE(window->newMass, 10.899 + 1e-12);
    char expected[40];
    std::snprintf(expected, sizeof expected, "%-5.3e", window->newMass);
    EXPECT_EQ(mass, expected);
    EXPECT_EQ(radius, "2.000e+03");
    EXPECT_EQ(units, "Satellite Units");
    EXPECT_EQ(id, "  7");
    EXPECT_TRUE(satellite);
    EXPECT_TRUE(others);
    for (double v : {window->newX, window->newY, window->newZ})
        EXPECT_LE(std::fabs(v), 2000.0);
    for (double v : {window->newVx, window->newVy, window->newVz})
        EXPECT_LE(std::fabs(v), 1.25);
}

// The opening proposal is the first draw of the rand() stream: the kind's reference mass of
// the unit system in force times a factor, the same masses the random fill reads.
TEST_F(MassMakerTest, OpeningProposalsReadTheKindTable) {
    for (int units : {UNITS_USER, UNITS_STAR_CLUSTER, UNITS_PLANETARY, UNITS_LUNAR}) {
        for (int kind = 0; kind < KIND_COUNT; ++kind) {
            SCOPED_TRACE(testing::Message() << "units " << units << " kind " << kind);
            sysUnits = units;
            massClass = kind;
            std::srand(4242);
            const double mass = RandomMass(kind, units);
            std::srand(4242);
            EXPECT_EQ(Run({[](HWND d) { Finish(d); }}), MASSER_RESULT_FINISH);
            EXPECT_EQ(window->newMass, mass);
            EXPECT_EQ(window->newRadius, BODY_KINDS[kind].proposedRadius);
        }
    }
}

TEST_F(MassMakerTest, ChoosingStarProposesMassAndRadiusAndKeepsThePosition) {
    massClass = 1;
    sysUnits = UNITS_STAR_CLUSTER;
    std::vector<std::string> before, after;
    auto motion = [](HWND d) {
        std::vector<std::string> texts;
        for (int id = 33; id <= 38; ++id)
            texts.push_back(ItemText(d, id));
        return texts;
    };
    INT_PTR result = Run({[&](HWND d) {
                              before = motion(d);
                              TestClickDlgItem(d, IDC_MASSER_STAR);
                          },
                          [&](HWND d) {
                              after = motion(d);
                              EXPECT_EQ(ItemText(d, 46), "8.000e+05");
                              Finish(d);
                          }});
    EXPECT_EQ(result, MASSER_RESULT_FINISH);
    EXPECT_EQ(massClass, 0);
    EXPECT_GE(window->newMass, 0.909);
    EXPECT_LE(window->newMass, 10.899 + 1e-12);
    EXPECT_EQ(window->newRadius, 800000.0);
    EXPECT_EQ(after, before);
}

TEST_F(MassMakerTest, MassFieldSnapsBackBelowItsBounds) {
    std::string opening;
    INT_PTR result = Run({[&](HWND d) {
        opening = ItemText(d, 32);
        for (const char* text : {"0", "-", "nan"}) {
            Type(d, 32, text); // back at once, while typing
            EXPECT_EQ(ItemText(d, 32), opening) << text;
        }
        Type(d, 32, "1e-35");
        EXPECT_EQ(ItemText(d, 32), "1e-35");
        TestFocusDlgItem(d, 33); // leaving with it: below 1e-31
        TestRunUntilIdle();
        EXPECT_EQ(ItemText(d, 32), opening);
        EXPECT_EQ(window->newMass, std::atof(opening.c_str()));
        Type(d, 32, "1e-30");
        TestFocusDlgItem(d, 33);
        TestRunUntilIdle();
        EXPECT_EQ(ItemText(d, 32), "1.000e-30");
        EXPECT_EQ(window->newMass, 1e-30);
        Finish(d);
    }});
    EXPECT_EQ(result, MASSER_RESULT_FINISH);
}

TEST_F(MassMakerTest, NonFiniteValuesAreRefusedWhenLeavingAField) {
    struct Case {
        int id;
        const char* text;
        double GravityWindow::*field;
    } cases[] = {
        {33, "1e999", &GravityWindow::newX},    {33, "-1e999", &GravityWindow::newX},
        {34, "nan", &GravityWindow::newY},      {38, "-inf", &GravityWindow::newVz},
        {46, "nan", &GravityWindow::newRadius}, {46, "0", &GravityWindow::newRadius},
        {46, "-1", &GravityWindow::newRadius},  {46, "2e30", &GravityWindow::newRadius},
    };
    INT_PTR result = Run({[&](HWND d) {
        for (const Case& c : cases) {
            std::string opening = ItemText(d, c.id);
            Type(d, c.id, c.text);
            TestFocusDlgItem(d, c.id == 33 ? 34 : 33);
            TestRunUntilIdle();
            // The field and the value both come back from the last accepted text.
            EXPECT_EQ(ItemText(d, c.id), opening) << c.text;
            EXPECT_EQ(window.get()->*c.field, std::atof(opening.c_str())) << c.text;
        }
        Type(d, 35, "-12.5");
        TestFocusDlgItem(d, 33);
        TestRunUntilIdle();
        EXPECT_EQ(ItemText(d, 35), "-1.250e+01");
        EXPECT_EQ(window->newZ, -12.5);
        Finish(d);
    }});
    EXPECT_EQ(result, MASSER_RESULT_FINISH);
}

TEST_F(MassMakerTest, AnEmptyFieldBlocksNextUntilItIsFilled) {
    bool openAfterNext = false;
    INT_PTR result = Run({[&](HWND d) {
                              Type(d, 38, "");
                              TestClickDlgItem(d, IDC_MASSER_NEXT);
                          },
                          [&](HWND d) {
                              openAfterNext = IsWindowVisible(d) != FALSE;
                              Type(d, 38, "0.5");
                              Type(d, 32, "2.5");
                              TestClickDlgItem(d, IDC_MASSER_NEXT);
                          }});
    EXPECT_TRUE(openAfterNext);
    EXPECT_EQ(result, MASSER_RESULT_NEXT);
    EXPECT_EQ(window->newVz, 0.5);
    EXPECT_EQ(window->newMass, 2.5);
    EXPECT_STREQ(window->dlgText[7], "2.500e+00");
    EXPECT_STREQ(window->dlgText[13], "5.000e-01");
}

// NEXT takes every field as it stands, without a field being left first: a radius that is
// not positive, or larger than 1e30 km, gives the body the last accepted one.
TEST_F(MassMakerTest, NextTakesTheLastAcceptedRadiusForOneThatIsNotPositiveOrTooLarge) {
    for (const char* text : {"0", "-2.5", "1e31", "5e-400"}) {
        SCOPED_TRACE(text);
        std::string opening;
        INT_PTR result = Run({[&](HWND d) {
            opening = ItemText(d, IDC_MASSER_RADIUS);
            TestFocusDlgItem(d, IDC_MASSER_RADIUS);
            TestTypeDlgItemText(d, IDC_MASSER_RADIUS, text);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_MASSER_NEXT, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_MASSER_NEXT)));
        }});
        EXPECT_EQ(result, MASSER_RESULT_NEXT);
        EXPECT_EQ(window->newRadius, std::atof(opening.c_str()));
        EXPECT_GT(window->newRadius, 0.0);
        EXPECT_STREQ(AcceptedText(window->dlgText, IDC_MASSER_RADIUS), opening.c_str());
    }
    // A tiny positive radius is a radius.
    Run({[](HWND d) {
        TestFocusDlgItem(d, IDC_MASSER_RADIUS);
        TestTypeDlgItemText(d, IDC_MASSER_RADIUS, "1e-300");
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_MASSER_NEXT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_MASSER_NEXT)));
    }});
    EXPECT_EQ(window->newRadius, 1e-300);
}

TEST_F(MassMakerTest, EnterIsNextAndEscapeIsFinish) {
    EXPECT_EQ(Run({[](HWND d) { TestKeyPress(d, VK_ESCAPE); }}), MASSER_RESULT_FINISH);
    EXPECT_EQ(Run({[](HWND d) { TestKeyPress(d, VK_RETURN); }}), MASSER_RESULT_NEXT);
}

} // namespace
