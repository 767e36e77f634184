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

TEST(ConstantsDialogScreen, GBoundsAndNonFiniteValues) {
    const ScreenCase cases[] = {
        {IDC_CONST_G, FieldEvent::LostFocus, "0.25", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "0.2", true, "2.000e-01"},
        {IDC_CONST_G, FieldEvent::LostFocus, "1e-5", true, "1.000e-05"},
        {IDC_CONST_G, FieldEvent::LostFocus, "1e-22", true, "1.000e-22"},
        {IDC_CONST_G, FieldEvent::LostFocus, "1e-23", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "nan", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "-nan", false, ""},
        {IDC_CONST_G, FieldEvent::LostFocus, "inf", false, ""},
        {IDC_CONST_G, FieldEvent::Confirmed, "0.2", true, "2.000e-01"},
        {IDC_CONST_G, FieldEvent::Confirmed, "1e-5", true, "1.000e-05"},
        // Beyond 0.2 the attractions of heavy bodies overflow: refused at OK too.
        {IDC_CONST_G, FieldEvent::Confirmed, "5", false, ""},
        {IDC_CONST_G, FieldEvent::Confirmed, "1.7e308", false, ""},
        {IDC_CONST_G, FieldEvent::Confirmed, "1e300", false, ""},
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
        ExpectScreens(c, ConstantsDialog::Screen(c.id, c.event, c.text));
}

TEST(ConstantsDialogScreen, IntegerFieldsRefuseOutOfRangeWithoutWrapping) {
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
        ExpectScreens(c, ConstantsDialog::Screen(c.id, c.event, c.text));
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

    RunCommand(*window, CMD_SHOW_CONSTANTS); // view mode: OK builds nothing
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

    RunCommand(*window, CMD_SHOW_CONSTANTS);
    Click(IDOK);
    EXPECT_DOUBLE_EQ(cnv, 0.001);
    EXPECT_DOUBLE_EQ(cnvs, 0.001);
    EXPECT_DOUBLE_EQ(cnvmass, 1.0);
}

// A G typed and confirmed with Enter, without leaving the field, has the same upper bound:
// 1.7e308 would make the first pass infinite; OK restores the field, builds nothing.
TEST_F(ConstantsDialogTest, OkRefusesAGBeyondItsBoundAsLeavingTheFieldDoes) {
    window->NewGravity();
    Click(23);
    MassList* list = window->massList;
    for (const char* text : {"1.7e308", "1e300", "0.25"}) {
        TestFocusDlgItem(Dlg(), 16);
        Type(16, text);
        Click(IDOK);
        EXPECT_EQ(ItemText(Dlg(), 16), "6.674e-11") << text;
        EXPECT_EQ(G, 6.67384e-11) << text;
        EXPECT_TRUE(IsWindowVisible(Dlg())) << text;
        EXPECT_EQ(window->massList, list) << text;
    }
}

// "satellite" and "planetary" take their rows like "stellar": G, the unit system and the
// proposed kind at once, the per-unit values shown at once and in force only after OK.
// Each starts from another option, so that every value shown has to change.
TEST_F(ConstantsDialogTest, SatelliteAndPlanetaryTakeTheirRowsAtOnceAndTheConversionsAtOk) {
    struct Case {
        int from;   // option chosen first: "user" or "stellar"
        int option; // "satellite" (22) or "planetary" (21)
        double g;
        int sysUnits;
        int massClass;
        const char* texts[4]; // edits 16 to 19
        double cnv, cnvs, cnvmass;
    };
    const Case cases[] = {
        {23,
         22,
         6.77589e-8,
         UNITS_LUNAR,
         2,
         {"6.776e-08", "8.640e+02", "3.844e+08", "7.349e+22"},
         3.844e5,
         3.844e5 / 864,
         7.349e22},
        {20,
         21,
         8.88712e-10,
         UNITS_PLANETARY,
         1,
         {"8.887e-10", "8.640e+04", "1.496e+11", "5.976e+24"},
         1.496e8,
         1.496e8 / 86400,
         5.976e24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option);
        window->NewGravity();
        Click(c.from);
        ASSERT_TRUE(Checked(c.from));
        RunCommand(*window, CMD_SHOW_CONSTANTS); // confirm the first choice, so cnv moves away too
        Click(IDOK);
        const double cnvBefore = cnv, cnvsBefore = cnvs, cnvmassBefore = cnvmass;
        ASSERT_NE(cnvBefore, c.cnv);

        window->NewGravity();
        Click(c.option);
        EXPECT_EQ(G, c.g);
        EXPECT_EQ(G, c.option == 22 ? GL[3] : GP[0]);
        EXPECT_EQ(sysUnits, c.sysUnits);
        EXPECT_EQ(massClass, c.massClass);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(ItemText(Dlg(), 16 + k), c.texts[k]) << "edit " << 16 + k;
        for (int id : {20, 21, 22, 23})
            EXPECT_EQ(Checked(id), id == c.option) << id;
        EXPECT_TRUE(Checked(41)); // the resolution group keeps its choice
        EXPECT_FALSE(ItemEnabled(Dlg(), 16));
        EXPECT_EQ(cnv, cnvBefore);
        EXPECT_EQ(cnvs, cnvsBefore);
        EXPECT_EQ(cnvmass, cnvmassBefore);

        RunCommand(*window, CMD_SHOW_CONSTANTS);
        Click(IDOK);
        EXPECT_DOUBLE_EQ(cnv, c.cnv);
        EXPECT_DOUBLE_EQ(cnvs, c.cnvs);
        EXPECT_DOUBLE_EQ(cnvmass, c.cnvmass);
        EXPECT_EQ(G, c.g);
    }
}

TEST_F(ConstantsDialogTest, OkRefusesABadPeriodOrLoopCountAndStops) {
    const char* bad[] = {"0", "-3", "99999999999999999999999999"};
    RunCommand(*window, CMD_SHOW_CONSTANTS);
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

// Ticks of a timer set after the probe took the place of the timer procedure.
int probeTicks = 0;
void ProbeTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    ++probeTicks;
}

// The running timer keeps its period and procedure through OK; the new period waits for
// the next resume. Setting the timer hands the platform lpfnTimerProc, so with a probe in
// its place any timer set from now on ticks the probe instead of EvTimer.
TEST_F(ConstantsDialogTest, OkTakesTheTimingWithoutRestartingTheTimer) {
    RunCommand(*window, CMD_RESUME);
    probeTicks = 0;
    lpfnTimerProc = &ProbeTimerProc;
    RunCommand(*window, CMD_SHOW_CONSTANTS);
    Type(29, "20");
    Type(30, "3");
    Click(IDOK);
    EXPECT_EQ(window->timerInterval, 20u);
    EXPECT_EQ(window->dlgTimerInterval, 20);
    EXPECT_EQ(window->loopsPerTick, 3);
    EXPECT_EQ(window->timerRunning, 1);
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(window->massCount, 336); // "Mcnt" is not read in view mode

    // The timer set before OK still ticks EvTimer, three passes a tick from now on.
    const int64_t steps = window->totalSteps;
    EXPECT_TRUE(TestRunUntil(
        [&] { return window->totalSteps >= steps + 6 && !RunOf(*window).TickUnderway(); }, 3000));
    EXPECT_EQ((window->totalSteps - steps) % 3, 0);
    EXPECT_EQ(probeTicks, 0);

    // Pausing and resuming sets the timer again, and only then does the probe tick.
    RunCommand(*window, CMD_PAUSE);
    RunCommand(*window, CMD_RESUME);
    EXPECT_TRUE(TestRunUntil([&] { return probeTicks > 0; }, 3000));
    GravityWindowTesting::StopMotion(*window);
    lpfnTimerProc = &EvTimer;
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
    RunCommand(*window, CMD_RESUME);
    RunCommand(*window, CMD_SHOW_CONSTANTS);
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
    RunCommand(*window, CMD_SHOW_CONSTANTS);
    Type(30, "9");
    Click(24);
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(window->loopsPerTick, 1);
    RunCommand(*window, CMD_SHOW_CONSTANTS);
    TestKeyPress(Dlg(), VK_ESCAPE);
    TestRunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(Dlg()));
    EXPECT_EQ(window->loopsPerTick, 1);
}

} // namespace
