// Template dialogs: initialisation, notifications, Enter and Escape, radio groups, texts, units.
#include <string>

#include "platform_fixture.h"

namespace {

class DialogTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DialogTemplateData d;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        d.x = 20;
        d.y = 50;
        d.cx = 80;
        d.cy = 212;
        d.caption = "CONSTANTS";
        d.controls = {
            {"STATIC", -1, "G [UGC]", SS_LEFT, 10, 0, 36, 10},
            {"EDIT", 16, "8.900E-7", ES_LEFT, 10, 9, 45, 10},
            {"EDIT", 17, "3.156E11", ES_LEFT, 10, 30, 45, 10},
            {"EDIT", 48, "Satellite Units", ES_READONLY, 10, 42, 60, 10},
            {"BUTTON", 27, "system", BS_GROUPBOX, 13, 44, 55, 49},
            {"BUTTON", 20, "stellar", BS_AUTORADIOBUTTON, 22, 50, 33, 12},
            {"BUTTON", 21, "planetary", BS_AUTORADIOBUTTON, 22, 60, 45, 12},
            {"BUTTON", 22, "satellite", BS_AUTORADIOBUTTON, 22, 70, 35, 12},
            {"BUTTON", 23, "user", BS_AUTORADIOBUTTON, 22, 80, 35, 12},
            {"BUTTON", 28, "resolution", BS_GROUPBOX, 13, 93, 55, 40},
            {"BUTTON", 25, "10e4P/U", BS_AUTORADIOBUTTON, 22, 100, 43, 12},
            {"BUTTON", 26, "1000P/U", BS_AUTORADIOBUTTON, 22, 110, 40, 12},
            {"BUTTON", 41, "100P/U", BS_AUTORADIOBUTTON, 22, 120, 40, 12},
            {"BUTTON", 1, "&OK", BS_DEFPUSHBUTTON, 10, 194, 18, 14},
            {"BUTTON", 24, "Hide", BS_PUSHBUTTON, 35, 194, 22, 14},
        };
        RegisterDialogResource(ResourceKey::Number(104), d);
        owner = MakeWindow();
    }

    HWND Open(LPARAM param = 0) {
        HWND dialog =
            CreateDialogParamA(nullptr, MAKEINTRESOURCEA(104), owner, RecordingDlgProc, param);
        if (dialog)
            ShowWindow(dialog, SW_SHOW);
        return dialog;
    }

    // The (id, notification) pairs of the WM_COMMANDs the dialog got.
    static std::vector<std::pair<int, int>> Commands() {
        std::vector<std::pair<int, int>> out;
        for (const Seen& s : Of(WM_COMMAND))
            out.emplace_back(LOWORD(s.wParam), HIWORD(s.wParam));
        return out;
    }
    static bool Got(int id, int code) {
        for (auto c : Commands())
            if (c == std::make_pair(id, code))
                return true;
        return false;
    }

    HWND owner = nullptr;
};

TEST_F(DialogTest, HidingADialogThatHasTheKeyboardGivesItBackToItsOwner) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetFocus(dialog);
    TestRunUntilIdle();
    ASSERT_EQ(GetParent(GetFocus()), dialog); // one of its edits has the keyboard
    ShowWindow(dialog, SW_HIDE);
    TestRunUntilIdle();
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(DialogTest, InitialisationIsSentBeforeTheDialogShows) {
    bool visibleDuringInit = true;
    LPARAM paramSeen = 0;
    Hook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM l, LRESULT*) {
        if (msg == WM_INITDIALOG) {
            visibleDuringInit = IsWindowVisible(hwnd);
            paramSeen = l;
            SetDlgItemTextA(hwnd, 16, "1.000e-05"); // a change reported during initialisation too
        }
        return false;
    };
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(104), owner, RecordingDlgProc, 99);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(visibleDuringInit);
    EXPECT_EQ(paramSeen, 99);
    EXPECT_FALSE(IsWindowVisible(dialog)); // the template has no WS_VISIBLE
    EXPECT_EQ(SeenMessages().back().msg, static_cast<UINT>(WM_COMMAND));
    EXPECT_TRUE(Got(16, EN_CHANGE));
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(999), owner, RecordingDlgProc, 0),
              nullptr);
}

TEST_F(DialogTest, ProgramSetTextReportsAChangeBeforeReturning) {
    HWND dialog = Open();
    SeenMessages().clear();
    ASSERT_TRUE(SetDlgItemTextA(dialog, 16, "6.674e-11"));
    ASSERT_EQ(Commands(), (std::vector<std::pair<int, int>>{{16, EN_CHANGE}}));
    EXPECT_EQ(reinterpret_cast<HWND>(Of(WM_COMMAND)[0].lParam), GetDlgItem(dialog, 16));
    char text[19];
    EXPECT_EQ(GetDlgItemTextA(dialog, 16, text, sizeof text), 9u);
    EXPECT_STREQ(text, "6.674e-11");
    EXPECT_FALSE(SetDlgItemTextA(dialog, 99, "x")); // no such control
}

TEST_F(DialogTest, ReadingTextCopiesAtMostSizeMinusOne) {
    HWND dialog = Open();
    SetDlgItemTextA(dialog, 17, "123456789012345678901234");
    struct Case {
        int size;
        const char* expected;
    };
    const Case cases[] = {{19, "123456789012345678"}, {2, "1"}, {1, ""}};
    for (const Case& c : cases) {
        char buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(GetDlgItemTextA(dialog, 17, buffer, c.size), std::string(c.expected).size())
            << c.size;
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[c.size], 'x'); // nothing written past the buffer
    }
    char untouched[4] = "abc";
    EXPECT_EQ(GetDlgItemTextA(dialog, 17, untouched, 0), 0u);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(DialogTest, TypingReportsChangesAndLeavingReportsFocusLoss) {
    HWND dialog = Open();
    RunLoop(owner, nullptr);
    ASSERT_TRUE(TestFocusDlgItem(dialog, 16));
    ASSERT_TRUE(TestTypeDlgItemText(dialog, 16, "0.25"));
    ASSERT_TRUE(TestFocusDlgItem(dialog, 17));
    RunLoop(owner, nullptr);
    EXPECT_TRUE(Got(16, EN_CHANGE));
    EXPECT_TRUE(Got(16, EN_KILLFOCUS));
    EXPECT_FALSE(Got(17, EN_KILLFOCUS));
    char text[19];
    GetDlgItemTextA(dialog, 16, text, sizeof text);
    EXPECT_STREQ(text, "0.25");
    EXPECT_FALSE(TestTypeDlgItemText(dialog, 48, "typed")); // read-only
}

TEST_F(DialogTest, EnterChoosesTheDefaultButtonAndEscapeTheCancelId) {
    HWND dialog = Open();
    RunLoop(owner, nullptr);
    TestFocusDlgItem(dialog, 16);
    TestKeyPress(dialog, VK_RETURN);
    RunLoop(owner, nullptr);
    EXPECT_TRUE(Got(IDOK, BN_CLICKED));
    TestKeyPress(dialog, VK_ESCAPE);
    RunLoop(owner, nullptr);
    EXPECT_TRUE(Got(IDCANCEL, BN_CLICKED));
    EXPECT_TRUE(IsWindowVisible(dialog)); // only the procedure ends a dialog
}

TEST_F(DialogTest, DialogRoutingTakesOnlyTheDialogsOwnMessages) {
    HWND dialog = Open();
    RunLoop(owner, nullptr);
    SeenMessages().clear();
    PostMessageA(dialog, WM_USER, 1, 0);
    PostMessageA(owner, WM_USER, 2, 0);
    MSG msg;
    std::vector<int> routed;
    while (PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
        if (IsDialogMessageA(dialog, &msg))
            routed.push_back(static_cast<int>(msg.wParam));
    }
    EXPECT_EQ(routed, (std::vector<int>{1}));
    ASSERT_EQ(Of(WM_USER).size(), 1u); // routing also delivered it to the dialog
    EXPECT_EQ(Of(WM_USER)[0].hwnd, dialog);
}

TEST_F(DialogTest, RadioButtonsAreExclusiveWithinTheirOwnGroup) {
    HWND dialog = Open();
    ASSERT_TRUE(CheckRadioButton(dialog, 20, 23, 21));
    ASSERT_TRUE(CheckRadioButton(dialog, 25, 41, 41));
    TestClickDlgItem(dialog, 22);
    TestClickDlgItem(dialog, 22); // a second click leaves it chosen
    RunLoop(owner, nullptr);
    struct Case {
        int id;
        UINT checked;
    };
    const Case cases[] = {{20, BST_UNCHECKED}, {21, BST_UNCHECKED}, {22, BST_CHECKED},
                          {23, BST_UNCHECKED}, {25, BST_UNCHECKED}, {26, BST_UNCHECKED},
                          {41, BST_CHECKED},   {16, BST_UNCHECKED}};
    for (const Case& c : cases)
        EXPECT_EQ(IsDlgButtonChecked(dialog, c.id), c.checked) << c.id;
    EXPECT_TRUE(Got(22, BN_CLICKED));
    // The program's own check sends no notification.
    EXPECT_FALSE(Got(21, BN_CLICKED));
}

TEST_F(DialogTest, DisabledControlsAreReportedAndRefuseClicks) {
    HWND dialog = Open();
    HWND edit = GetDlgItem(dialog, 16);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetDlgCtrlID(edit), 16);
    EXPECT_FALSE(EnableWindow(edit, FALSE));
    EXPECT_FALSE(IsWindowEnabled(edit));
    EnableWindow(GetDlgItem(dialog, 20), FALSE);
    EXPECT_FALSE(TestClickDlgItem(dialog, 20));
    // Disabling the whole dialog keeps each control's own flag.
    EnableWindow(dialog, FALSE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 17)));
    EXPECT_FALSE(IsWindowEnabled(dialog));
}

TEST_F(DialogTest, PositionsAndSizesAreInDialogUnitsOfTheFont) {
    HWND dialog = Open();
    RECT label, edit;
    ASSERT_TRUE(TestDlgItemRect(dialog, -1, &label));
    ASSERT_TRUE(TestDlgItemRect(dialog, 16, &edit));
    int width = edit.right - edit.left;  // 45 units
    int height = edit.bottom - edit.top; // 10 units
    EXPECT_EQ(label.left, edit.left);    // both at x = 10 units
    // An 8-point sans: a few pixels per 4 horizontal units, about a line per 8 vertical units.
    EXPECT_GE(width, 45 * 5 / 4);
    EXPECT_LE(width, 45 * 8 / 4);
    EXPECT_GE(height, 10 * 11 / 8);
    EXPECT_LE(height, 10 * 17 / 8);
    EXPECT_NEAR(edit.top * 10.0 / 9.0, static_cast<double>(height), 2.0); // y = 9 units
}

TEST_F(DialogTest, ModalRunEndsWithEndDialogsResult) {
    struct Case {
        int key;
        INT_PTR result;
    };
    for (Case c : {Case{VK_RETURN, 1}, Case{VK_ESCAPE, 2}}) {
        static int keyToPress = 0;
        keyToPress = c.key;
        Hook() = [](HWND hwnd, UINT msg, WPARAM w, LPARAM, LRESULT* r) {
            if (msg == WM_INITDIALOG) {
                TestKeyPress(hwnd, keyToPress); // queued: arrives inside the modal loop
                return false;
            }
            if (msg == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
                EndDialog(hwnd, LOWORD(w));
                *r = TRUE;
                return true;
            }
            return false;
        };
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(104), owner, RecordingDlgProc, 0),
                  c.result)
            << c.key;
    }
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(12345), owner, RecordingDlgProc, 0), -1);
}

TEST_F(DialogTest, DestroyingTheDialogFromItsOwnNotificationIsSafe) {
    HWND dialog = Open();
    Hook() = [](HWND hwnd, UINT msg, WPARAM w, LPARAM, LRESULT*) {
        if (msg == WM_COMMAND && HIWORD(w) == EN_CHANGE)
            DestroyWindow(hwnd);
        return false;
    };
    EXPECT_TRUE(SetDlgItemTextA(dialog, 16, "gone"));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(SetDlgItemTextA(dialog, 16, "again"));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 20), BST_UNCHECKED);
    RunLoop(owner, nullptr);
}

TEST_F(DialogTest, AProcedureAnsweringEveryChangeWithAChangeDoesNotRecurseForever) {
    HWND dialog = Open();
    static int changes = 0;
    changes = 0;
    Hook() = [](HWND hwnd, UINT msg, WPARAM w, LPARAM, LRESULT*) {
        if (msg == WM_COMMAND && HIWORD(w) == EN_CHANGE) {
            ++changes;
            SetDlgItemTextA(hwnd, 16, "again");
        }
        return false;
    };
    SetDlgItemTextA(dialog, 16, "start");
    EXPECT_GT(changes, 1);
    EXPECT_LT(changes, 20);
}

} // namespace
