// System files in the window: saving and opening through the File menu's keys, the state they
// carry, the files refused, and the file named on the command line.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/constants_dialog.h"
#include "app/gravity_window.h"
#include "app/system_files.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "tests/app/kept_system_fixture.h"

namespace {

// Reads a dialog control's text as a string. GetDlgItemTextA cuts longer text to 63 characters and
// its terminating zero, which is ample for the short numbers compared here; the zeroed buffer
// yields "" if nothing is written.
std::string ItemText(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class SystemFilesTest : public KeptSystemTest {
  protected:
    // A system run for a while with settings of its own, so that a round trip has something
    // to keep: Heun, three passes a tick, a 70 ms period, lunar units, 1000 px per unit, a
    // turned and panned view and the second data page.
    void GiveItSettingsOfItsOwn();
    void Steps(int ticks) {
        for (int i = 0; i < ticks; ++i)
            SpaceStep();
    }
};

// The settings are put straight into the globals and window fields, without the constants dialog.
// The ticks come last because they must run under these settings: 4 ticks of 3 passes make the 12
// steps that the tests below look for in the status line and in totalSteps.
void SystemFilesTest::GiveItSettingsOfItsOwn() {
    GravityWindow& w = *window;
    SelectUnitSystem(UNITS_LUNAR);
    // The same three values go to the unit system here and to the window's fields just below.
    // Change them together, and with them the texts "8.640e+02" and "T=864s" expected further
    // down.
    ApplyDerivedUnits(3.844e8, 864.0, 7.349e22);
    w.secondsPerUnit = 864.0;
    w.metersPerUnit = 3.844e8;
    w.kgPerUnit = 7.349e22;
    cv = 1000.0;
    method = METHOD_HEUN;
    w.loopsPerTick = 3;
    w.timerInterval = 70;
    w.massList->turn = 12.0;
    w.massList->scale = 0.5f;
    LRCount = 64.0f;
    pageBase = 49;
    Steps(4);
}

// The system is saved, run 5 ticks further and noted, then replaced by another. After the file is
// opened, the state must equal the saved one, and 5 more ticks must lead to the noted one. The
// second comparison would also catch something that influences the motion but is absent from the
// state's text.
TEST_F(SystemFilesTest, SavedAndOpenedTheSystemIsTheSameAndGoesOnTheSame) {
    GiveItSettingsOfItsOwn();
    const std::string saved = State();
    const std::string path = Path("kept.gravity");
    TestChooseFile(Path("kept")); // the extension is added
    KeyThroughRun('S', TEST_CTRL);
    // An ASSERT, because the next lines index the log and an empty one would be read out of range.
    ASSERT_EQ(TestFileDialogLog().size(), 1u);
    EXPECT_EQ(TestFileDialogLog()[0].title, "Save System As");
    EXPECT_EQ(TestFileDialogLog()[0].proposedName, "system.gravity");
    EXPECT_TRUE(TestMessageBoxLog().empty());
    // State() gives the same text as the file holds, byte for byte, so the later comparisons of
    // State() are comparisons with the file.
    ASSERT_EQ(ReadFile(path), saved);
    Steps(5);
    const std::string goneOn = State();

    // Another system and other settings in between; the file brings all of it back.
    window->massCount = 0;
    window->BuildSystem();
    SelectUnitSystem(UNITS_STAR_CLUSTER);
    cv = 100.0;
    method = METHOD_EULER;
    window->loopsPerTick = 1;
    window->timerInterval = 50;
    // The motion is started so that the file is opened over a running system; without this the
    // check that it waits paused would pass trivially.
    RunCommand(*window, CMD_RESUME);
    TestChooseFile(path);
    KeyThroughRun('O', TEST_CTRL);
    EXPECT_TRUE(TestMessageBoxLog().empty());
    EXPECT_EQ(TestFileDialogLog().back().title, "Open System");
    EXPECT_EQ(TestFileDialogLog().back().initialDir, folder.Path()) << "the folder of the save";
    EXPECT_EQ(State(), saved);
    EXPECT_EQ(window->timerRunning, 0) << "an opened system waits, paused";
    EXPECT_EQ(window->massCount, StarCount);
    EXPECT_EQ(window->loopsPerTick, 3);
    EXPECT_EQ(window->timerInterval, 70u);
    // The constants dialog shows the file's values.
    HWND dialog = window->hConstDlg;
    EXPECT_EQ(ItemText(dialog, IDC_CONST_PERIOD), "70");
    EXPECT_EQ(ItemText(dialog, IDC_CONST_LOOPS), "3");
    EXPECT_EQ(ItemText(dialog, IDC_CONST_MCNT), std::to_string(StarCount));
    EXPECT_EQ(ItemText(dialog, IDC_CONST_SECONDS), "8.640e+02");
    // Both the expected button and its former rival are checked: the values set in between belong
    // to other units and 100 px, so a selection that did not move would show here.
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CONST_SATELLITE), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CONST_PLANETARY), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CONST_RES_1000), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CONST_RES_100), BST_UNCHECKED);
    // The status line of the next frame says so too.
    DrawCurrentFrame(*window);
    // rfind with position 0 matches only at the start of the text, so a result of 0 means "begins
    // with". The 12 is the 4 ticks of 3 passes made before the save, not the 5 ticks after it.
    EXPECT_EQ(std::string(window->strings[SLOT_STATUS]).rfind("T >> 12, T=864s", 0), 0u)
        << window->strings[SLOT_STATUS];
    // And it goes on bit for bit as the system that was never saved.
    Steps(5);
    EXPECT_EQ(State(), goneOn);
}

// The state of the moment of the command is saved; the ticks go on behind the chooser.
TEST_F(SystemFilesTest, SavingWhileRunningTakesTheStateOfTheCommandAndKeepsTheMotion) {
    window->timerInterval = 10;
    RunCommand(*window, CMD_RESUME);
    TestRunFor(100);
    // Nothing between this line and the command runs the message loop for a tick, so this is
    // exactly the state the command meets.
    const std::string now = State();
    const int64_t steps = window->totalSteps;
    TestChooseFile(Path("running.gravity"), 300);
    window->MenuCommand(WM_COMMAND, CMD_SAVE_SYSTEM, 0);
    EXPECT_EQ(window->timerRunning, 1);
    EXPECT_GT(window->totalSteps, steps) << "no tick while the chooser was open";
    // The step count has grown by now, yet the file must match the earlier text: the state is
    // captured before the chooser opens, not when it closes.
    EXPECT_EQ(ReadFile(Path("running.gravity")), now);
}

// Every file refused leaves the running system as it was: the warning box names the file,
// the line and what is wrong.
TEST_F(SystemFilesTest, ARefusedFileLeavesTheRunningSystemAsItWas) {
    const std::string head = "# format = 1\n# units = planetary\n";
    const std::string columns = "kind,id,mass,radius,x,y,z,vx,vy,vz\n";
    std::string tooMany = head + columns;
    const int most = static_cast<int>(MAX_WINDOW_BODIES);
    // A row with a seven-digit id is 40 characters long, line break included; reserving the room
    // at once avoids repeated copying of a very long string.
    tooMany.reserve(tooMany.size() + static_cast<size_t>(most + 1) * 40);
    for (int id = 1; id <= most + 1; ++id)
        tooMany +=
            "debris," + std::to_string(id) + ",1e-9,1," + std::to_string(id) + ",0,0,0,0,0\n";
    // Body n stands on line n + 3, so the first one too many, body most + 1, is on line most + 4.
    // The string must outlive the cases, one of which keeps a pointer into it.
    const std::string tooManySays = "line " + std::to_string(most + 4) + ": more than " +
                                    std::to_string(most) + " bodies: this program opens at most " +
                                    std::to_string(most);
    struct Case {
        const char* name;
        std::string text;
        const char* says; // in the box, after the file's name
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"no-format", "# units = planetary\n" + columns, "line 1: "},
        {"nan-mass", head + columns + "star,1,nan,7e5,0,0,0,0,0,0\n", "line 4: mass"},
        {"zero-radius", head + columns + "star,1,1,0,0,0,0,0,0,0\n",
         "line 4: radius is not positive"},
        {"unknown-kind", head + columns + "comet,1,1,1,0,0,0,0,0,0\n", "line 4: kind 'comet'"},
        {"too-few-fields", head + columns + "star,1,1,1,0,0,0\n", "line 4: "},
        {"long-line", head + "# " + std::string(5000, 'x') + "\n" + columns,
         "line 3: the line is longer"},
        {"cut-short", head + columns + "star,1,1,1,0,0,0,0,0,0",
         "line 4: the last line has no line break"},
        {"more-than-a-million", tooMany, tooManySays.c_str()},
        {"loose-tolerance", head + "# gauss_radau_epsilon = 0.5\n" + columns,
         "line 3: gauss_radau_epsilon 0.5 is not above 0 and at most 0.01"},
    };
    for (bool running : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (running ? ", running" : ", paused"));
            const std::string path = WriteFile(std::string(c.name) + ".gravity", c.text);
            // A running case leaves the timer on, so the motion is stopped first: each case then
            // starts paused and makes one step of its own before the state is noted.
            GravityWindowTesting::StopMotion(*window);
            SpaceStep();
            if (running)
                RunCommand(*window, CMD_RESUME);
            const std::string before = State();
            // The list's address is kept to show that a refused file does not even swap in a new
            // list object.
            MassList* list = window->massList;
            // The rewind snapshots are counted because a refused opening must neither add one nor
            // clear them.
            const size_t snapshots = RunOf(*window).Rewind().Ring().Count();
            TestClearMessageBoxLog();
            TestChooseFile(path);
            window->MenuCommand(WM_COMMAND, CMD_OPEN_SYSTEM, 0);
            ASSERT_EQ(TestMessageBoxLog().size(), 1u);
            const MessageBoxRecord& box = TestMessageBoxLog()[0];
            EXPECT_EQ(box.caption, "Open System");
            EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONWARNING));
            EXPECT_NE(box.text.find(path + "\n" + c.says), std::string::npos) << box.text;
            EXPECT_NE(box.text.find("The running system goes on as it was."), std::string::npos);
            EXPECT_EQ(window->massList, list);
            EXPECT_EQ(window->timerRunning, running ? 1 : 0);
            // Only a paused system can be compared exactly; a running one may tick between the
            // note and the check, so there the list and the timer have to do.
            if (!running) {
                EXPECT_EQ(State(), before);
                EXPECT_EQ(RunOf(*window).Rewind().Ring().Count(), snapshots);
            }
        }
    }
    GravityWindowTesting::StopMotion(*window);
}

TEST_F(SystemFilesTest, ASystemTheReaderWouldRefuseIsNotSavedAndTheOldFileStays) {
    const std::string path = WriteFile("old.gravity", "what was there\n");
    Mass* body = window->massList->head;
    // The list holds text lines as well as bodies, so the first body need not be its head. The
    // walk relies on at least one body being there.
    while (body->IsTextLine())
        body = body->next;
    body->pos.fx = std::nan("");
    TestAnswerMessageBoxes(IDYES); // to the question whether to replace the file
    TestChooseFile(path);
    KeyThroughRun('S', TEST_CTRL);
    // Two boxes in this order: the question about replacing, answered with Yes, then the refusal.
    // The old file thus survives although its replacement was agreed to.
    ASSERT_EQ(TestMessageBoxLog().size(), 2u);
    EXPECT_NE(TestMessageBoxLog()[0].text.find("already exists"), std::string::npos);
    const MessageBoxRecord& box = TestMessageBoxLog()[1];
    EXPECT_EQ(box.caption, "Save System As");
    EXPECT_NE(box.text.find(path + "\nnot saved: body " + std::to_string(body->id) +
                            ": x is not a finite number"),
              std::string::npos)
        << box.text;
    std::string why, kept;
    // If the reading fails, the reason takes the place of the contents, so the failed comparison
    // prints why.
    EXPECT_EQ(ReadWholeFile(path, 1024, kept, why) ? kept : why, "what was there\n");
}

TEST_F(SystemFilesTest, ASaveOverWhatIsNoRegularFileLeavesItAndSaysSo) {
    const std::string pipe = Path("pipe.gravity");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TestAnswerMessageBoxes(IDYES); // to the question whether to replace the file
    TestChooseFile(pipe);
    KeyThroughRun('S', TEST_CTRL);
    ASSERT_FALSE(TestMessageBoxLog().empty());
    const MessageBoxRecord& box = TestMessageBoxLog().back();
    EXPECT_EQ(box.caption, "Save System As");
    EXPECT_NE(box.text.find(pipe + "\nis not a regular file (a device, a pipe or a socket): "
                                   "not replaced"),
              std::string::npos)
        << box.text;
    struct stat st {};
    // lstat looks at the path itself without opening it: opening a pipe for reading could block
    // with no writer, and a link put in its place would not be followed.
    ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

class CommandLineStart : public SystemFilesTest {
  protected:
    // A second window, started as Run starts it with `commandLine`.
    std::unique_ptr<GravityWindow> Start(const std::string& commandLine) {
        // The fixture's first window goes before the platform and the process-wide state are
        // reset, and only then is the new one made. Take what you need from the old window before
        // calling this. GoogleTest runs TearDown again after the test, so it must bear repeated
        // calls.
        TearDown();
        TestResetPlatform();
        ResetProcessState();
        auto w = std::make_unique<GravityWindow>("Jex_Gravity", GetModuleHandleA(nullptr), nullptr,
                                                 commandLine.c_str(), "Jex_GravityObj",
                                                 SW_SHOWDEFAULT, 100, 101);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(StartLikeRun(*w));
        TestRunUntilIdle();
        return w;
    }
};

TEST_F(CommandLineStart, AFileNamedOnTheCommandLineOpensInsteadOfTheCluster) {
    GiveItSettingsOfItsOwn();
    const std::string path = Path("start here.gravity"); // a blank in the name
    SystemFileError error;
    // Written directly, not through the menu, so no chooser has been used: the last folder checked
    // below can only come from the command line's file.
    ASSERT_TRUE(WriteSystemFile(
        path, CaptureSystem(*window->massList, GravityWindowTesting::CurrentRunSettings(*window)),
        error))
        << error.Text();
    const std::string saved = ReadFile(path);
    window = Start(path);
    EXPECT_TRUE(TestMessageBoxLog().empty());
    EXPECT_TRUE(RunOf(*window).Files().OpenedAtStart());
    EXPECT_EQ(State(), saved) << "units, scale and values of the file, not the start-up ones";
    EXPECT_EQ(sysUnits, UNITS_LUNAR);
    EXPECT_EQ(cv, 1000.0);
    EXPECT_EQ(window->totalSteps, 12);
    EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, IDC_CONST_SATELLITE), BST_CHECKED);
    EXPECT_EQ(RunOf(*window).Files().Chooser().LastFolder(), folder.Path());
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_TRUE(GravityWindowTesting::StartHintShown(*window));
}

TEST_F(CommandLineStart, AnUnreadableFileIsNamedAndTheClusterStartsAsWithoutOne) {
    const std::string bad = WriteFile(
        "bad.gravity", "# format = 1\n# units = metric\nkind,id,mass,radius,x,y,z,vx,vy,vz\n");
    struct Case {
        std::string commandLine;
        std::string says; // in the one warning box; "" for no box
    } cases[] = {
        {bad, bad + "\nline 2: units 'metric'"},
        {Path("missing.gravity"), Path("missing.gravity") + "\ncannot open the file"},
        {folder.Path(), folder.Path() + "\nis a folder"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        window = Start(c.commandLine);
        const auto& boxes = TestMessageBoxLog();
        if (c.says.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            // Exactly one box at each start also shows that the log begins afresh with every new
            // window.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(c.says), std::string::npos) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find("starts with the random cluster"), std::string::npos);
            EXPECT_EQ(boxes[0].Icon(), static_cast<UINT>(MB_ICONWARNING));
        }
        EXPECT_FALSE(RunOf(*window).Files().OpenedAtStart());
        // The list counts two entries more than there are bodies, 338 against 336, as it holds
        // more than the bodies alone.
        EXPECT_EQ(window->massList->count, 338);
        EXPECT_EQ(window->massCount, 336);
        EXPECT_EQ(window->totalSteps, 0);
        EXPECT_EQ(sysUnits, UNITS_PLANETARY);
        EXPECT_EQ(cv, 100.0);
        EXPECT_EQ(window->secondsPerUnit, 86400.0);
        EXPECT_EQ(IsDlgButtonChecked(window->hConstDlg, IDC_CONST_PLANETARY), BST_CHECKED);
    }
}

} // namespace
