// The default dispatch table, the window procedure, the setting change and F1 inside a menu.
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace {

// Checks which handler a window message reaches and what comes back to the caller. RecordingWindow
// overrides the handlers so that a dispatched message only adds a Call to a list, which the tests
// compare with the expected names and arguments. Messages enter through MsgProc or, one level
// further out, through WndProc. Tests of the framework's own handlers name Jex_WinObject in the
// call, which bypasses the recording overrides.
struct Call {
    std::string handler;
    UINT msg;
    WPARAM w;
    LPARAM l;
};

// Records every handler the table reaches, with its arguments, and does nothing else.
class RecordingWindow : public TestWindow {
  public:
    RecordingWindow() : TestWindow("FrameworkRecordingWindow") {}
    std::vector<Call> calls;

    // 41 here and 43 in Close are results that default handling would not give, so a test can tell
    // that the handler's own answer was passed back.
    LRESULT jexCreate(UINT m, WPARAM w, LPARAM l) override {
        return Note("jexCreate", m, w, l, 41);
    }
    void Destroy(UINT m, WPARAM w, LPARAM l) override { Note("Destroy", m, w, l); }
    void Size(UINT m, WPARAM w, LPARAM l) override { Note("Size", m, w, l); }
    void Move(UINT m, WPARAM w, LPARAM l) override { Note("Move", m, w, l); }
    void Paint(UINT m, WPARAM w, LPARAM l) override { Note("Paint", m, w, l); }
    LRESULT Close(UINT m, WPARAM w, LPARAM l) override { return Note("Close", m, w, l, 43); }
    void MenuCommand(UINT m, WPARAM w, LPARAM l) override { Note("MenuCommand", m, w, l); }
    void MenuSelect(UINT m, WPARAM w, LPARAM l) override { Note("MenuSelect", m, w, l); }
    void EnterIdle(UINT m, WPARAM w, LPARAM l) override { Note("EnterIdle", m, w, l); }

  private:
    // Handlers that return nothing ignore the result, so it defaults to 0.
    LRESULT Note(const char* name, UINT m, WPARAM w, LPARAM l, LRESULT result = 0) {
        calls.push_back({name, m, w, l});
        return result;
    }
};

class FrameworkDispatch : public FrameworkTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window.Start());
        TestRunUntilIdle();
        // Starting the window already sends messages such as WM_CREATE, and their records must not
        // count in the tests.
        window.calls.clear();
    }
    RecordingWindow window;
};

TEST_F(FrameworkDispatch, EachMessageReachesItsHandlerWithItsArguments) {
    struct Case {
        UINT msg;
        std::vector<std::string> handlers; // in the order they are called
        LRESULT result;
    };
    // WM_SIZE is the one message here with two handlers, and Size must run before Move.
    const Case cases[] = {
        {WM_CREATE, {"jexCreate"}, 41},     {WM_DESTROY, {"Destroy"}, 0},
        {WM_SIZE, {"Size", "Move"}, 0},     {WM_PAINT, {"Paint"}, 0},
        {WM_CLOSE, {"Close"}, 43},          {WM_COMMAND, {"MenuCommand"}, 0},
        {WM_MENUSELECT, {"MenuSelect"}, 0}, {WM_ENTERIDLE, {"EnterIdle"}, 0},
    };
    // Wide values: the parameters must arrive whole, not cut to 32 bits.
    const WPARAM w = static_cast<WPARAM>(0x1234567890ull);
    // A negative value also shows that the sign survives. Cut to 32 bits, w would arrive as
    // 0x34567890.
    const LPARAM l = static_cast<LPARAM>(-0x987654321ll);
    for (const Case& c : cases) {
        window.calls.clear();
        EXPECT_EQ(window.MsgProc(window.hWnd, c.msg, w, l), c.result) << "message " << c.msg;
        // ASSERT stops the test on a wrong count, because the loop below indexes calls by the
        // expected number of handlers.
        ASSERT_EQ(window.calls.size(), c.handlers.size()) << "message " << c.msg;
        for (size_t i = 0; i < c.handlers.size(); ++i) {
            EXPECT_EQ(window.calls[i].handler, c.handlers[i]);
            EXPECT_EQ(window.calls[i].msg, c.msg);
            EXPECT_EQ(window.calls[i].w, w);
            EXPECT_EQ(window.calls[i].l, l);
        }
    }
}

TEST_F(FrameworkDispatch, OtherMessagesGetTheDefaultHandling) {
    // The default handling of a background erase fills the client area and answers 1.
    EXPECT_EQ(window.MsgProc(window.hWnd, WM_ERASEBKGND, 0, 0), 1);
    // A private message that no handler claims, for which the default answer is 0.
    EXPECT_EQ(window.MsgProc(window.hWnd, WM_USER + 9, 5, 6), 0);
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(FrameworkDispatch, WindowProcedureForwardsToTheNamedObject) {
    // Low word 426 and high word 1 make 1 * 65536 + 426 = 65962, so losing the high word would be
    // noticed.
    const WPARAM w = MAKEWPARAM(426, 1);
    EXPECT_EQ(WndProc(window.hWnd, WM_COMMAND, w, 77), 0);
    EXPECT_EQ(WndProc(window.hWnd, WM_CLOSE, 0, 0), 43);
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_EQ(window.calls[0].handler, "MenuCommand");
    EXPECT_EQ(window.calls[0].w, w);
    EXPECT_EQ(window.calls[0].l, 77);
    EXPECT_EQ(window.calls[1].handler, "Close");
}

TEST_F(FrameworkDispatch, SettingChangeRefreshesTheWorkAreaEvenWithTheStatusLineOff) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    window.statusLineOn = 0;
    // Deliberately wrong values, so the checks below pass only if the message recomputes them.
    window.statusTextX = window.windowX = window.windowY = -1;
    window.workArea = RECT{};
    EXPECT_EQ(window.MsgProc(window.hWnd, WM_SETTINGCHANGE, 0, 0), 0);
    EXPECT_EQ(window.workArea.right, area.right);
    EXPECT_EQ(window.workArea.bottom, area.bottom);
    EXPECT_EQ(window.windowX, area.left);
    EXPECT_EQ(window.windowY, area.top);
    EXPECT_EQ(window.windowWidth, area.right - area.left);
    EXPECT_EQ(window.windowHeight, area.bottom - area.top);
    // A sixth of the work area's width, rounded down: 1920 gives 320.
    EXPECT_EQ(window.statusTextX, (area.right - area.left) / 6);
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(FrameworkDispatch, DestroyPostsTheQuitMessageWithCodeZero) {
    Jex_WinObject& base = window;
    // The qualified name turns off virtual dispatch; a plain call would land in the recording
    // override and post nothing.
    base.Jex_WinObject::Destroy(WM_DESTROY, 0, 0);
    MSG m{};
    bool quit = false;
    // WM_QUIT is handed out only once the other posted messages are gone, so those are drained
    // first, up to 100 of them. Testing !quit before the next peek keeps the quit message in m for
    // the check of its code.
    for (int i = 0; i < 100 && !quit && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i)
        quit = m.message == WM_QUIT;
    ASSERT_TRUE(quit);
    EXPECT_EQ(m.wParam, 0u);
}

TEST_F(FrameworkDispatch, CloseDestroysTheWindowThroughTheDefaultHandling) {
    // The default handling of WM_CLOSE is to destroy the window, so the handle is no longer valid
    // afterwards.
    window.Jex_WinObject::Close(WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window.hWnd));
}

// F1 held while a menu is idle asks for help and answers the menu with Enter.
TEST_F(FrameworkDispatch, EnterIdleWithF1DownInAMenuPostsEnter) {
    struct Case {
        WPARAM idleKind;
        bool f1Down;
        bool posted;
    };
    // Only the first case meets both conditions; each of the others drops one of them.
    const Case cases[] = {
        {MSGF_MENU, true, true}, {MSGF_DIALOGBOX, true, false}, {MSGF_MENU, false, false}};
    for (const Case& c : cases) {
        window.helpRequested = 0;
        if (c.f1Down)
            TestKeyDown(window.hWnd, VK_F1);
        // GetKeyState changes only as the thread takes key messages from its queue, so the queue
        // must run before the check. This also removes F1's own WM_KEYDOWN, which the peek below
        // would otherwise find.
        TestRunUntilIdle();
        ASSERT_EQ((GetKeyState(VK_F1) & 0x8000) != 0, c.f1Down);
        window.Jex_WinObject::EnterIdle(WM_ENTERIDLE, c.idleKind, 0);
        MSG m{};
        // The filter admits only WM_KEYDOWN for this window, so other waiting messages are neither
        // mistaken for Enter nor removed.
        const bool posted = PeekMessageA(&m, window.hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
        EXPECT_EQ(posted, c.posted);
        if (posted) {
            EXPECT_EQ(m.wParam, WPARAM{VK_RETURN});
            EXPECT_EQ(m.lParam, 0);
        }
        EXPECT_EQ(window.helpRequested, c.posted ? 1 : 0);
        // The key is released and the queue run again, so that the next case does not start with
        // F1 down.
        if (c.f1Down)
            TestKeyUp(window.hWnd, VK_F1);
        TestRunUntilIdle();
    }
}

} // namespace
