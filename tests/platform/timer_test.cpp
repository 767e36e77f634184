// Timers: merged ticks, killing, and ticks that keep coming while modal loops run.
#include <chrono>
#include <thread>

#include "platform_fixture.h"

namespace {

using TimerTest = PlatformTest;

int ticks = 0;
HWND tickWindow = nullptr;
void CountTick(HWND hwnd, UINT msg, UINT_PTR, DWORD) {
    if (msg == WM_TIMER && hwnd == tickWindow)
        ++ticks;
}

DialogTemplateData SmallDialog() {
    DialogTemplateData d;
    d.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    d.cx = 100;
    d.cy = 40;
    d.caption = "modal";
    d.controls.push_back({"BUTTON", IDOK, "&OK", BS_DEFPUSHBUTTON, 10, 10, 30, 14});
    return d;
}

TEST_F(TimerTest, TicksFallingDueDuringALongHandlerMergeIntoOne) {
    tickWindow = MakeWindow();
    ticks = 0;
    ASSERT_EQ(SetTimer(tickWindow, 111, 10, CountTick), 111u);
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a handler busy for 15 periods
    MSG msg;
    int pending = 0;
    while (PeekMessageA(&msg, tickWindow, WM_TIMER, WM_TIMER, PM_REMOVE))
        ++pending;
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(msg.wParam, 111u);
    DispatchMessageA(&msg);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, TicksCallTheProcedureUntilKilled) {
    tickWindow = MakeWindow();
    ticks = 0;
    SetTimer(tickWindow, 111, 10, CountTick);
    ASSERT_TRUE(TestRunUntil([] { return ticks >= 3; }, 2000));
    ASSERT_TRUE(KillTimer(tickWindow, 111));
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a tick falls due...
    int before = ticks;
    TestRunFor(60);
    EXPECT_EQ(ticks, before); // ...but a killed timer never ticks again
    EXPECT_FALSE(KillTimer(tickWindow, 111));
}

TEST_F(TimerTest, SettingAnExistingTimerAgainReplacesIt) {
    tickWindow = MakeWindow();
    ticks = 0;
    SetTimer(tickWindow, 5, 10, CountTick);
    SetTimer(tickWindow, 5, 10, CountTick);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    MSG msg;
    int pending = 0;
    while (PeekMessageA(&msg, tickWindow, WM_TIMER, WM_TIMER, PM_REMOVE))
        ++pending;
    EXPECT_EQ(pending, 1);
}

TEST_F(TimerTest, TicksAndPostsArriveWhileAModalDialogIsOpen) {
    RegisterDialogResource(ResourceKey::Number(103), SmallDialog());
    tickWindow = MakeWindow();
    ticks = 0;
    SetTimer(tickWindow, 111, 10, CountTick);
    PostMessageA(tickWindow, WM_USER, 0, 0);
    HWND dialogSeen = nullptr;
    Hook() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg == WM_INITDIALOG)
            dialogSeen = hwnd;
        return false;
    };
    // A second timer ends the dialog once the first has ticked a few times inside it.
    static HWND* dialogPtr = &dialogSeen;
    SetTimer(tickWindow, 2, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        if (ticks >= 3 && *dialogPtr)
            EndDialog(*dialogPtr, 7);
    });
    INT_PTR result =
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(103), tickWindow, RecordingDlgProc, 0);
    EXPECT_EQ(result, 7);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(Of(WM_USER).size(), 1u);
    EXPECT_FALSE(IsWindow(dialogSeen));
}

TEST_F(TimerTest, TicksArriveWhileAMessageBoxIsOpen) {
    tickWindow = MakeWindow();
    ticks = 0;
    static int ticksWhileOpen = 0;
    ticksWhileOpen = 0;
    SetTimer(tickWindow, 111, 10, [](HWND hwnd, UINT msg, UINT_PTR id, DWORD t) {
        CountTick(hwnd, msg, id, t);
        if (TestMessageBoxOpen())
            ++ticksWhileOpen;
    });
    TestAnswerMessageBoxes(IDOK, 300); // some 30 periods, so even a busy machine ticks a few
    EXPECT_EQ(MessageBoxA(tickWindow, "text", "caption", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_GE(ticksWhileOpen, 3);
}

TEST_F(TimerTest, ATimerProcedureMayRunAModalLoop) {
    tickWindow = MakeWindow();
    static int depth = 0, deepest = 0, calls = 0;
    depth = deepest = calls = 0;
    TestAnswerMessageBoxes(IDOK, 300);
    SetTimer(tickWindow, 111, 10, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
        ++calls;
        if (depth > 0 || calls > 1)
            return; // ticks during the box come back here re-entered
        ++depth;
        MessageBoxA(hwnd, "inside a tick", "tick", MB_OK);
        --depth;
        deepest = calls;
    });
    ASSERT_TRUE(TestRunUntil([] { return deepest > 0; }, 3000));
    EXPECT_GT(deepest, 2); // the timer kept ticking while its own procedure waited
    EXPECT_EQ(TestMessageBoxLog().size(), 1u);
}

} // namespace
