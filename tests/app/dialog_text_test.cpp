// Where the two dialogs keep their texts in the main window's dlgText: the last accepted
// text of each control and the scratch its text is read back into.
#include <gtest/gtest.h>

#include "app/gravity_window.h"
#include "tests/app/app_window_fixture.h"

namespace {

class DialogTextTest : public AppWindowTest {};

TEST_F(DialogTextTest, EachControlHasTheEntriesOfTheLayout) {
    constexpr int NONE = 31; // the spare entry, no control's own
    struct Case {
        int control, accepted, readBack;
    } cases[] = {
        {IDC_CONST_G, 0, 16},         {IDC_CONST_SECONDS, 1, 17}, {IDC_CONST_METERS, 2, 18},
        {IDC_CONST_KG, 3, 19},        {IDC_CONST_PERIOD, 4, 20},  {IDC_CONST_LOOPS, 5, 21},
        {IDC_CONST_MCNT, 6, 22},      {IDC_MASSER_MASS, 7, 23},   {IDC_MASSER_X, 8, 24},
        {IDC_MASSER_Y, 9, 25},        {IDC_MASSER_Z, 10, 26},     {IDC_MASSER_VX, 11, 27},
        {IDC_MASSER_VY, 12, 28},      {IDC_MASSER_VZ, 13, 29},    {IDC_MASSER_RADIUS, 14, 30},
        {IDC_MASSER_UNITS, 15, NONE}, {IDC_MASSER_ID, 16, NONE},  {IDC_CONST_HIDE, NONE, NONE},
        {IDOK, NONE, NONE},           {-1, NONE, NONE},           {100000, NONE, NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(&AcceptedText(window->dlgText, c.control), &window->dlgText[c.accepted])
            << c.control;
        EXPECT_EQ(&ReadBackText(window->dlgText, c.control), &window->dlgText[c.readBack])
            << c.control;
    }
}

// The start-up texts of the constants dialog are where its initialisation reads them.
TEST_F(DialogTextTest, StartUpTextsAreTheConstantsDialogsEdits) {
    const int edits[] = {IDC_CONST_G,      IDC_CONST_SECONDS, IDC_CONST_METERS, IDC_CONST_KG,
                         IDC_CONST_PERIOD, IDC_CONST_LOOPS,   IDC_CONST_MCNT};
    for (int id : edits) {
        char shown[DLG_TEXT_BYTES] = {};
        GetDlgItemTextA(window->hConstDlg, id, shown, sizeof shown);
        EXPECT_STREQ(shown, AcceptedText(window->dlgText, id)) << id;
    }
    EXPECT_STREQ(AcceptedText(window->dlgText, IDC_CONST_SECONDS), "8.640e+04");
    EXPECT_STREQ(AcceptedText(window->dlgText, IDC_CONST_MCNT), "336");
}

} // namespace
