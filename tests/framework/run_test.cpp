// Construction, the start-up sequence of Run, the message loop's order and the exit code.
#include <cstring>
#include <string>
#include <vector>

#include "framework/jex_heap_testing.h"
#include "framework/splash_window.h"
#include "framework_fixture.h"
#include "platform/resources.h"

namespace {

// RegisterLoopResources registers a table under this id. A LoopWindow given 0 in its place runs
// with a null hAccel, so F9 then stays an ordinary key.
constexpr int TEST_ACCEL = 901;  // F9 -> command 500
constexpr int TEST_DIALOG = 902; // a hidden modeless dialog with one button
// Neither a key nor a command, so no table can claim it; it must arrive with its parameters, 11
// and 22, unchanged.
constexpr UINT PLAIN_POST = WM_USER + 5;

// A dialog procedure is a plain function with no object to write to, so its log is shared by the
// whole file. SetUp empties it before each test.
std::vector<MSG> dialogLog; // messages that reached the test dialog's procedure

// Logs only keys and commands, so the other messages a dialog gets do not disturb the count. The
// result is nonzero for WM_INITDIALOG alone, which asks for the default focus; zero leaves the
// rest to the dialog's own handling.
INT_PTR TestDialogProc(HWND dialog, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_KEYDOWN || msg == WM_COMMAND)
        dialogLog.push_back(MSG{dialog, msg, w, l, 0, {}});
    return msg == WM_INITDIALOG;
}

// Must run before a window starts, because InitSpecial creates the dialog by number.
void RegisterLoopResources() {
    AccelData accel;
    // FVIRTKEY makes the entry match the virtual-key code in WM_KEYDOWN, not a character. No
    // modifier flag is set, so it stands for F9 pressed alone.
    accel.entries = {AccelEntry{FVIRTKEY, VK_F9, 500}};
    RegisterAcceleratorResource(ResourceKey::Number(TEST_ACCEL), accel);
    DialogTemplateData dialog;
    // Without WS_VISIBLE the dialog stays hidden, yet it can still receive posted messages.
    dialog.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    dialog.cx = 80, dialog.cy = 40;
    dialog.caption = "loop test";
    dialog.controls = {{"BUTTON", IDOK, "OK", BS_DEFPUSHBUTTON, 10, 10, 40, 14}};
    RegisterDialogResource(ResourceKey::Number(TEST_DIALOG), dialog);
}

// Posts, from the last start-up hook, one message for each route through the loop and then
// the quit message; records what reaches the window.
class LoopWindow : public TestWindow {
  public:
    // The argument picks the route under test: with TEST_ACCEL the window's F9 becomes command
    // 500, with 0 it is dispatched as a key.
    explicit LoopWindow(int accelerators) : TestWindow("FrameworkLoopWindow") {
        accelId = accelerators;
    }
    // A key that an accelerator consumes leaves no WM_KEYDOWN here.
    std::vector<MSG> seen;        // messages that reached MsgProc
    // The low word holds the command id; the high word tells an accelerator (1) from a menu choice
    // (0).
    std::vector<WPARAM> commands; // MenuCommand's w
    // InitSpecial reads this while Run is starting, so a test that wants another code must set it
    // before calling Run. The default 7 can't be mistaken for the failure result -1.
    int quitCode = 7;

    // Everything is queued before the loop fetches its first message, so the order is fixed: the
    // dialog's F9, the window's F9, F2, the plain message, then quit.
    void InitSpecial() override {
        HWND dialog =
            CreateDialogParamA(hInstance, MAKEINTRESOURCEA(TEST_DIALOG), hWnd, TestDialogProc, 0);
        // The loop has to know the dialog before it fetches the first posted key, otherwise that
        // F9 would not be offered to the dialog ahead of the accelerators.
        SetModelessDlg(dialog);
        PostMessageA(dialog, WM_KEYDOWN, VK_F9, 0); // the dialog's: routed there first
        PostMessageA(hWnd, WM_KEYDOWN, VK_F9, 0);   // an accelerator when a table is loaded
        PostMessageA(hWnd, WM_KEYDOWN, VK_F2, 0);   // no accelerator: translated, dispatched
        PostMessageA(hWnd, PLAIN_POST, 11, 22);
        // Comes last because the loop stops at the quit message. The code travels in its wParam
        // and becomes the result of Run.
        PostQuitMessage(quitCode);
    }
    // Records first and leaves the result to the base class, so the logging does not change how
    // the window answers.
    LRESULT MsgProc(HWND window, UINT m, WPARAM w, LPARAM l) override {
        seen.push_back(MSG{window, m, w, l, 0, {}});
        return Jex_WinObject::MsgProc(window, m, w, l);
    }
    // Replaces the base handling, so a command has no effect here beyond its entry in the list.
    void MenuCommand(UINT, WPARAM w, LPARAM) override { commands.push_back(w); }

    // Start-up sends the window other messages too, so the tests compare just the key codes, in
    // order of arrival, and not the whole log.
    std::vector<WPARAM> KeysSeen() const {
        std::vector<WPARAM> keys;
        for (const MSG& m : seen)
            if (m.message == WM_KEYDOWN)
                keys.push_back(m.wParam);
        return keys;
    }
};

class FrameworkRun : public FrameworkTest {
  protected:
    // Both logs outlive a single test, and the tests expect exact counts in them.
    void SetUp() override {
        RegisterLoopResources();
        dialogLog.clear();
        TestClearMessageBoxLog();
    }
    void TearDown() override {
        // Zero disarms the failing allocation, so one left armed by a test that stopped early
        // can't hit the base teardown or the next test.
        TestFailJexAllocation(0);
        FrameworkTest::TearDown();
    }
};

// The same key is posted to two targets to show the order of the routes. Had the accelerators been
// asked first, the dialog's F9 would have become a second command and the dialog's log would be
// empty.
TEST_F(FrameworkRun, LoopRoutesDialogThenAcceleratorsThenDispatchAndReturnsTheQuitCode) {
    LoopWindow window(TEST_ACCEL);
    EXPECT_EQ(window.Run(), 7);
    // Run also leaves the quit code in errorCode.
    EXPECT_EQ(window.errorCode, 7);
    ASSERT_EQ(dialogLog.size(), 1u) << "the dialog's key went to the dialog";
    EXPECT_EQ(dialogLog[0].message, UINT{WM_KEYDOWN});
    EXPECT_EQ(dialogLog[0].wParam, WPARAM{VK_F9});
    ASSERT_EQ(window.commands.size(), 1u) << "only the window's F9 became a command";
    EXPECT_EQ(LOWORD(window.commands[0]), 500);
    EXPECT_EQ(HIWORD(window.commands[0]), 1);
    // The window's F9 was used up as command 500, so F2 is the one key left to dispatch.
    EXPECT_EQ(window.KeysSeen(), std::vector<WPARAM>{VK_F2});
    // The plain message sits somewhere among the start-up messages, so the whole log is searched
    // for it.
    bool plain = false;
    for (const MSG& m : window.seen)
        plain |= m.message == PLAIN_POST && m.wParam == 11 && m.lParam == 22;
    EXPECT_TRUE(plain);
}

TEST_F(FrameworkRun, WithoutAnAcceleratorTableEveryKeyIsDispatched) {
    LoopWindow window(0);
    window.quitCode = 0;
    EXPECT_EQ(window.Run(), 0);
    EXPECT_EQ(window.hAccel, nullptr);
    EXPECT_TRUE(window.commands.empty());
    // Both window keys arrive in the order they were posted. The dialog's F9 is absent, since it
    // went to the dialog.
    EXPECT_EQ(window.KeysSeen(), (std::vector<WPARAM>{VK_F9, VK_F2}));
}

// Allocations of the derived-class form, in order: msgText, the copies of the class name,
// command line and title, sysInfoText, then the 20 text slots.
TEST_F(FrameworkRun, FailedAllocationIsReportedAndRunReturnsMinusOneAtOnce) {
    // `nth` counts from 1. Text slot i is allocation 6 + i, so strings[0] is the 6th and
    // strings[19] is the 25th, the last one.
    struct Case {
        int nth;
        // Only the loss of msgText is reported as a warning; the other cases are errors.
        UINT icon;
        const char* buffer;
    };
    const Case cases[] = {{1, MB_ICONWARNING, "msgText"},
                          {5, MB_ICONERROR, "sysInfoText"},
                          {6, MB_ICONERROR, "strings[0]"},
                          {25, MB_ICONERROR, "strings[19]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer);
        TestClearMessageBoxLog();
        // Armed directly before the constructor, so the count starts at its first allocation, and
        // disarmed directly after it, so Run is tested with allocation working again.
        TestFailJexAllocation(c.nth);
        LoopWindow window(TEST_ACCEL);
        TestFailJexAllocation(0);
        EXPECT_EQ(window.errorCode, -1);
        const std::string name = c.buffer;
        // Each pointer must be null in its own case and set in the others. This also shows that
        // construction goes on after a failure: with msgText lost at allocation 1, strings[19] is
        // still filled by allocation 25.
        EXPECT_EQ(window.msgText == nullptr, name == "msgText");
        EXPECT_EQ(window.sysInfoText == nullptr, name == "sysInfoText");
        EXPECT_EQ(window.strings[0] == nullptr, name == "strings[0]");
        EXPECT_EQ(window.strings[19] == nullptr, name == "strings[19]");
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const MessageBoxRecord& box = TestMessageBoxLog()[0];
        // The box can have no owner, because the constructor runs before there is a window.
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, "AllocError");
        EXPECT_EQ(box.Icon(), c.icon);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; whatever follows the prefix is left open.
        EXPECT_EQ(box.text.rfind("Jex_Error 2: memory allocation failure APPLICATION WILL BE "
                                 "CLOSED!",
                                 0),
                  0u);

        // The error left by the constructor is enough to stop Run before it makes a window or
        // splash. The box count below stays at 1, so the failure is not reported twice.
        EXPECT_EQ(window.Run(), -1);
        EXPECT_EQ(window.hWnd, nullptr) << "no window";
        EXPECT_EQ(SplashWindow(), nullptr) << "no splash";
        EXPECT_EQ(window.hOpenerBitmap, nullptr);
        EXPECT_TRUE(window.seen.empty());
        EXPECT_EQ(TestMessageBoxLog().size(), 1u);
    }
}

TEST_F(FrameworkRun, WindowCreationFailureEndsRunWithMinusOne) {
    // The counters stand in for the two start-up hooks, so any call to either would show.
    struct NoClass : TestWindow {
        NoClass() : TestWindow("FrameworkNeverRegistered") {}
        ATOM InitApplication() override { return 0; } // the class never exists
        int setUps = 0;
        int specials = 0;
        void SetUpJexWindow() override { ++setUps; }
        void InitSpecial() override { ++specials; }
    } window;
    // Both hooks belong after window creation, so neither may run once creation has failed.
    EXPECT_EQ(window.Run(), -1);
    EXPECT_EQ(window.hWnd, nullptr);
    EXPECT_EQ(window.setUps, 0);
    EXPECT_EQ(window.specials, 0);
}

TEST_F(FrameworkRun, DefaultConstructorFormGivesTheDefaults) {
    Jex_WinObject window(GetModuleHandleA(nullptr), nullptr, "-x 3", SW_SHOWNORMAL);
    // The constructor publishes the object through this global pointer; the destructor test checks
    // that it is null again afterwards.
    EXPECT_EQ(ModlPtr, &window);
    EXPECT_EQ(window.errorCode, 0);
    EXPECT_STREQ(window.className, "Jex_WinObject");
    EXPECT_STREQ(window.title, "JexWinObj");
    EXPECT_STREQ(window.cmdLine, "-x 3");
    EXPECT_EQ(window.showCmd, SW_SHOWNORMAL);
    EXPECT_NE(window.hOpenerBitmap, nullptr) << "picture 199";
    EXPECT_EQ(window.statusLineOn, 1);
    EXPECT_EQ(window.toolBarOn, 1);
    EXPECT_EQ(window.menuId, 90);
    EXPECT_EQ(window.accelId, 91);
    // The same value as WS_OVERLAPPEDWINDOW.
    EXPECT_EQ(window.windowStyle, 0xCF0000u);
    EXPECT_EQ(window.windowX, CW_USEDEFAULT);
    EXPECT_EQ(window.windowHeight, CW_USEDEFAULT);
    // Gives each global its own decimal place, so one comparison covers all four: 1, 2, 3 and 4
    // make 1000 + 200 + 30 + 4.
    EXPECT_EQ(i1 * 1000 + i2 * 100 + i3 * 10 + i4, 1234);
}

TEST_F(FrameworkRun, DerivedConstructorFormCopiesTheNamesAndFillsTheTextSlots) {
    char title[] = "Title", cmd[] = "cmd", name[] = "FrameworkCopies";
    Jex_WinObject window(title, cmd, name);
    // Five letters and the NUL fill the six bytes of `title` exactly.
    std::strcpy(title, "XXXXX"); // own copies: the caller's buffers may change
    EXPECT_STREQ(window.title, "Title");
    EXPECT_STREQ(window.cmdLine, "cmd");
    EXPECT_STREQ(window.className, "FrameworkCopies");
    EXPECT_EQ(window.statusLineOn, 0);
    EXPECT_EQ(window.toolBarOn, 0);
    EXPECT_EQ(window.hOpenerBitmap, nullptr);
    EXPECT_STREQ(window.msgText, "no message");
    EXPECT_STREQ(window.fileName, "*.*");
    // The list has NULs inside it, so a string comparison would stop after the first name; the
    // full byte size is compared.
    EXPECT_EQ(std::memcmp(window.filterSpec, JEX_BUILT_IN_FILTERS, sizeof JEX_BUILT_IN_FILTERS), 0);
    EXPECT_STREQ(window.strings[0], "default status");
    // Slot 0 has its own default text; every later slot holds 120 question marks.
    for (int i = 1; i < JEX_STRING_SLOTS; ++i)
        EXPECT_EQ(std::string(window.strings[i]), std::string(120, '?')) << "slot " << i;
}

TEST_F(FrameworkRun, StartUpReadsTheSystemValuesAndBuildsThePalette) {
    TestWindow window;
    ASSERT_TRUE(window.Start());
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_EQ(window.barHeight, metrics.iCaptionHeight);
    // A negative lfHeight gives the character height in pixels, hence the sign change.
    EXPECT_EQ(window.textHeight, -metrics.lfStatusFont.lfHeight);
    EXPECT_EQ(window.vInc, -metrics.lfStatusFont.lfHeight);
    // Integer arithmetic, multiplied before dividing: a vInc of 12 gives 96 / 13 = 7, plus 1 is 8.
    // Dividing first would give 0 for any height below 13.
    EXPECT_EQ(window.hInc, window.vInc * 8 / 13 + 1);
    EXPECT_EQ(window.statusTextX, (window.workArea.right - window.workArea.left) / 6);
    EXPECT_GT(window.screenWidth, 0);
    // Major and minor from the two low bytes, then the two high bytes, highest first.
    const DWORD v = window.winVersion;
    EXPECT_EQ(v, GetVersion());
    // For example, 0x05000004 reads as "WinVer 4.0 : DOSVer 5.0".
    const std::string versionText =
        "WinVer " + std::to_string(v & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
        " : DOSVer " + std::to_string((v >> 24) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF);
    EXPECT_EQ(std::string(window.sysInfoText), versionText);
    EXPECT_NE(window.windowStyle & WS_MINIMIZE, 0u) << "created minimized";

    ASSERT_NE(window.hPalette, nullptr);
    EXPECT_EQ(window.GetPaletteHndl(), window.hPalette);
    PALETTEENTRY entries[JEX_PALETTE_ENTRIES] = {};
    ASSERT_EQ(GetPaletteEntries(window.hPalette, 0, JEX_PALETTE_ENTRIES, entries),
              UINT(JEX_PALETTE_ENTRIES));
    // Samples both ends and some entries between; the palette object must hold the same colours as
    // the table `ape`.
    for (int i : {0, 7, 33, 607, 619}) {
        EXPECT_EQ(entries[i].peRed, ape[i].peRed) << i;
        EXPECT_EQ(entries[i].peGreen, ape[i].peGreen) << i;
        EXPECT_EQ(entries[i].peBlue, ape[i].peBlue) << i;
        EXPECT_EQ(ape[i].peFlags, PC_RESERVED) << i;
    }
    EXPECT_EQ(RGB(ape[619].peRed, ape[619].peGreen, ape[619].peBlue), 0xFFFFFFu) << "grey ramp";
}

TEST_F(FrameworkRun, DestructorReleasesTheTextsAndDrawingObjects) {
    HPALETTE palette = nullptr;
    HBITMAP opener = nullptr, status = nullptr, tool = nullptr;
    {
        // The block ends the object's life, so the handles are copied out of it for the checks
        // below.
        TestWindow window;
        // Loaded by hand to give the destructor an opener picture to release as well.
        window.hOpenerBitmap = LoadResourceBitmap(SPLASH_BITMAP);
        ASSERT_TRUE(window.Start());
        // Set before Size, so the bitmaps are made for a known bar height.
        window.barHeight = 18;
        window.Size(WM_SIZE, 0, 0);
        palette = window.hPalette;
        opener = window.hOpenerBitmap;
        status = window.hStatusBitmap;
        tool = window.hToolBarBitmap;
        ASSERT_NE(palette, nullptr);
        ASSERT_NE(status, nullptr);
        DestroyWindow(window.hWnd); // the loop ends after the window is gone
    }
    PALETTEENTRY entry{};
    // A deleted palette yields no entries, so a count of 0 shows that the handle is dead.
    // GetObjectA returning 0 does the same for the bitmaps.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 1, &entry), 0u);
    for (HBITMAP bitmap : {opener, status, tool})
        EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), 0);
    EXPECT_EQ(ModlPtr, nullptr);
}

} // namespace
