// Start-up of the real main window: the cluster, the paused state, the hint, the units,
// the hidden constants dialog and the frame surfaces; and the whole run through Run.
#include "tests/app/app_window_fixture.h"

#include <functional>
#include <utility>

#include "framework/jex_heap_testing.h"
#include "platform/resources.h"
#include "view/colours.h"
#include "view/geometry.h"

namespace {

constexpr const char* KEY_HELP = "pg-data ; [^][shift]<-> ; F5,F6 +- ; F7/F8 z ; Home ; <SP> "
                                 "Pause/Step ; <CR> resume ; <ctrl>'q' quit";

TEST_F(AppWindowTest, StartsPausedWithTheStartUpCluster) {
    EXPECT_EQ(window->timerRunning, 0);
    ASSERT_NE(window->massList, nullptr);
    EXPECT_EQ(window->massList->count, 338); // 336 bodies and the two text lines
    EXPECT_EQ(window->massCount, 336);
    EXPECT_EQ(StarCount, 336);
    EXPECT_EQ(window->totalSteps, 0);
    EXPECT_EQ(window->timerInterval, 50u);
    EXPECT_EQ(window->loopsPerTick, 1);
    EXPECT_EQ(window->backgroundIndex, DEFAULT_BACKGROUND);
    EXPECT_NE(window->backgrounds[DEFAULT_BACKGROUND], nullptr);
    EXPECT_EQ(lpfnTimerProc, &EvTimer);
    // The two text lines are the newest entries of the list.
    ASSERT_NE(msgStatus, nullptr);
    ASSERT_NE(msgDisplay, nullptr);
    EXPECT_EQ(window->massList->head, msgStatus);
    EXPECT_EQ(window->massList->head->next, msgDisplay);
    EXPECT_STREQ(msgStatus->text, KEY_HELP);
    EXPECT_EQ(std::strncmp(msgDisplay->text, "T >> 0, T=86400s,", 17), 0) << msgDisplay->text;
    EXPECT_TRUE(TestMessageBoxLog().empty()); // accelerators and the dialog were found
    EXPECT_NE(window->hAccel, nullptr);
    EXPECT_EQ(window->hAccel, window->hGravAccel);
}

TEST_F(AppWindowTest, AppliesPlanetaryUnitsAndHidesTheConstantsDialog) {
    EXPECT_EQ(sysUnits, UNITS_PLANETARY);
    EXPECT_DOUBLE_EQ(cnv, 1.496e8);
    EXPECT_DOUBLE_EQ(cnvs, 1.496e8 / 86400.0);
    EXPECT_DOUBLE_EQ(cnvmass, 5.976e24);
    EXPECT_DOUBLE_EQ(cv, 100.0);
    EXPECT_DOUBLE_EQ(window->gValue, G);
    EXPECT_STREQ(window->dlgText[1], "8.640e+04");
    EXPECT_STREQ(window->dlgText[4], "50");
    EXPECT_STREQ(window->dlgText[6], "336");
    ASSERT_NE(window->hConstDlg, nullptr);
    EXPECT_FALSE(IsWindowVisible(window->hConstDlg));
    EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, 21), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(IsWindowVisible(window->hWnd));
    EXPECT_NE(window->masserDlgProc, nullptr);
}

TEST_F(AppWindowTest, FrameBitmapIsTheWorkAreaLessTheBar) {
    int w = 0, h = 0;
    ASSERT_TRUE(TestGetBitmapSize(aDCBitMap, &w, &h));
    EXPECT_EQ(w, window->workArea.right - window->workArea.left);
    EXPECT_EQ(h, window->workArea.bottom - window->workArea.top - window->barHeight);
    EXPECT_EQ(static_cast<unsigned>(w), width);
}

TEST_F(AppWindowTest, FirstFrameCarriesTheGreenLightHintUntilTheSceneIsRedrawn) {
    // The hint is written in the text colour over the scene at (30, 50); a repaint keeps it,
    // the next drawn frame replaces it.
    const int withHint = CountWindowPixels(forecolor, 30, 50, 400, 70);
    InvalidateRect(window->hWnd, nullptr, FALSE);
    UpdateWindow(window->hWnd);
    EXPECT_EQ(CountWindowPixels(forecolor, 30, 50, 400, 70), withHint);
    Key(VK_HOME);
    const int without = CountWindowPixels(forecolor, 30, 50, 400, 70);
    EXPECT_GT(withHint, without + 100);
}

TEST(AppStartup, AMissingAcceleratorTableIsReportedAndThePauseKeyHasNone) {
    ASSERT_TRUE(StartOffscreenApplication());
    RegisterGravityResources();
    TestResetPlatform();
    ResetProcessState();
    {
        GravityWindow w("Jex_Gravity", GetModuleHandleA(nullptr), nullptr, "", "Jex_GravityObj",
                        SW_SHOWDEFAULT, 100, 999);
        ASSERT_TRUE(StartLikeRun(w));
        EXPECT_EQ(w.hAccel, nullptr);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const MessageBoxRecord& box = TestMessageBoxLog()[0];
        EXPECT_EQ(box.text, "LoadAccelerators\n hGravAccel = 0\n  2\n  3\n  4");
        EXPECT_EQ(box.caption, "Jex_GravityObj");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_NE(w.hConstDlg, nullptr); // the rest of the start-up goes on
        DestroyWindow(w.hWnd);
    }
    TestResetPlatform();
}

TEST(AppStartup, WithoutTheConstantsDialogItWarnsAndKeepsTheLoadUnits) {
    ASSERT_TRUE(StartOffscreenApplication());
    ClearResources(); // no dialog templates: CreateDialogParamA cannot make template 104
    RegisterGravityMenus();
    RegisterGravityPictures();
    TestResetPlatform();
    ResetProcessState();
    const double loadCnv = cnv;
    {
        GravityWindow w("Jex_Gravity", GetModuleHandleA(nullptr), nullptr, "", "Jex_GravityObj",
                        SW_SHOWDEFAULT, 100, 101);
        ASSERT_TRUE(StartLikeRun(w));
        EXPECT_EQ(w.hConstDlg, nullptr);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const MessageBoxRecord& box = TestMessageBoxLog()[0];
        EXPECT_EQ(box.text, "Unable to Create Constants Dialog. It's not necessary to demo the  "
                            "Application. Shut down and "
                            "restart if you want to try to correct the Windows error.");
        EXPECT_EQ(box.caption, "Jex_GravityObj");
        EXPECT_EQ(box.owner, w.hWnd);
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONWARNING));
        EXPECT_EQ(cnv, loadCnv); // the planetary row is applied only with the dialog
        EXPECT_EQ(cv, 100.0);
        EXPECT_TRUE(IsWindowVisible(w.hWnd)); // the program runs without it
        DestroyWindow(w.hWnd);
    }
    RegisterGravityResources();
    TestResetPlatform();
}

// A window that, as soon as its loop runs, is ended the way `quit` ends it.
class QuitAtOnceWindow : public GravityWindow {
  public:
    QuitAtOnceWindow(std::function<void(HWND)> quit)
        : GravityWindow("Jex_Gravity", GetModuleHandleA(nullptr), nullptr, "-x --y",
                        "Jex_GravityObj", SW_SHOWDEFAULT, 100, 101),
          quit_(std::move(quit)) {}
    void InitSpecial() override {
        GravityWindow::InitSpecial();
        quit_(hWnd);
    }

  private:
    std::function<void(HWND)> quit_;
};

TEST(AppRun, CtrlQExitAndTheCloseBoxEndTheLoopWithExitCodeZero) {
    ASSERT_TRUE(StartOffscreenApplication());
    RegisterGravityResources();
    const std::pair<const char*, std::function<void(HWND)>> ways[] = {
        {"ctrl+q", [](HWND h) { TestKeyPress(h, 'Q', TEST_CTRL); }},
        {"exit", [](HWND h) { PostMessageA(h, WM_COMMAND, CMD_EXIT, 0); }},
        {"close box", [](HWND h) { TestCloseWindow(h); }},
    };
    for (const auto& [name, quit] : ways) {
        TestResetPlatform();
        ResetProcessState();
        int code = 1;
        {
            QuitAtOnceWindow w(quit);
            code = w.Run();
            EXPECT_FALSE(IsWindow(w.hWnd)) << name;
            EXPECT_STREQ(w.cmdLine, "-x --y"); // kept as it came (no file of that name)
        }
        EXPECT_EQ(code, 0) << name;
        EXPECT_EQ(GPtr, nullptr);
    }
    TestResetPlatform();
}

TEST(AppRun, WinMainGivesMinusOneWhenConstructionFails) {
    ASSERT_TRUE(StartOffscreenApplication());
    RegisterGravityResources();
    TestResetPlatform();
    ResetProcessState();
    TestFailJexAllocation(1);
    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT),
              -1);
    TestFailJexAllocation(0);
    ASSERT_FALSE(TestMessageBoxLog().empty());
    EXPECT_EQ(TestMessageBoxLog().back().caption, "AllocError");
    TestResetPlatform();
}

} // namespace
