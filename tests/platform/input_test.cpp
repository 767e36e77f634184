// Keys, menus and accelerators: virtual-key codes, Shift/Ctrl state, menu items and
// accelerators turning into WM_COMMAND.
#include <functional>

#include "platform_fixture.h"

namespace {

using InputTest = PlatformTest;

TEST_F(InputTest, KeysArriveAsTheirVirtualKeyCodes) {
    HWND hwnd = MakeWindow();
    const int keys[] = {VK_LEFT,  VK_UP,     VK_RIGHT, VK_DOWN, VK_F1,    VK_F5,
                        VK_F6,    VK_F7,     VK_F8,    VK_HOME, VK_PRIOR, VK_NEXT,
                        VK_SPACE, VK_RETURN, VK_PAUSE, 'N',     'Q'};
    const int expected[] = {37, 38, 39, 40, 112, 116, 117, 118, 119,
                            36, 33, 34, 32, 13,  19,  78,  81};
    for (int vk : keys)
        TestKeyPress(hwnd, vk);
    RunLoop(hwnd, nullptr);
    auto downs = Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), std::size(expected));
    for (size_t i = 0; i < downs.size(); ++i)
        EXPECT_EQ(static_cast<int>(downs[i].wParam), expected[i]) << i;
    EXPECT_EQ(Of(WM_KEYUP).size(), std::size(expected));
}

TEST_F(InputTest, KeysReleasedUnderAMessageBoxAreNotLeftHeld) {
    HWND hwnd = MakeWindow();
    bool boxShown = false, leftSeen = false, shiftAfter = true, f1After = true;
    Hook() = [&](HWND h, UINT msg, WPARAM w, LPARAM, LRESULT*) {
        if (msg == WM_KEYDOWN && w == VK_F1 && !boxShown) {
            boxShown = true;
            MessageBoxA(h, "held keys", "InputTest", MB_OK); // answered at once by the test seam
        }
        if (msg == WM_KEYDOWN && w == VK_LEFT) {
            leftSeen = true;
            shiftAfter = GetKeyState(VK_SHIFT) < 0;
            f1After = GetKeyState(VK_F1) < 0;
        }
        return false;
    };
    // Shift+F1 goes down and its releases never arrive (they fell on the blocked window).
    TestKeyDown(hwnd, VK_F1, TEST_SHIFT);
    RunLoop(hwnd, nullptr);
    ASSERT_TRUE(boxShown);
    TestKeyPress(hwnd, VK_LEFT);
    RunLoop(hwnd, nullptr);
    ASSERT_TRUE(leftSeen);
    EXPECT_FALSE(shiftAfter);
    EXPECT_FALSE(f1After);
}

TEST_F(InputTest, KeyStateIsTheStateWhenTheKeyWasPressed) {
    HWND hwnd = MakeWindow();
    struct Seen {
        int vk;
        bool ctrl, shift;
    };
    std::vector<Seen> seen;
    Hook() = [&](HWND, UINT msg, WPARAM w, LPARAM, LRESULT*) {
        if (msg == WM_KEYDOWN && w != VK_SHIFT && w != VK_CONTROL)
            seen.push_back(
                {static_cast<int>(w), GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0});
        return false;
    };
    // All three presses are queued before the first is handled: each still sees its own state.
    TestKeyPress(hwnd, 'N', TEST_CTRL);
    TestKeyPress(hwnd, VK_F1, TEST_SHIFT);
    TestKeyPress(hwnd, VK_LEFT);
    RunLoop(hwnd, nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].vk == 'N' && seen[0].ctrl && !seen[0].shift);
    EXPECT_TRUE(seen[1].vk == VK_F1 && !seen[1].ctrl && seen[1].shift);
    EXPECT_TRUE(seen[2].vk == VK_LEFT && !seen[2].ctrl && !seen[2].shift);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

class MenuTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        MenuData menu;
        menu.items = {
            MenuItemData::Popup("&File",
                                {MenuItemData::Popup("&Build New System",
                                                     {MenuItemData::Item("&New\bCtrl+n", 416)}),
                                 MenuItemData::Item("&Pause", 426), MenuItemData::Separator(),
                                 MenuItemData::Item("E&xit", 755)}),
            MenuItemData::Popup("&Help", {MenuItemData::Item("&About\bShift+F1", 754)}),
        };
        RegisterMenuResource(ResourceKey::Number(100), menu);
        AccelData accel;
        accel.entries = {{FVIRTKEY, VK_PAUSE, 426}, {FVIRTKEY | FCONTROL, 'Q', 755}};
        RegisterAcceleratorResource(ResourceKey::Number(101), accel);
        hwnd = MakeWindow(LoadMenuA(nullptr, MAKEINTRESOURCEA(100)));
    }
    std::vector<WPARAM> CommandWords() {
        std::vector<WPARAM> out;
        for (const Seen& s : Of(WM_COMMAND))
            out.push_back(s.wParam);
        return out;
    }
    HWND hwnd = nullptr;
};

TEST_F(MenuTest, TheBarShowsPopupsSeparatorsAndRightAlignedHints) {
    EXPECT_EQ(
        TestMenuLines(hwnd),
        (std::vector<std::string>{"&File", "  &Build New System", "    &New [Ctrl+n]", "  &Pause",
                                  "  ---", "  E&xit", "&Help", "  &About [Shift+F1]"}));
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(555)), nullptr);
}

TEST_F(MenuTest, ChoosingAnItemPostsItsCommand) {
    ASSERT_TRUE(TestChooseMenuItem(hwnd, 416));
    EXPECT_TRUE(Of(WM_COMMAND).empty()); // posted, not sent
    RunLoop(hwnd, nullptr);
    EXPECT_EQ(CommandWords(), (std::vector<WPARAM>{416}));
    EXPECT_FALSE(TestChooseMenuItem(hwnd, 9999));
}

TEST_F(MenuTest, CheckMarksChangeOnlyThroughCheckMenuItem) {
    HMENU menu = GetMenu(hwnd);
    EXPECT_EQ(TestMenuItemChecked(hwnd, 426), 0);
    EXPECT_EQ(CheckMenuItem(menu, 426, MF_BYCOMMAND | MF_CHECKED), DWORD{MF_UNCHECKED});
    EXPECT_EQ(TestMenuItemChecked(hwnd, 426), 1);
    EXPECT_EQ(TestMenuItemChecked(hwnd, 416), 0); // in a nested popup, never checked
    // Choosing a checked item posts its command and leaves the mark to the program.
    ASSERT_TRUE(TestChooseMenuItem(hwnd, 426));
    RunLoop(hwnd, nullptr);
    EXPECT_EQ(CommandWords(), (std::vector<WPARAM>{426}));
    EXPECT_EQ(TestMenuItemChecked(hwnd, 426), 1);
    EXPECT_EQ(CheckMenuItem(menu, 426, MF_BYCOMMAND | MF_UNCHECKED), DWORD{MF_CHECKED});
    EXPECT_EQ(TestMenuItemChecked(hwnd, 426), 0);
    ASSERT_TRUE(TestChooseMenuItem(hwnd, 426));
    RunLoop(hwnd, nullptr);
    EXPECT_EQ(TestMenuItemChecked(hwnd, 426), 0);
    // The mark is kept by the menu: a bar built again from it shows it.
    CheckMenuItem(menu, 416, MF_CHECKED);
    SetMenu(hwnd, nullptr);
    EXPECT_EQ(TestMenuItemChecked(hwnd, 416), -1);
    SetMenu(hwnd, menu);
    EXPECT_EQ(TestMenuItemChecked(hwnd, 416), 1);
    // No such item, a popup's title, a dead menu.
    EXPECT_EQ(CheckMenuItem(menu, 9999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(CheckMenuItem(nullptr, 426, MF_CHECKED), static_cast<DWORD>(-1));
}

TEST_F(MenuTest, AnItemsTextChangesThroughModifyMenuAndItKeepsItsCommand) {
    HMENU menu = GetMenu(hwnd);
    ASSERT_TRUE(ModifyMenuA(menu, 426, MF_BYCOMMAND | MF_STRING, 426, "Stop &Now\bPause"));
    EXPECT_EQ(TestMenuLines(hwnd)[3], "  Stop &Now [Pause]");
    ASSERT_TRUE(TestChooseMenuItem(hwnd, 426));
    RunLoop(hwnd, nullptr);
    EXPECT_EQ(CommandWords(), (std::vector<WPARAM>{426}));
    // In a nested popup too; an unknown command, a new command or a position is refused.
    EXPECT_TRUE(ModifyMenuA(menu, 416, MF_BYCOMMAND | MF_STRING, 416, "&Fresh"));
    EXPECT_EQ(TestMenuLines(hwnd)[2], "    &Fresh");
    EXPECT_FALSE(ModifyMenuA(menu, 9999, MF_BYCOMMAND | MF_STRING, 9999, "x"));
    EXPECT_FALSE(ModifyMenuA(menu, 426, MF_BYCOMMAND | MF_STRING, 427, "x"));
    EXPECT_FALSE(ModifyMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 0, "x"));
    EXPECT_FALSE(ModifyMenuA(menu, 426, MF_BYCOMMAND | MF_STRING, 426, nullptr));
    EXPECT_EQ(TestMenuLines(hwnd)[3], "  Stop &Now [Pause]");
}

TEST_F(MenuTest, AcceleratorsTurnMatchingKeysIntoCommandsWithHighWordOne) {
    HACCEL accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(101));
    ASSERT_NE(accel, nullptr);
    TestKeyPress(hwnd, VK_PAUSE);
    TestKeyPress(hwnd, 'Q');            // no Ctrl: an ordinary key
    TestKeyPress(hwnd, 'Q', TEST_CTRL); // Ctrl+Q
    RunLoop(hwnd, accel);
    EXPECT_EQ(CommandWords(), (std::vector<WPARAM>{MAKEWPARAM(426, 1), MAKEWPARAM(755, 1)}));
    std::vector<WPARAM> keys;
    for (const Seen& s : Of(WM_KEYDOWN))
        if (s.wParam != VK_CONTROL)
            keys.push_back(s.wParam);
    EXPECT_EQ(keys, (std::vector<WPARAM>{'Q'})); // translated keys are not dispatched
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7)), nullptr);
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    MSG msg{hwnd, WM_KEYDOWN, VK_PAUSE, 0, 0, {0, 0}};
    EXPECT_EQ(TranslateAcceleratorA(hwnd, accel, &msg), 0); // a destroyed table is refused
}

TEST_F(MenuTest, AnOpenMenuTakesTheKeysAndReportsIdleToItsWindow) {
    RunLoop(hwnd, nullptr);
    ASSERT_TRUE(TestOpenMenu(hwnd, 0));
    // The program's loop waits for a tick; while it waits, the open menu reports idle.
    SetTimer(hwnd, 9, 30, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER)
        DispatchMessageA(&msg);
    KillTimer(hwnd, 9);
    auto idle = Of(WM_ENTERIDLE);
    ASSERT_FALSE(idle.empty());
    EXPECT_EQ(idle[0].wParam, static_cast<WPARAM>(MSGF_MENU));
    // A key held down inside the menu is seen by the idle handler.
    bool f1Down = false;
    Hook() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_ENTERIDLE)
            f1Down |= GetKeyState(VK_F1) < 0;
        return false;
    };
    TestKeyDown(hwnd, VK_F1);
    SetTimer(hwnd, 9, 30, nullptr);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER)
        DispatchMessageA(&msg);
    KillTimer(hwnd, 9);
    EXPECT_TRUE(f1Down);
    TestKeyUp(hwnd, VK_F1);
    // A key-down posted to the window while its menu is open goes to the menu, as in a menu's
    // own loop: Escape closes it, and the window sees no key.
    PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    TestRunUntil([] { return !TestMenuOpen(); }, 1000);
    EXPECT_FALSE(TestMenuOpen());
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
}

// Escape that closes a drop-down of the bar gives the keyboard back to the client area, however
// the drop-down was opened: Space, Enter and the accelerators reach the window at once, and
// Enter does not open the drop-down again.
TEST_F(MenuTest, EscapeFromADropDownGivesTheKeyboardBackToTheWindow) {
    HACCEL accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(101));
    ASSERT_NE(accel, nullptr);
    struct Case {
        const char* name;
        std::function<bool()> open;
    };
    const Case cases[] = {
        {"Alt+F",
         [&] {
             TestDesktopKeyPress(hwnd, 'F', TEST_ALT);
             return TestMenuOpen();
         }},
        {"Alt+H",
         [&] {
             TestDesktopKeyPress(hwnd, 'H', TEST_ALT);
             return TestMenuOpen();
         }},
        {"a click on File", [&] { return TestOpenMenu(hwnd, 0); }},
    };
    for (const Case& c : cases) {
        SeenMessages().clear();
        SetFocus(hwnd);
        RunLoop(hwnd, accel);
        ASSERT_TRUE(TestClientHasFocus(hwnd)) << c.name;
        ASSERT_TRUE(c.open()) << c.name;
        TestRunUntilIdle(); // the drop-down takes the keyboard
        ASSERT_TRUE(TestMenuOpen()) << c.name;
        TestDesktopKeyPress(hwnd, VK_ESCAPE);
        ASSERT_TRUE(TestRunUntil([] { return !TestMenuOpen(); }, 1000)) << c.name;
        RunLoop(hwnd, accel);
        EXPECT_TRUE(TestClientHasFocus(hwnd)) << c.name;
        SeenMessages().clear();
        TestKeyPress(hwnd, VK_RETURN);
        TestKeyPress(hwnd, VK_SPACE);
        TestKeyPress(hwnd, 'Q', TEST_CTRL);
        RunLoop(hwnd, accel);
        EXPECT_FALSE(TestMenuOpen()) << c.name;
        std::vector<WPARAM> keys;
        for (const Seen& s : Of(WM_KEYDOWN))
            if (s.wParam != VK_CONTROL)
                keys.push_back(s.wParam);
        EXPECT_EQ(keys, (std::vector<WPARAM>{VK_RETURN, VK_SPACE})) << c.name;
        EXPECT_EQ(CommandWords(), (std::vector<WPARAM>{MAKEWPARAM(755, 1)})) << c.name;
    }
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
}

// Escape in a nested drop-down closes only that one: its parent stays open with the keyboard.
TEST_F(MenuTest, EscapeFromANestedDropDownLeavesItsParentOpen) {
    RunLoop(hwnd, nullptr);
    TestDesktopKeyPress(hwnd, 'F', TEST_ALT);
    TestRunUntilIdle();
    ASSERT_TRUE(TestMenuOpen());
    TestDesktopKeyPress(hwnd, 'B'); // the mnemonic of "Build New System"
    ASSERT_TRUE(TestRunUntil([] { return TestOpenMenuDepth() == 2; }, 1000));
    TestRunUntilIdle();
    TestDesktopKeyPress(hwnd, VK_ESCAPE);
    ASSERT_TRUE(TestRunUntil([] { return TestOpenMenuDepth() == 1; }, 1000));
    TestRunUntilIdle();
    EXPECT_EQ(TestOpenMenuDepth(), 1);
    EXPECT_FALSE(TestClientHasFocus(hwnd));
    TestDesktopKeyPress(hwnd, VK_ESCAPE);
    ASSERT_TRUE(TestRunUntil([] { return !TestMenuOpen(); }, 1000));
    RunLoop(hwnd, nullptr);
    EXPECT_TRUE(TestClientHasFocus(hwnd));
}

} // namespace
