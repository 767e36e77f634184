// Windows and the message queue: creation, sent and posted order, quit, close, paint, refusals.
#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <string>

#include "platform_fixture.h"

namespace {

using WindowTest = PlatformTest;

HWND createdHandle = nullptr;

TEST_F(WindowTest, CreationMessagesArriveBeforeCreateReturns) {
    int param = 42;
    bool handleStillNull = false;
    LPVOID seenParam = nullptr;
    Hook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM l, LRESULT*) {
        if (msg == WM_CREATE) {
            handleStillNull = createdHandle == nullptr && hwnd != nullptr;
            seenParam = reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams;
        }
        return false;
    };
    createdHandle = CreateWindowExA(0, kClass, "t", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), &param);
    ASSERT_NE(createdHandle, nullptr);
    EXPECT_TRUE(handleStillNull);
    EXPECT_EQ(seenParam, &param);
    ASSERT_FALSE(SeenMessages().empty());
    EXPECT_EQ(SeenMessages().front().msg, static_cast<UINT>(WM_CREATE));
    createdHandle = nullptr;
}

TEST_F(WindowTest, CreateFailsForUnknownClassAndWhenCreateReturnsMinusOne) {
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
        *r = -1;
        return msg == WM_CREATE;
    };
    EXPECT_EQ(MakeWindow(), nullptr);
    EXPECT_EQ(Of(WM_DESTROY).size(), 1u);
}

TEST_F(WindowTest, SentMessagesRunAtOncePostedOnesInOrderThroughTheLoop) {
    HWND hwnd = MakeWindow();
    SeenMessages().clear();
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 2, 2, 0));
    EXPECT_EQ(SendMessageA(hwnd, WM_USER + 3, 3, 0), 0);
    ASSERT_EQ(SeenMessages().size(), 1u);
    EXPECT_EQ(SeenMessages()[0].msg, static_cast<UINT>(WM_USER + 3));
    RunLoop(hwnd, nullptr);
    std::vector<UINT> users;
    for (const Seen& s : SeenMessages())
        if (s.msg >= WM_USER)
            users.push_back(s.msg);
    EXPECT_EQ(users, (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

TEST_F(WindowTest, QuitCodeComesBackAfterThePostedMessages) {
    HWND hwnd = MakeWindow();
    PostMessageA(hwnd, WM_USER, 0, 0);
    PostQuitMessage(7);
    MSG msg;
    BOOL r;
    do {
        r = GetMessageA(&msg, nullptr, 0, 0);
        if (r)
            DispatchMessageA(&msg);
    } while (r == 1);
    EXPECT_EQ(Of(WM_USER).size(), 1u); // posted before the quit: delivered first
    EXPECT_EQ(r, 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(WindowTest, CloseBoxAsksTheProgramAndDefaultHandlingDestroys) {
    HWND hwnd = MakeWindow();
    TestCloseWindow(hwnd);
    RunLoop(hwnd, nullptr);
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
    EXPECT_EQ(Of(WM_DESTROY).size(), 1u);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, CloseBoxKeepsTheWindowWhenTheProgramSaysNo) {
    HWND hwnd = MakeWindow();
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) { return msg == WM_CLOSE; };
    TestCloseWindow(hwnd);
    RunLoop(hwnd, nullptr);
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
}

TEST_F(WindowTest, OnePaintIsDeliveredAndBeginPaintSendsEraseFirst) {
    HWND hwnd = MakeWindow();
    RunLoop(hwnd, nullptr);
    ASSERT_EQ(Of(WM_PAINT).size(), 1u); // default handling validated it: no second one
    EXPECT_EQ(Of(WM_ERASEBKGND).size(), 1u);
    InvalidateRect(hwnd, nullptr, FALSE);
    InvalidateRect(hwnd, nullptr, FALSE);
    RunLoop(hwnd, nullptr);
    EXPECT_EQ(Of(WM_PAINT).size(), 2u);
    EXPECT_EQ(Of(WM_ERASEBKGND).size(), 1u);
}

TEST_F(WindowTest, ResizeIsReportedWithTheClientSize) {
    HWND hwnd = MakeWindow();
    RunLoop(hwnd, nullptr);
    ASSERT_FALSE(Of(WM_SIZE).empty());
    RECT rc;
    ASSERT_TRUE(GetClientRect(hwnd, &rc));
    LPARAM last = Of(WM_SIZE).back().lParam;
    EXPECT_EQ(LOWORD(last), rc.right);
    EXPECT_EQ(HIWORD(last), rc.bottom);
    EXPECT_EQ(rc.left, 0);
    EXPECT_GT(rc.right, 0);
}

TEST_F(WindowTest, ClientAreaStartsBelowTheMenuBar) {
    MenuData data;
    data.items.push_back(MenuItemData::Popup("&File", {MenuItemData::Item("E&xit", 755)}));
    RegisterMenuResource(ResourceKey::Number(100), data);
    HWND plain = MakeWindow();
    HWND withMenu = MakeWindow(LoadMenuA(nullptr, MAKEINTRESOURCEA(100)));
    RunLoop(nullptr, nullptr);
    RECT a, b;
    ASSERT_TRUE(GetClientRect(plain, &a));
    ASSERT_TRUE(GetClientRect(withMenu, &b));
    EXPECT_EQ(a.right, b.right);
    EXPECT_LT(b.bottom, a.bottom); // the same frame, less client
    // A click at the client's top-left corner is (0, 0), not inside the menu bar.
    TestMouseDown(withMenu, 0, 0);
    RunLoop(withMenu, nullptr);
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].lParam, 0);
}

TEST_F(WindowTest, MouseMessagesCarryClientCoordinates) {
    HWND hwnd = MakeWindow();
    TestMouseMove(hwnd, 12, 34);
    TestMouseDown(hwnd, 30, 5);
    TestMouseUp(hwnd, 31, 6);
    RunLoop(hwnd, nullptr);
    struct Case {
        UINT msg;
        int x, y;
    };
    const Case cases[] = {{WM_MOUSEMOVE, 12, 34}, {WM_LBUTTONDOWN, 30, 5}, {WM_LBUTTONUP, 31, 6}};
    for (const Case& c : cases) {
        auto seen = Of(c.msg);
        ASSERT_FALSE(seen.empty()) << c.msg;
        EXPECT_EQ(GET_X_LPARAM(seen.back().lParam), c.x) << c.msg;
        EXPECT_EQ(GET_Y_LPARAM(seen.back().lParam), c.y) << c.msg;
    }
}

TEST_F(WindowTest, RightButtonDragAndWheelMessagesCarryPointKeysAndTurn) {
    HWND hwnd = MakeWindow();
    TestRightMouseDown(hwnd, 40, 50);
    TestMouseDrag(hwnd, 45, 52, true);
    TestRightMouseUp(hwnd, 46, 53);
    TestMouseWheel(hwnd, 70, 80, WHEEL_DELTA);
    TestMouseWheel(hwnd, 71, 81, -2 * WHEEL_DELTA);
    TestMouseWheel(hwnd, 72, 82, 0); // no turn: no message
    TestMouseDown(hwnd, 10, 11);
    TestMouseDrag(hwnd, 12, 13);
    RunLoop(hwnd, nullptr);
    struct Case {
        UINT msg;
        size_t index;
        int x, y;
        WPARAM keys;
    };
    const Case cases[] = {
        {WM_RBUTTONDOWN, 0, 40, 50, MK_RBUTTON},
        {WM_MOUSEMOVE, 0, 45, 52, MK_RBUTTON},
        {WM_RBUTTONUP, 0, 46, 53, 0},
        {WM_MOUSEWHEEL, 0, 70, 80, 0},
        {WM_MOUSEWHEEL, 1, 71, 81, 0},
        {WM_MOUSEMOVE, 1, 12, 13, MK_LBUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.msg << " #" << c.index);
        auto seen = Of(c.msg);
        ASSERT_GT(seen.size(), c.index);
        EXPECT_EQ(GET_X_LPARAM(seen[c.index].lParam), c.x);
        EXPECT_EQ(GET_Y_LPARAM(seen[c.index].lParam), c.y);
        EXPECT_EQ(LOWORD(seen[c.index].wParam), c.keys);
    }
    ASSERT_EQ(Of(WM_MOUSEWHEEL).size(), 2u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Of(WM_MOUSEWHEEL)[0].wParam), WHEEL_DELTA);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Of(WM_MOUSEWHEEL)[1].wParam), -2 * WHEEL_DELTA);
}

TEST_F(WindowTest, ShowCommandsAndEnabling) {
    HWND hwnd = MakeWindow(nullptr, WS_OVERLAPPEDWINDOW | WS_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_FALSE(ShowWindow(hwnd, SW_RESTORE));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(WindowTest, MaximizeFillsTheWorkAreaAndRestoreGoesBack) {
    HWND hwnd = MakeWindow();
    RunLoop(hwnd, nullptr);
    RECT before, maximized, restored;
    GetClientRect(hwnd, &before);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    RunLoop(hwnd, nullptr);
    GetClientRect(hwnd, &maximized);
    RECT work;
    QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    work =
        RECT{avail.left(), avail.top(), avail.left() + avail.width(), avail.top() + avail.height()};
    EXPECT_NEAR(maximized.right, work.right - work.left, 16); // less the frame, if any
    EXPECT_GT(maximized.bottom, before.bottom);
    EXPECT_EQ(LOWORD(Of(WM_SIZE).back().lParam), maximized.right); // the program was told
    ShowWindow(hwnd, SW_RESTORE);
    RunLoop(hwnd, nullptr);
    GetClientRect(hwnd, &restored);
    EXPECT_EQ(restored.right, before.right);
    EXPECT_EQ(restored.bottom, before.bottom);
}

TEST_F(WindowTest, TheSmallestClientAreaAskedForHoldsAgainstResizes) {
    // Asked once at creation, after WM_CREATE; a window that does not answer has no minimum.
    Hook() = [](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
        if (msg != WM_GETMINMAXINFO)
            return false;
        reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{500, 350};
        *r = 0;
        return true;
    };
    MenuData data;
    data.items.push_back(MenuItemData::Popup("&File", {MenuItemData::Item("E&xit", 755)}));
    RegisterMenuResource(ResourceKey::Number(100), data);
    HWND limited = MakeWindow(LoadMenuA(nullptr, MAKEINTRESOURCEA(100)));
    ASSERT_NE(limited, nullptr);
    ASSERT_EQ(Of(WM_GETMINMAXINFO).size(), 1u);
    EXPECT_EQ(SeenMessages().front().msg, static_cast<UINT>(WM_CREATE));
    Hook() = nullptr;
    HWND free = MakeWindow();
    struct Case {
        int w, h;   // outer size asked for
        int cw, ch; // client size of the limited window at least
    };
    const Case cases[] = {{100, 80, 500, 350}, {800, 100, 500, 350}, {200, 600, 500, 350}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        MoveWindow(limited, 0, 0, c.w, c.h, TRUE);
        MoveWindow(free, 0, 0, c.w, c.h, TRUE);
        RunLoop(nullptr, nullptr);
        RECT rl, rf;
        GetClientRect(limited, &rl);
        GetClientRect(free, &rf);
        EXPECT_GE(rl.right, c.cw);
        EXPECT_GE(rl.bottom, c.ch);
        EXPECT_EQ(rl.right, std::max(c.w, c.cw)); // the other side as asked
        EXPECT_LT(rf.right * rf.bottom, c.cw * c.ch);
    }
}

TEST_F(WindowTest, PlacementKeepsTheNormalRectangleThroughAMaximize) {
    HWND hwnd = MakeWindow();
    RunLoop(hwnd, nullptr);
    ASSERT_TRUE(MoveWindow(hwnd, 40, 30, 500, 320, TRUE));
    RunLoop(hwnd, nullptr);
    WINDOWPLACEMENT placement{};
    EXPECT_FALSE(GetWindowPlacement(hwnd, &placement)); // the length must be set
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, UINT{SW_SHOWNORMAL});
    const RECT normal{40, 30, 540, 350};
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(same(placement.rcNormalPosition, normal));
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    RunLoop(hwnd, nullptr);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, UINT{SW_SHOWMAXIMIZED});
    EXPECT_TRUE(same(placement.rcNormalPosition, normal));
    ShowWindow(hwnd, SW_RESTORE);
    RunLoop(hwnd, nullptr);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &placement));
    EXPECT_EQ(placement.showCmd, UINT{SW_SHOWNORMAL});
    EXPECT_TRUE(same(placement.rcNormalPosition, normal));
    EXPECT_FALSE(GetWindowPlacement(nullptr, &placement));
    EXPECT_FALSE(GetWindowPlacement(hwnd, nullptr));
}

TEST_F(WindowTest, MonitorsAreTheScreensARectangleOverlaps) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        RECT rect;
        DWORD flags;
        bool found;
    } cases[] = {
        {{10, 10, 200, 100}, MONITOR_DEFAULTTONULL, true}, // inside
        {{screen.right() - 5, 10, screen.right() + 500, 100}, MONITOR_DEFAULTTONULL, true}, // part
        {{-5000, -5000, -4000, -4500}, MONITOR_DEFAULTTONULL, false}, // off every screen
        {{-5000, -5000, -4000, -4500}, MONITOR_DEFAULTTOPRIMARY, true},
        {{-5000, -5000, -4000, -4500}, MONITOR_DEFAULTTONEAREST, true},
        {{50, 50, 50, 50}, MONITOR_DEFAULTTONULL, true}, // empty: still a point on the screen
    };
    for (const Case& c : cases) {
        HMONITOR monitor = MonitorFromRect(&c.rect, c.flags);
        EXPECT_EQ(monitor != nullptr, c.found) << c.rect.left << "," << c.rect.top;
        if (!monitor)
            continue;
        MONITORINFO info{};
        EXPECT_FALSE(GetMonitorInfoA(monitor, &info)); // cbSize must be set
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
        EXPECT_EQ(info.rcMonitor.left, screen.left());
        EXPECT_EQ(info.rcMonitor.right, screen.left() + screen.width());
        EXPECT_EQ(info.rcWork.top, avail.top());
        EXPECT_EQ(info.rcWork.bottom, avail.top() + avail.height());
        EXPECT_EQ(info.dwFlags, DWORD{MONITORINFOF_PRIMARY});
    }
    EXPECT_EQ(MonitorFromRect(nullptr, MONITOR_DEFAULTTOPRIMARY), nullptr);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfoA(nullptr, &info));
}

TEST_F(WindowTest, DestroyedAndNullHandlesAreRefused) {
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(Of(WM_DESTROY).size(), 1u);
    HWND fake = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    for (HWND bad : {hwnd, fake}) {
        RECT rc{1, 2, 3, 4};
        EXPECT_FALSE(GetClientRect(bad, &rc));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(PostMessageA(bad, WM_USER, 0, 0));
        EXPECT_EQ(SendMessageA(bad, WM_USER, 0, 0), 0);
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(IsWindowVisible(bad));
        EXPECT_FALSE(EnableWindow(bad, TRUE));
        EXPECT_EQ(SetTimer(bad, 1, 10, nullptr), 0u);
        EXPECT_FALSE(SetMenu(bad, nullptr));
        EXPECT_EQ(GetDlgItem(bad, 1), nullptr);
        EXPECT_FALSE(SetDlgItemTextA(bad, 1, "x"));
        EXPECT_EQ(MessageBoxA(bad, "t", "c", MB_OK), 0);
    }
    EXPECT_FALSE(GetClientRect(nullptr, nullptr));
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

TEST_F(WindowTest, DestroyingInsideItsOwnHandlerIsSafe) {
    HWND hwnd = MakeWindow();
    Hook() = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg == WM_USER) {
            DestroyWindow(h);
            DestroyWindow(h); // a second time is refused
            PostMessageA(h, WM_USER, 0, 0);
        }
        if (msg == WM_DESTROY)
            DestroyWindow(h); // re-entered from WM_DESTROY: refused
        return false;
    };
    PostMessageA(hwnd, WM_USER, 0, 0);
    RunLoop(hwnd, nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Of(WM_USER).size(), 1u);
    EXPECT_EQ(Of(WM_DESTROY).size(), 1u);
}

TEST_F(WindowTest, FocusComesAsSetFocusMessages) {
    HWND first = MakeWindow();
    HWND second = MakeWindow();
    RunLoop(nullptr, nullptr);
    SetFocus(first);
    RunLoop(nullptr, nullptr);
    SeenMessages().clear();
    SetFocus(second);
    RunLoop(nullptr, nullptr);
    EXPECT_EQ(GetFocus(), second);
    ASSERT_FALSE(Of(WM_SETFOCUS).empty());
    EXPECT_EQ(Of(WM_SETFOCUS).back().hwnd, second);
    ASSERT_FALSE(Of(WM_KILLFOCUS).empty());
    EXPECT_EQ(Of(WM_KILLFOCUS).front().hwnd, first);
}

TEST_F(WindowTest, DestroyedWindowsLeaveNoWidgetsBehind) {
    MenuData data;
    data.items.push_back(MenuItemData::Popup("&File", {MenuItemData::Item("E&xit", 755)}));
    RegisterMenuResource(ResourceKey::Number(100), data);
    RunLoop(nullptr, nullptr);
    const auto before = QApplication::allWidgets().size();
    for (int i = 0; i < 5; ++i) {
        HWND hwnd = MakeWindow(LoadMenuA(nullptr, MAKEINTRESOURCEA(100)));
        RunLoop(hwnd, nullptr);
        DestroyWindow(hwnd);
        RunLoop(nullptr, nullptr);
    }
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

TEST_F(WindowTest, AWorkAreaChangeReachesTopLevelWindowsAsSettingChange) {
    HWND hwnd = MakeWindow();
    RunLoop(hwnd, nullptr);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    Q_EMIT screen->availableGeometryChanged(screen->availableGeometry()); // as the desktop would
    RunLoop(hwnd, nullptr);
    ASSERT_EQ(Of(WM_SETTINGCHANGE).size(), 1u);
    EXPECT_EQ(Of(WM_SETTINGCHANGE)[0].hwnd, hwnd);
    EXPECT_EQ(Of(WM_SETTINGCHANGE)[0].wParam, static_cast<WPARAM>(SPI_SETWORKAREA));
}

TEST_F(WindowTest, FormattingTakesThirtyTwoBitLongsAndIsBounded) {
    char buffer[1100];
    int32_t value = -5;
    EXPECT_EQ(wsprintfA(buffer, "v=%ld %d %s", value, 3, "x"), 8);
    EXPECT_STREQ(buffer, "v=-5 3 x");
    std::string longText(2000, 'a');
    EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str()), 1024);
    EXPECT_EQ(std::string(buffer).size(), 1024u);
}

} // namespace
