// The constants dialog: its number screens, and the dialog driven on the real main window.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/constants_dialog.h"
#include "app/gravity_window.h"
#include "app/mass_maker_dialog.h"
#include "app/number_text.h"
#include "core/mass_list.h"
#include "core/units.h"
#include "platform/testing.h"
#include "tests/app/dialogs_fixture.h"

namespace {

TEST(ValidEDigits, PassesOnAnyNumberCharacter) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", false},       {"...", false}, {"9", true},    {"1e5", true},
        {"abc-def", true}, {"abc", false}, {"/ .", false}, {"x+", true},
        {"E", true},       {"nan", false}, {"-nan", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidEDigits(c.text), c.valid) << '"' << c.text << '"';
    EXPECT_FALSE(ValidEDigits(nullptr));
}

TEST(TextToInt, ReadsLeadingDigitsAndRefusesBeyondIntRange) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"2147483647", INT_MAX},
        {"2147483648", std::nullopt},
        {"-2147483648", INT_MIN},
        {"-2147483649", std::nullopt},
        {"123456789012345678901234567890", std::nullopt},
        {"12abc", 12},
        {"abc", 0},
        {"  +5", 5},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormatSlot, CutsLongTextsAtTheSlotSize) {
    char slot[8];
    FormatSlot(slot, "%s", "a text much longer than the slot");
    EXPECT_STREQ(slot, "a text ");
    FormatSlot(slot, "%-5.3e", 6500.0);
    EXPECT_STREQ(slot, "6.500e+");
}

struct ScreenCase {
    int id;
    FieldEvent event;
    const char* text;
    bool accepted;
    const char* slotText; // when accepted
};

void ExpectScreens(const ScreenCase& c, const FieldVerdict& v) {
    SCOPED_TRACE(std::string("field ") + std::to_string(c.id) + " text \"" + c.text + "\"");
    ASSERT_EQ(v.has_value(), c.accepted);
    if (c.accepted) {
        EXPECT_STREQ(v->slotText, c.slotText);
    }
}

TEST(ScreenConstsField, GBoundsAndNonFiniteValues) {
    const ScreenCase cases[] = {
        {IDC_CONST_G, FieldEvent::LostFocus, "0.25", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "0.2", true, "2.000e-01"},
        {IDC_CONST_G, FieldEvent::LostFocus, "1e-5", true, "1.000e-05"},
        {IDC_CONST_G, FieldEvent::LostFocus, "1e-22", true, "1.000e-22"},
        {IDC_CONST_G, FieldEvent::LostFocus, "1e-23", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "nan", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "-nan", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "inf", false, ""},
        {IDC_CONST_G, FieldEvent::Confirmed, "5", true, "5.000e+00"},
        {IDC_CONST_G, FieldEvent::Confirmed, "1e999", false, ""},
        {IDC_CONST_G, FieldEvent::Confirmed, "nan", false, ""},
        {IDC_CONST_G, FieldEvent::Confirmed, "1e-23", false, ""},
        {IDC_CONST_G, FieldEvent::Changed, "abc", false, ""},
        {IDC_CONST_G, FieldEvent::Changed, "-nan", false, ""},
        {IDC_CONST_G, FieldEvent::Changed, "1e999", false, ""},
        {IDC_CONST_G, FieldEvent::Changed, "-1e999", false, ""},
        {IDC_CONST_G, FieldEvent::Changed, "1e", true, "1e"},
        {IDC_CONST_G, FieldEvent::Changed, "-", true, "-"},
        {IDC_CONST_KG, FieldEvent::Changed, "3.978e30", true, "3.978e30"},
        {IDC_CONST_G, FieldEvent::LostFocus, "", false, ""},
    };
    for (const ScreenCase& c : cases)
        ExpectScreens(c, ScreenConstsField(c.id, c.event, c.text));
}

TEST(ScreenConstsField, IntegerFieldsRefuseOutOfRangeWithoutWrapping) {
    const ScreenCase cases[] = {
        {IDC_CONST_PERIOD, FieldEvent::Confirmed, "0", false, ""},
        {IDC_CONST_PERIOD, FieldEvent::Confirmed, "-5", false, ""},
        {IDC_CONST_PERIOD, FieldEvent::Confirmed, "50", true, " 50"},
        {IDC_CONST_PERIOD, FieldEvent::Confirmed, "2147483647", true, "2147483647"},
        {IDC_CONST_PERIOD, FieldEvent::Confirmed, "4294967297", false, ""},
        {IDC_CONST_PERIOD, FieldEvent::Confirmed, "999999999999999999", false, ""},
        {IDC_CONST_LOOPS, FieldEvent::Confirmed, "  7", true, "  7"},
        {IDC_CONST_LOOPS, FieldEvent::Confirmed, "0", false, ""},
        {IDC_CONST_MCNT, FieldEvent::Confirmed, "1440", true, "1440"},
        {IDC_CONST_MCNT, FieldEvent::Confirmed, "1441", false, ""},
        {IDC_CONST_MCNT, FieldEvent::Confirmed, "0", true, "   0"},
        {IDC_CONST_MCNT, FieldEvent::Confirmed, "-1", false, ""},
        {IDC_CONST_MCNT, FieldEvent::Confirmed, "4294967306", false, ""},
    };
    for (const ScreenCase& c : cases)
        ExpectScreens(c, ScreenConstsField(c.id, c.event, c.text));
}

class ConstantsDialogTest : public DialogsTest {
  protected:
    HWND Dlg() { return window->hConstDlg; }
    void Click(int id) {
        ASSERT_TRUE(TestClickDlgItem(Dlg(), id)) << id;
        TestRunUntilIdle();
    }
    void Type(int id, const std::string& text) {
        ASSERT_TRUE(TestTypeDlgItemText(Dlg(), id, text)) << id;
        TestRunUntilIdle();
    }
    bool Checked(int id) { return IsDlgButtonChecked(Dlg(), id) == BST_CHECKED; }
};

TEST_F(ConstantsDialogTest, StartsHiddenShowingTheStartValuesInPlanetaryUnits) {
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(ItemText(Dlg(), 16), "8.887e-10");
    EXPECT_EQ(ItemText(Dlg(), 17), "8.640e+04");
    EXPECT_EQ(ItemText(Dlg(), 18), "1.496e+11");
    EXPECT_EQ(ItemText(Dlg(), 19), "5.976e+24");
    EXPECT_EQ(ItemText(Dlg(), 29), "50");
    EXPECT_EQ(ItemText(Dlg(), 30), "1");
    EXPECT_EQ(ItemText(Dlg(), 31), "336");
    EXPECT_TRUE(Checked(21));
    EXPECT_TRUE(Checked(41));
    for (int id : {16, 17, 18, 19})
        EXPECT_FALSE(ItemEnabled(Dlg(), id)) << id;
    EXPECT_EQ(sysUnits, UNITS_PLANETARY);
    EXPECT_DOUBLE_EQ(cnv, 1.496e8);
}

TEST_F(ConstantsDialogTest, StellarSetsGAtOnceAndTheConversionsAtOk) {
    window->NewGravity();
    Click(20);
    EXPECT_EQ(G, GS[7]);
    EXPECT_EQ(sysUnits, UNITS_STAR_CLUSTER);
    EXPECT_EQ(massClass, 0);
    EXPECT_EQ(ItemText(Dlg(), 16), "8.913e-07");
    EXPECT_EQ(ItemText(Dlg(), 17), "3.156e+13");
    EXPECT_EQ(ItemText(Dlg(), 18), "3.084e+16");
    EXPECT_EQ(ItemText(Dlg(), 19), "3.978e+30");
    EXPECT_FALSE(Checked(21));
    EXPECT_TRUE(Checked(41)); // the other group keeps its choice
    EXPECT_FALSE(ItemEnabled(Dlg(), 16));
    EXPECT_DOUBLE_EQ(cnv, 1.496e8);

    window->ShowConstantsDialog(); // view mode: OK builds nothing
    MassList* list = window->massList;
    Click(IDOK);
    EXPECT_DOUBLE_EQ(cnv, 3.084e13);
    EXPECT_DOUBLE_EQ(cnvs, 3.084e13 / 3.156e13);
    EXPECT_DOUBLE_EQ(cnvmass, 3.978e30);
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(window->massList, list);
}

TEST_F(ConstantsDialogTest, UserOpensTheGFieldAndScreensWhatIsTyped) {
    window->NewGravity();
    Click(23);
    EXPECT_EQ(G, 6.67384e-11);
    EXPECT_EQ(ItemText(Dlg(), 16), "6.674e-11");
    EXPECT_TRUE(ItemEnabled(Dlg(), 16));
    EXPECT_EQ(GetFocus(), GetDlgItem(Dlg(), 16));

    TypeAndLeave(Dlg(), 16, "0.25", 29); // above 0.2
    EXPECT_EQ(ItemText(Dlg(), 16), "6.674e-11");
    EXPECT_EQ(G, 6.67384e-11);
    TypeAndLeave(Dlg(), 16, "1e-5", 29);
    EXPECT_EQ(G, 1e-5);
    EXPECT_EQ(ItemText(Dlg(), 16), "1.000e-05");
    TypeAndLeave(Dlg(), 16, "1e-23", 29); // below 1e-22
    EXPECT_EQ(ItemText(Dlg(), 16), "1.000e-05");
    EXPECT_EQ(G, 1e-5);
    // Not numbers, or not finite: back at once, while typing.
    for (const char* text : {"abc", "nan", "-nan", "1e999", "-1e999"}) {
        TestFocusDlgItem(Dlg(), 16);
        Type(16, text);
        EXPECT_EQ(ItemText(Dlg(), 16), "1.000e-05") << text;
    }
    EXPECT_EQ(G, 1e-5);

    window->ShowConstantsDialog();
    Click(IDOK);
    EXPECT_DOUBLE_EQ(cnv, 0.001);
    EXPECT_DOUBLE_EQ(cnvs, 0.001);
    EXPECT_DOUBLE_EQ(cnvmass, 1.0);
}

TEST_F(ConstantsDialogTest, OkRefusesABadPeriodOrLoopCountAndStops) {
    const char* bad[] = {"0", "-3", "99999999999999999999999999"};
    window->ShowConstantsDialog();
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Type(29, text);
        Type(30, "5");
        Click(IDOK);
        EXPECT_EQ(ItemText(Dlg(), 29), "50");
        EXPECT_EQ(window->timerInterval, 50u);
        EXPECT_EQ(window->loopsPerTick, 1); // the step after the refusal never ran
        EXPECT_TRUE(IsWindowVisible(Dlg()));
    }
    Type(29, "20");
    Type(30, "99999999999999999");
    Click(IDOK);
    EXPECT_EQ(window->timerInterval, 20u); // accepted before the refusal, stays
    EXPECT_EQ(ItemText(Dlg(), 30), "1");
    EXPECT_EQ(window->loopsPerTick, 1);
}

TEST_F(ConstantsDialogTest, OkTakesTheTimingWithoutRestartingTheTimer) {
    window->StartMotion();
    window->ShowConstantsDialog();
    Type(29, "20");
    Type(30, "3");
    Click(IDOK);
    EXPECT_EQ(window->timerInterval, 20u);
    EXPECT_EQ(window->dlgTimerInterval, 20);
    EXPECT_EQ(window->loopsPerTick, 3);
    EXPECT_EQ(window->timerRunning, 1);
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(window->massCount, 336); // "Mcnt" is not read in view mode
}

TEST_F(ConstantsDialogTest, McntAbove1440IsRefusedAnd1440Builds) {
    window->NewGravity();
    MassList* list = window->massList;
    for (const char* text : {"1441", "-1", "99999999999"}) {
        Type(31, text);
        Click(IDOK);
        EXPECT_EQ(ItemText(Dlg(), 31), "336") << text;
        EXPECT_EQ(window->massList, list);
        EXPECT_TRUE(IsWindowVisible(Dlg()));
    }
    Type(31, "1440");
    ModalScript::Start(window->hWnd, {[](HWND d) { TestClickDlgItem(d, IDC_MASSER_FINISH); }});
    Click(IDOK);
    EXPECT_FALSE(ModalScript::ForcedFinish());
    EXPECT_EQ(window->massCount, 1440);
    EXPECT_EQ(Bodies().size(), 1440u);
    EXPECT_EQ(ItemText(Dlg(), 31), "1440");
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_FALSE(IsWindowEnabled(Dlg()));
    EXPECT_EQ(window->timerRunning, 0);
}

TEST_F(ConstantsDialogTest, ResolutionSetsCvAtOnceWhileRunning) {
    window->StartMotion();
    window->ShowConstantsDialog();
    struct Case {
        int id;
        double cv;
    } cases[] = {{25, 10000.0}, {26, 1000.0}, {41, 100.0}};
    for (const Case& c : cases) {
        Click(c.id);
        EXPECT_EQ(cv, c.cv);
        for (int other : {25, 26, 41})
            EXPECT_EQ(Checked(other), other == c.id) << other;
    }
    EXPECT_EQ(window->timerRunning, 1);
}

TEST_F(ConstantsDialogTest, HideAndEscapeLeaveWithoutConfirming) {
    window->ShowConstantsDialog();
    Type(30, "9");
    Click(24);
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(window->loopsPerTick, 1);
    window->ShowConstantsDialog();
    TestKeyPress(Dlg(), VK_ESCAPE);
    TestRunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(window->loopsPerTick, 1);
}

} // namespace
