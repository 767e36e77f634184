// Menu commands of menu 100, the accelerator and the two information messages, on the
// real main window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/constants_dialog.h"
#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "core/program_version.h"
#include "core/relativity.h"
#include "core/units.h"
#include "platform/testing.h"
#include "resources/resource_ids.h"
#include "tests/app/dialogs_fixture.h"
#include "tests/app/picture_file.h"
#include "view/geometry.h"

namespace {

// Drives the main window by menu command numbers and checks what each command leaves behind:
// window fields, the view globals, the drawn pixels, and the recorded message boxes and file
// dialogs. A test first sets the state, then posts the command and lets the message loop run dry,
// then reads the results. Answers for a message box or file dialog must be set before the command
// that opens it, because that command has already finished when the helper returns. Boxes pile up
// in one log during a test, so loops that count them clear the log on each turn.
class MenuCommandsTest : public DialogsTest {
  protected:
    // PostMessageA only queues the command; its handler runs inside TestRunUntilIdle, so callers
    // can check the effects right after the return. The zero high word is what a menu choice
    // carries, where an accelerator would carry 1.
    void Command(WORD id) {
        PostMessageA(window->hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        TestRunUntilIdle();
    }
    // Gives null when no box was recorded, so callers assert on the log before they dereference.
    // The pointer leads into the log itself: read it before the log is cleared or grows.
    const MessageBoxRecord* LastBox() {
        const auto& log = TestMessageBoxLog();
        return log.empty() ? nullptr : &log.back();
    }
};

// Splits at each newline and keeps empty pieces: n newlines give n + 1 lines, "a\nb\n" gives "a",
// "b" and "", and an empty text gives one empty line. The check of the units message's last line
// relies on that trailing empty piece.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(text.substr(start, nl - start));
    }
    // The loop ends with start just behind the last newline, so this adds the rest. For "ab\nc"
    // the loop takes 0 to 2, start becomes 3, and "c" is added here.
    lines.push_back(text.substr(start));
    return lines;
}

TEST_F(MenuCommandsTest, ResumeTwiceSetsTheTimerOnceAndPauseStopsIt) {
    window->timerInterval = 20;
    Command(CMD_RESUME);
    ASSERT_EQ(window->timerRunning, 1);
    // Were the timer set again, it would now tick only every 100 s.
    window->timerInterval = 100000;
    Command(CMD_RESUME);
    int64_t before = window->totalSteps;
    TestRunFor(300);
    EXPECT_GE(window->totalSteps - before, 3);

    Command(CMD_PAUSE);
    EXPECT_EQ(window->timerRunning, 0);
    before = window->totalSteps;
    TestRunFor(100);
    EXPECT_EQ(window->totalSteps, before);
    Command(CMD_PAUSE); // while paused: nothing
    EXPECT_EQ(window->timerRunning, 0);
}

TEST_F(MenuCommandsTest, ResumeRefusedWithAnEmptyListOrWhileBuilding) {
    window->building = true;
    Command(CMD_RESUME);
    EXPECT_EQ(window->timerRunning, 0);
    window->building = false;
    window->massList->DeleteAll();
    Command(CMD_RESUME);
    EXPECT_EQ(window->timerRunning, 0);
}

TEST_F(MenuCommandsTest, PauseKeyReachesThePauseCommandThroughTheAccelerator) {
    ASSERT_NE(window->hAccel, nullptr);
    Command(CMD_RESUME);
    ASSERT_EQ(window->timerRunning, 1);
    MSG key{window->hWnd, WM_KEYDOWN, VK_PAUSE, 0, 0, {0, 0}};
    EXPECT_NE(TranslateAcceleratorA(window->hWnd, window->hAccel, &key), 0);
    TestRunUntilIdle();
    EXPECT_EQ(window->timerRunning, 0);
}

TEST_F(MenuCommandsTest, MenuItemsPostTheirCommands) {
    ASSERT_TRUE(TestChooseMenuItem(window->hWnd, CMD_HEUN));
    TestRunUntilIdle();
    EXPECT_EQ(method, 1);
    ASSERT_TRUE(TestChooseMenuItem(window->hWnd, CMD_RESUME));
    TestRunUntilIdle();
    EXPECT_EQ(window->timerRunning, 1);
}

TEST_F(MenuCommandsTest, MethodsSwitchAndTheLastTwoSayTheyAreEuler) {
    struct Case {
        WORD command;
        int method;
        const char* text; // null: no message
    } cases[] = {
        {CMD_RUNGE_KUTTA, 2, "Runge-Kutta method not yet implemented\n this is really Euler"},
        {CMD_RELATIVISTIC, 3, "relativistic mass is not yet applied\n this is really Euler"},
        {CMD_EULER, 0, nullptr},
        {CMD_HEUN, 1, nullptr},
        {CMD_LEAPFROG, 4, nullptr},
        {CMD_RK4, 5, nullptr},
        {CMD_GAUSS_RADAU, 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TestClearMessageBoxLog();
        Command(c.command);
        EXPECT_EQ(method, c.method);
        if (c.text == nullptr) {
            EXPECT_TRUE(TestMessageBoxLog().empty());
            continue;
        }
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        EXPECT_EQ(LastBox()->text, c.text);
        EXPECT_EQ(LastBox()->caption, "menu switch");
        EXPECT_EQ(LastBox()->owner, nullptr);
        EXPECT_EQ(LastBox()->type, MB_OK);
    }
}

// dvOpt > Sun's relativistic term: grayed with a method that cannot add the term, else it
// switches the term and shows it checked; a method that cannot add it keeps the choice, its
// check mark shown on the grayed item.
TEST_F(MenuCommandsTest, TheRelativisticItemSwitchesTheTermForRk4AndGaussRadauOnly) {
    auto checked = [&] { return TestMenuItemChecked(window->hWnd, CMD_RELATIVITY); };
    struct Step {
        WORD command;   // a method's command, or CMD_RELATIVITY chosen in the menu
        bool enabled;   // the item may be chosen after the step
        int relativity; // after the step
    };
    const Step steps[] = {
        {CMD_EULER, false, RELATIVITY_NONE},
        {CMD_RELATIVITY, false, RELATIVITY_NONE}, // grayed: choosing it does nothing
        {CMD_RK4, true, RELATIVITY_NONE},
        {CMD_RELATIVITY, true, RELATIVITY_SUN},
        {CMD_LEAPFROG, false, RELATIVITY_SUN},
        {CMD_GAUSS_RADAU, true, RELATIVITY_SUN},
        {CMD_RELATIVITY, true, RELATIVITY_NONE},
        {CMD_RELATIVITY, true, RELATIVITY_SUN},
        // The tree's passes leave the term out: grayed while the tree is on, the choice kept.
        {CMD_TREE_GRAVITY, false, RELATIVITY_SUN},
        {CMD_RELATIVITY, false, RELATIVITY_SUN},
        {CMD_TREE_GRAVITY, true, RELATIVITY_SUN},
        {CMD_RELATIVITY, true, RELATIVITY_NONE},
        {CMD_RELATIVITY, true, RELATIVITY_SUN},
        {CMD_HEUN, false, RELATIVITY_SUN},
    };
    EXPECT_EQ(checked(), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        if (s.command == CMD_RELATIVITY) {
            // Through the menu, as a user chooses it: refused while grayed.
            const bool chosen = TestChooseMenuItem(window->hWnd, CMD_RELATIVITY);
            EXPECT_EQ(chosen, s.enabled);
            TestRunUntilIdle();
        } else {
            Command(s.command);
        }
        EXPECT_EQ(relativity, s.relativity);
        EXPECT_EQ(checked(), s.relativity == RELATIVITY_SUN ? 1 : 0);
    }
    // Grayed, the command itself changes nothing either (it has no key of its own).
    Command(CMD_RELATIVITY);
    EXPECT_EQ(relativity, RELATIVITY_SUN);
}

// The menu's texts live with the resources, the status line's in the table of methods: the
// dvOpt items are the methods by their status names, in the order of their codes, and below
// the separator under them the relativistic term and the tree gravity.
TEST_F(MenuCommandsTest, TheDvOptItemsAreTheMethodsInCodeOrder) {
    const std::vector<std::string> lines = TestMenuLines(window->hWnd);
    std::vector<std::string> items;
    bool inDvOpt = false;
    for (const std::string& line : lines) {
        if (line.rfind("  ", 0) != 0) {
            inDvOpt = line == "dv&Opt";
            continue;
        }
        if (!inDvOpt)
            continue;
        // The method in force carries the check mark.
        std::string item = line.substr(2);
        const std::string checked = " (checked)";
        if (item.size() > checked.size() &&
            item.compare(item.size() - checked.size(), checked.size(), checked) == 0)
            item.erase(item.size() - checked.size());
        items.push_back(item);
    }
    ASSERT_EQ(items.size(), MethodRows().size() + 3);
    for (const MethodRow& row : MethodRows())
        EXPECT_EQ(items[static_cast<size_t>(row.code)], row.statusName);
    EXPECT_EQ(items[MethodRows().size()], "---");
    EXPECT_EQ(items[MethodRows().size() + 1], RELATIVITY_ITEM);
    EXPECT_EQ(items.back(), "&Tree gravity (approximate)");
}

TEST_F(MenuCommandsTest, FutureHomesOnlyShowTheirMessages) {
    Command(CMD_RESUME);
    struct Case {
        WORD command;
        const char* text;
    } cases[] = {{CMD_SOLAR_SYSTEM, "Future Home of the Solar System appoximately"},
                 {CMD_DENSE_STARS, "Future Home of Neutron Stars"}};
    MassList* list = window->massList;
    for (const Case& c : cases) {
        TestClearMessageBoxLog();
        Command(c.command);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        EXPECT_EQ(LastBox()->text, c.text);
        EXPECT_EQ(LastBox()->caption, "Jex_GravityObj");
        EXPECT_EQ(LastBox()->Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    }
    EXPECT_EQ(window->massList, list);
    EXPECT_EQ(window->timerRunning, 1); // these boxes do not stop the motion
}

TEST_F(MenuCommandsTest, ChooseFileCancelledSaysSoAndRedraws) {
    TestCancelFileDialogs();
    MarkClientArea(RGB(255, 0, 255));
    Command(CMD_BACKGROUND_FILE);
    ASSERT_FALSE(TestMessageBoxLog().empty());
    EXPECT_EQ(LastBox()->text, "cancelled");
    EXPECT_EQ(LastBox()->caption, "Jex_GravityObj");
    EXPECT_EQ(LastBox()->owner, nullptr);
    EXPECT_EQ(window->backgroundIndex, DEFAULT_BACKGROUND);
    EXPECT_EQ(window->backgrounds[FILE_BACKGROUND], nullptr);
    EXPECT_NE(ClientPixel(200, window->barHeight + 200), RGB(255, 0, 255)); // the still redraw
    ASSERT_FALSE(TestFileDialogLog().empty());
    EXPECT_EQ(TestFileDialogLog().back().proposedName, "*.bmp");
}

TEST_F(MenuCommandsTest, ChooseFileTwiceReleasesTheFirstPicture) {
    std::string red = WriteBmp("menu_red.bmp", 255, 0, 0);
    std::string blue = WriteBmp("menu_blue.bmp", 0, 0, 255);
    TestChooseFile(red);
    Command(CMD_BACKGROUND_FILE);
    HBITMAP first = window->backgrounds[FILE_BACKGROUND];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window->backgroundIndex, FILE_BACKGROUND);
    EXPECT_EQ(TestGetPixel(window->backDC->hDC, 1, 1), RGB(255, 0, 0));

    TestChooseFile(blue);
    Command(CMD_BACKGROUND_FILE);
    HBITMAP second = window->backgrounds[FILE_BACKGROUND];
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetObjectA(first, 0, nullptr), 0); // released
    EXPECT_EQ(TestGetPixel(window->backDC->hDC, 1, 1), RGB(0, 0, 255));

    Command(CMD_DEFAULT_BACKGROUND);
    EXPECT_EQ(window->backgroundIndex, DEFAULT_BACKGROUND);
    EXPECT_EQ(TestGetPixel(window->backDC->hDC, 3, 3),
              TestGetBitmapPixel(window->backgrounds[DEFAULT_BACKGROUND], 3, 3));
}

TEST_F(MenuCommandsTest, ChooseFileThatIsNoPictureKeepsTheBackground) {
    // The warning names the file as it is called, also when its name is not ASCII.
    for (const char* name : {"_menu_not_a_picture.bmp", "_\xC3\xBCn\xC3\xAF_text.bmp"}) {
        std::string path = ::testing::TempDir() + std::to_string(::getpid()) + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("BM this is no bitmap", f);
        std::fclose(f);
        COLORREF shown = TestGetPixel(window->backDC->hDC, 3, 3);
        TestClearMessageBoxLog();
        TestChooseFile(path);
        Command(CMD_BACKGROUND_FILE);
        EXPECT_EQ(window->backgroundIndex, DEFAULT_BACKGROUND);
        EXPECT_EQ(window->backgrounds[FILE_BACKGROUND], nullptr);
        EXPECT_EQ(TestGetPixel(window->backDC->hDC, 3, 3), shown);
        ASSERT_FALSE(TestMessageBoxLog().empty());
        EXPECT_NE(LastBox()->text.find(path), std::string::npos);
        EXPECT_EQ(LastBox()->shownText, "Unable to load " + path + " as a background picture.");
        EXPECT_EQ(LastBox()->Icon(), static_cast<UINT>(MB_ICONWARNING));
        std::remove(path.c_str());
    }
}

TEST_F(MenuCommandsTest, AboutWhileRunningStopsTheMotionForGood) {
    window->timerInterval = 10;
    Command(CMD_RESUME);
    TestRunFor(50);
    int64_t before = window->totalSteps;
    // The box stays open 150 ms: a timer still set would step the list meanwhile.
    TestAnswerMessageBoxes(IDOK, 150);
    Command(CMD_ABOUT);
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_EQ(window->totalSteps, before);
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    TestRunFor(60);
    EXPECT_EQ(window->totalSteps, before);
}

TEST_F(MenuCommandsTest, AboutMessageHasFiveLinesTheVersionAndTheManualAndNoAddress) {
    Command(CMD_ABOUT);
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    const MessageBoxRecord& box = *LastBox();
    EXPECT_EQ(box.owner, window->hWnd);
    EXPECT_EQ(box.caption, "Jex_GravityObj");
    EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    std::vector<std::string> lines = Lines(box.text);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "For information about Jex Gravity email to:");
    EXPECT_EQ(lines[3], "Jex_Gravity");
    // An installed program has no README: the manual, and the version.
    EXPECT_EQ(box.text.find("README"), std::string::npos);
    EXPECT_NE(box.text.find("man gravity"), std::string::npos);
    EXPECT_EQ(lines[4].rfind(std::string("Version ") + ProgramVersion() + ".", 0), 0u) << lines[4];
    EXPECT_EQ(box.text.find('@'), std::string::npos);
}

TEST_F(MenuCommandsTest, UnitsMessageStopsTheMotionAndShowsScaleSystemAndG) {
    struct Case {
        int sysUnits;
        float scale;
        const char* head;
    } cases[] = {
        {UNITS_PLANETARY, 1.0f, "100 pixels = 1 su\n"},
        {UNITS_USER, 2.0f, "50 pixels = 1 su\n"},
        {7, 0.25f, "400 pixels = 1 su\n"},
        {UNITS_LUNAR, 3.0f, "33 pixels = 1 su\n"},
    };
    const char* names[] = {"User", "Star Cluster", "Planetary", "Lunar"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        Command(CMD_RESUME);
        sysUnits = c.sysUnits;
        window->massList->scale = c.scale;
        TestClearMessageBoxLog();
        Command(CMD_GRAVITATIONAL);
        EXPECT_EQ(window->timerRunning, 0);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const std::string& text = LastBox()->text;
        EXPECT_EQ(text.rfind(c.head, 0), 0u) << text;
        std::string name = c.sysUnits >= 0 && c.sysUnits <= 3 ? names[c.sysUnits] : "unknown";
        EXPECT_NE(text.find("current system units[su] == " + name + "\nin which G=8.88712E-10\n"),
                  std::string::npos);
        EXPECT_NE(text.find("LM = 1 Lunar mass = 7.34579e22 kg\n\n"), std::string::npos);
        EXPECT_FALSE(Lines(text).back().empty()); // the closing notice line
        EXPECT_NE(Lines(text).back().find(std::string("gravity ") + ProgramVersion() +
                                          ": man gravity lists"),
                  std::string::npos);
        EXPECT_EQ(LastBox()->owner, window->hWnd);
        EXPECT_EQ(LastBox()->Icon(), static_cast<UINT>(MB_ICONINFORMATION));
    }
}

TEST_F(MenuCommandsTest, ShowConstantsOpensTheViewMode) {
    ASSERT_FALSE(IsWindowVisible(window->hConstDlg));
    Command(CMD_SHOW_CONSTANTS);
    HWND dlg = window->hConstDlg;
    EXPECT_TRUE(IsWindowVisible(dlg));
    EXPECT_TRUE(IsWindowEnabled(dlg));
    for (int id : {16, 17, 18, 19, 31, 27, 20, 21, 22, 23})
        EXPECT_FALSE(ItemEnabled(dlg, id)) << id;
    for (int id : {29, 30, 28, 25, 26, 41, 1, 24})
        EXPECT_TRUE(ItemEnabled(dlg, id)) << id;
}

TEST_F(MenuCommandsTest, NewOpensTheNewSystemModeAndStopsTheMotion) {
    Command(CMD_RESUME);
    Command(CMD_NEW);
    HWND dlg = window->hConstDlg;
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_TRUE(IsWindowVisible(dlg));
    for (int id : {31, 27, 20, 21, 22, 23, 28, 25, 26, 41})
        EXPECT_TRUE(ItemEnabled(dlg, id)) << id;
    EXPECT_FALSE(ItemEnabled(dlg, 16)); // "planetary" is selected, not "user"
    EXPECT_FALSE(ItemEnabled(dlg, 17));
}

TEST_F(MenuCommandsTest, NewAndShowConstantsDoNothingWithoutTheDialog) {
    DestroyWindow(window->hConstDlg);
    window->hConstDlg = nullptr;
    Command(CMD_RESUME);
    Command(CMD_NEW);
    EXPECT_EQ(window->timerRunning, 1);
    Key('N', TEST_CTRL); // the key of CMD_NEW is refused the same way
    EXPECT_EQ(window->timerRunning, 1);
    Command(CMD_SHOW_CONSTANTS);
    EXPECT_EQ(TestActiveDialog(), nullptr);
}

// On a 1366 x 728 work area: start-up lays out 950, 580, 470, 285 (hMargin, vMargin,
// hCenter, vCenter), HiRes 1020, 580, 510, 290 and LowRes 950, 610, 470, 290, whatever
// came before; LowRes is not the start-up layout (17/20 of the height, centre modulo 20).
TEST_F(MenuCommandsTest, HiResThenLowResRestoresTheLowResLayout) {
    LayoutStartup(1366, 728, hinc, vinc, barsHeight);
    struct Case {
        WORD command; // 0: the start-up layout as it stands
        unsigned hMargin, vMargin, hCenter, vCenter;
    };
    const Case cases[] = {
        {0, 950, 580, 470, 285},          {CMD_HIRES, 1020, 580, 510, 290},
        {CMD_LOWRES, 950, 610, 470, 290}, {CMD_HIRES, 1020, 580, 510, 290},
        {CMD_LOWRES, 950, 610, 470, 290},
    };
    for (const Case& c : cases) {
        if (c.command)
            Command(c.command);
        SCOPED_TRACE(testing::Message() << "after command " << c.command);
        EXPECT_EQ(hMargin, c.hMargin);
        EXPECT_EQ(vMargin, c.vMargin);
        EXPECT_EQ(hCenter, c.hCenter);
        EXPECT_EQ(vCenter, c.vCenter);
        EXPECT_EQ(zMargin, hMargin);
        EXPECT_EQ(width, 1366u); // the rules keep the stored work area
        EXPECT_EQ(height, 728u);
    }
}

TEST_F(MenuCommandsTest, ExitDestroysTheWindow) {
    Command(CMD_EXIT);
    EXPECT_FALSE(IsWindow(window->hWnd));
}

} // namespace
