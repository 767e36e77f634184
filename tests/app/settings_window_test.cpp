// The main window with a settings file: the designed start when there is none (or the switch
// is off), the window and run settings across a restart with "Start As I Left It", the file
// choosers' folders always, and bad, unreadable or unwritable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/gravity_window.h"
#include "app/settings_file.h"
#include "app/system_files.h"
#include "core/system_description.h"
#include "core/system_file.h"
#include "tests/app/app_window_fixture.h"
#include "tests/app/picture_file.h"
#include "tests/app/settings_fixture.h"
#include "view/geometry.h"

namespace {

namespace fs = std::filesystem;

// The drawing-area layout in force.
struct Layout {
    // The members have the names of the globals they copy. Inside LayoutNow, a free function,
    // those same names mean the globals.
    unsigned hMargin, vMargin, hCenter, vCenter;
    bool operator==(const Layout&) const = default;
};
Layout LayoutNow() {
    // The values are copied, so a layout taken in one run can still be compared after that run has
    // ended and another has set the globals anew.
    return Layout{hMargin, vMargin, hCenter, vCenter};
}

class SettingsWindowTest : public ::testing::Test {
  protected:
    // Done once for all tests of the suite; what belongs to a single run is reset in Start
    // instead.
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartOffscreenApplication());
        RegisterGravityResources();
    }
    void TearDown() override {
        // Quit copes with a run that the test has already ended: it finds no window, destroys
        // nothing and just clears the pointers.
        Quit();
        TestResetPlatform();
    }

    // A run of the program up to its loop, with the settings file of the folder (or none), the
    // command line `commandLine` and the kept system's file `leftSystem`.
    void Start(bool withSettings = true, const std::string& commandLine = "") {
        TestResetPlatform();
        ResetProcessState();
        report = std::make_unique<ReportStream>();
        file = std::make_unique<SettingsFile>(folder.path, report->Stream());
        programSettings = withSettings ? file.get() : nullptr;
        programLeftSystem = leftSystem;
        window = MakeGravityWindow(commandLine.c_str());
        ASSERT_TRUE(StartLikeRun(*window));
        TestRunUntilIdle();
    }
    // The end of the run, as Ctrl+Q ends it: the window destroyed, which writes the settings.
    void Quit() {
        if (window && IsWindow(window->hWnd))
            DestroyWindow(window->hWnd);
        TestRunUntilIdle();
        window.reset();
        ResetAppToLoadValues();
    }
    void Command(WORD id) {
        PostMessageA(window->hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        TestRunUntilIdle();
    }
    void Key(int virtualKey) {
        TestKeyPress(window->hWnd, virtualKey, 0);
        TestRunUntilIdle();
    }
    WINDOWPLACEMENT Placement() {
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        EXPECT_TRUE(GetWindowPlacement(window->hWnd, &p));
        return p;
    }
    // What the designed start gives on this screen, from a run without a settings file, and
    // then the layout of a menu command.
    Layout DesignedLayout(WORD layoutCommand = 0) {
        Start(false);
        if (layoutCommand)
            Command(layoutCommand);
        const Layout designed = LayoutNow();
        Quit();
        return designed;
    }

    SettingsFolder folder;
    std::unique_ptr<ReportStream> report;
    std::unique_ptr<SettingsFile> file;
    std::string leftSystem; // where Start As I Left It keeps the system; empty: nowhere
    std::unique_ptr<GravityWindow> window;
};

// Every value the designed start fixes.
void ExpectDesignedStart(GravityWindow& w, const Layout& designed) {
    EXPECT_EQ(w.timerInterval, 50u);
    EXPECT_EQ(w.loopsPerTick, 1);
    EXPECT_EQ(method, METHOD_EULER);
    EXPECT_EQ(w.backgroundIndex, DEFAULT_BACKGROUND);
    EXPECT_EQ(w.massCount, 336);
    EXPECT_EQ(w.timerRunning, 0);
    EXPECT_EQ(sysUnits, 2);
    EXPECT_TRUE(LayoutNow() == designed);
    EXPECT_FALSE(GravityWindowTesting::StartAsILeftIt(w));
    EXPECT_EQ(TestMenuItemChecked(w.hWnd, CMD_START_AS_I_LEFT_IT), 0);
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    ASSERT_TRUE(GetWindowPlacement(w.hWnd, &p));
    EXPECT_EQ(p.showCmd, UINT{SW_SHOWMAXIMIZED});
    EXPECT_STREQ(w.dlgText[4], "50");
    EXPECT_STREQ(w.dlgText[5], "1");
}

TEST_F(SettingsWindowTest, WithoutAFileTheStartIsTheDesignedOneAndNothingIsWritten) {
    const Layout designed = DesignedLayout();
    Start();
    ExpectDesignedStart(*window, designed);
    Quit();
    // `folder.path` is the path of the settings file itself, not of a directory, so this says that
    // no file was made.
    EXPECT_FALSE(fs::exists(folder.path)) << "a run that changes nothing stores nothing";
    EXPECT_TRUE(report->Lines().empty());
}

TEST_F(SettingsWindowTest, StartAsILeftItKeepsTheWindowAndRunSettingsAcrossARestart) {
    Start();
    const Layout designed = LayoutNow();
    Command(CMD_START_AS_I_LEFT_IT);
    EXPECT_TRUE(GravityWindowTesting::StartAsILeftIt(*window));
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_START_AS_I_LEFT_IT), 1);
    Command(CMD_LOWRES);
    const Layout lowRes = LayoutNow();
    ASSERT_FALSE(lowRes == designed);
    Command(CMD_HEUN);
    window->timerInterval = 120; // as the constants dialog's OK sets them
    window->loopsPerTick = 3;
    const std::string picture = WriteBmp("settings_sky.bmp", 10, 20, 30);
    TestChooseFile(picture);
    Command(CMD_BACKGROUND_FILE);
    ASSERT_EQ(window->backgroundIndex, FILE_BACKGROUND);
    ShowWindow(window->hWnd, SW_RESTORE);
    MoveWindow(window->hWnd, 30, 40, 800, 500, TRUE);
    TestRunUntilIdle();
    const Layout left = LayoutNow(); // a window that is not maximized lays out for its size
    Quit();
    EXPECT_EQ(folder.Value("switches", "start_as_i_left_it"), "1");
    EXPECT_EQ(folder.Value("start", "layout"), "lowres");
    EXPECT_EQ(folder.Value("start", "background"), picture);

    Start();
    EXPECT_TRUE(report->Lines().empty());
    EXPECT_TRUE(GravityWindowTesting::StartAsILeftIt(*window));
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_START_AS_I_LEFT_IT), 1);
    EXPECT_EQ(GravityWindowTesting::LayoutChoice(*window), LAYOUT_LOWRES);
    EXPECT_TRUE(LayoutNow() == left);
    EXPECT_EQ(method, METHOD_HEUN);
    EXPECT_EQ(window->timerInterval, 120u);
    EXPECT_EQ(window->loopsPerTick, 3);
    EXPECT_STREQ(window->dlgText[4], "120") << "the constants dialog shows them";
    EXPECT_STREQ(window->dlgText[5], "3");
    EXPECT_EQ(window->backgroundIndex, FILE_BACKGROUND);
    EXPECT_EQ(GravityWindowTesting::BackgroundFile(*window), picture);
    const WINDOWPLACEMENT p = Placement();
    EXPECT_EQ(p.showCmd, UINT{SW_SHOWNORMAL});
    EXPECT_EQ(p.rcNormalPosition.left, 30);
    EXPECT_EQ(p.rcNormalPosition.top, 40);
    EXPECT_EQ(p.rcNormalPosition.right - p.rcNormalPosition.left, 800);
    EXPECT_EQ(p.rcNormalPosition.bottom - p.rcNormalPosition.top, 500);
    // The system itself is the start-up cluster, paused.
    EXPECT_EQ(window->massCount, 336);
    EXPECT_EQ(window->timerRunning, 0);
    fs::remove(picture);
}

TEST_F(SettingsWindowTest, AMaximizedWindowIsMaximizedAgainAndRestoresToItsPlace) {
    const Layout lowRes = DesignedLayout(CMD_LOWRES);
    folder.Write("[gravity]\nversion=1\n[switches]\nstart_as_i_left_it=1\n"
                 "[start]\nmaximized=1\nx=50\ny=60\nwidth=800\nheight=500\nlayout=lowres\n");
    Start();
    WINDOWPLACEMENT p = Placement();
    EXPECT_EQ(p.showCmd, UINT{SW_SHOWMAXIMIZED});
    EXPECT_TRUE(LayoutNow() == lowRes) << "the layout of the View menu, over the work area";
    ShowWindow(window->hWnd, SW_RESTORE);
    TestRunUntilIdle();
    p = Placement();
    EXPECT_EQ(p.rcNormalPosition.left, 50);
    EXPECT_EQ(p.rcNormalPosition.right, 850);
}

TEST_F(SettingsWindowTest, WithTheSwitchOffTheStartIsTheDesignedOneWhateverTheFileHolds) {
    const Layout designed = DesignedLayout();
    // The place, period and passes here differ from the designed ones, so if any of them were
    // applied ExpectDesignedStart would notice.
    folder.Write("[gravity]\nversion=1\n[switches]\nstart_as_i_left_it=0\n"
                 "[start]\nmaximized=0\nx=5\ny=5\nwidth=300\nheight=200\nlayout=hires\n"
                 "method=1\nperiod=10\npasses=9\n");
    Start();
    ExpectDesignedStart(*window, designed);
    EXPECT_TRUE(report->Lines().empty());
    Quit();
    EXPECT_EQ(folder.Value("start", "method"), "<none>") << "a switch that is off keeps none";
}

TEST_F(SettingsWindowTest, TurningTheSwitchOffGivesTheDesignedStartNextTime) {
    const Layout designed = DesignedLayout();
    Start();
    Command(CMD_START_AS_I_LEFT_IT);
    Command(CMD_HIRES);
    Command(CMD_HEUN);
    Quit();
    Start();
    // Shows that the first run really stored something; otherwise the designed start at the end
    // would prove nothing.
    EXPECT_EQ(method, METHOD_HEUN);
    Command(CMD_START_AS_I_LEFT_IT); // off again
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_START_AS_I_LEFT_IT), 0);
    Quit();
    Start();
    // The second run ended with Heun still in force, so Euler here means that the settings were
    // dropped with the switch.
    ExpectDesignedStart(*window, designed);
}

TEST_F(SettingsWindowTest, TheFileChoosersFoldersAreAlwaysRemembered) {
    const std::string picture = WriteBmp("settings_folder.bmp", 1, 2, 3);
    // The expected folder is taken from the picture's own path, so the test doesn't depend on
    // where WriteBmp puts it.
    const std::string pictures = fs::path(picture).parent_path().string();
    Start();
    TestChooseFile(picture);
    Command(CMD_BACKGROUND_FILE);
    Quit();
    EXPECT_EQ(folder.Value("folders", "bmp"), pictures);
    // The switch was not touched in this run, and yet the folder was stored: the folders don't
    // depend on it.
    EXPECT_EQ(folder.Value("switches", "start_as_i_left_it"), "<none>");

    Start();
    EXPECT_EQ(window->backgroundIndex, DEFAULT_BACKGROUND) << "the picture itself is not kept";
    // The chooser is answered with a cancel, because the test needs just the folder it opens in,
    // which the dialog log records.
    TestCancelFileDialogs();
    Command(CMD_BACKGROUND_FILE);
    EXPECT_EQ(TestFileDialogLog().back().initialDir, pictures);
    fs::remove(picture);
}

TEST_F(SettingsWindowTest, BadValuesGiveTheDesignedOnesAndOneLine) {
    // Three bad values stand among good ones, to show that each value is judged by itself and that
    // the complaints are gathered into one line.
    folder.Write("[gravity]\nversion=1\n[switches]\nstart_as_i_left_it=1\n"
                 "[start]\nlayout=hires\nmethod=99\nperiod=0\npasses=3\n"
                 "background=/no/such/picture.bmp\n");
    Start();
    const auto said = report->Lines();
    // ASSERT, because the loop below reads the first line and there has to be one.
    ASSERT_EQ(said.size(), 1u);
    for (const char* key : {"start/method", "start/period", "start/background"})
        EXPECT_NE(said[0].find(key), std::string::npos) << key << " in " << said[0];
    EXPECT_EQ(method, METHOD_EULER);
    EXPECT_EQ(window->timerInterval, 50u);
    EXPECT_EQ(window->loopsPerTick, 3) << "the good ones stay";
    EXPECT_EQ(window->backgroundIndex, DEFAULT_BACKGROUND);
    // Quit writes the values in force, with the designed ones in place of the bad ones, so the
    // next start reads a file that is in order.
    Quit();
    // What the run wrote back is good: the next start has nothing to say.
    Start();
    // The message after << is evaluated only if the check fails, and then there is a first line to
    // print.
    EXPECT_TRUE(report->Lines().empty()) << report->Lines()[0];
}

TEST_F(SettingsWindowTest, CorruptOrUnreadableFilesGiveTheDesignedStartAndOneLine) {
    const Layout designed = DesignedLayout();
    // The first text is given its length because a string made from the bare literal would end at
    // the first zero byte. Two lines of 10 characters, the 6 of "[start" and one zero byte make
    // 27.
    const std::string corrupt[] = {
        std::string("[gravity]\nversion=1\n[start\0\0\0", 27),
        "[switches\nstart_as_i_left_it=1\n",
        "this is no settings file at all\n",
    };
    for (const std::string& bytes : corrupt) {
        folder.Write(bytes);
        Start();
        ExpectDesignedStart(*window, designed);
        ASSERT_EQ(report->Lines().size(), 1u);
        EXPECT_NE(report->Lines()[0].find("set aside"), std::string::npos) << report->Lines()[0];
        // The bytes are kept unchanged beside the settings file. From the second round on there is
        // already a ".bad" file from the round before, and it has to hold the newer bytes.
        EXPECT_EQ(folder.Bytes(folder.path + ".bad"), bytes);
        Quit();
    }
    // Whatever the last run left at this path is removed first, so that a directory can take its
    // name.
    fs::remove_all(folder.path);
    fs::create_directories(folder.path); // a folder where the file should be
    Start();
    ExpectDesignedStart(*window, designed);
    ASSERT_EQ(report->Lines().size(), 1u);
    // A directory gets a different message from a corrupt file: it cannot be read at all, so there
    // are no bytes to judge.
    EXPECT_NE(report->Lines()[0].find("cannot be read"), std::string::npos);
}

// The physics views' two switches are remembered always, without "Start As I Left It": what E
// and T left on or off in one run is on or off, checked or not, from the next start on.
TEST_F(SettingsWindowTest, TheConservationLineAndTrailsAreRememberedAcrossARestart) {
    struct Run {
        std::vector<int> keys;
        bool conservation, trails; // after the keys, and from the next start
    };
    const Run runs[] = {
        {{'E', 'T'}, true, true},
        {{'E'}, false, true},
        {{'T'}, false, false},
    };
    bool conservation = false, trails = false; // the designed start
    for (const Run& r : runs) {
        SCOPED_TRACE(std::to_string(r.keys.size()) + " keys, to " + std::to_string(r.conservation) +
                     std::to_string(r.trails));
        Start();
        EXPECT_TRUE(report->Lines().empty());
        const PhysicsOverlay& physics = RunOf(*window).Physics();
        EXPECT_EQ(physics.ConservationShown(), conservation);
        EXPECT_EQ(physics.TrailsShown(), trails);
        EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_CONSERVATION), conservation ? 1 : 0);
        EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_TRAILS), trails ? 1 : 0);
        // Trails switched on at start are kept from the first pass.
        SingleStep(*window);
        bool kept = false;
        for (int i = 0; i < physics.Trails().Count(); ++i)
            kept = kept || physics.Trails().InUse(i);
        EXPECT_EQ(kept, trails);
        for (int key : r.keys)
            Key(key);
        EXPECT_EQ(physics.ConservationShown(), r.conservation);
        EXPECT_EQ(physics.TrailsShown(), r.trails);
        Quit();
        EXPECT_EQ(folder.Value("switches", "conservation"), r.conservation ? "1" : "0");
        EXPECT_EQ(folder.Value("switches", "trails"), r.trails ? "1" : "0");
        EXPECT_EQ(folder.Value("start", "layout"), "<none>") << "no window settings kept";
        conservation = r.conservation;
        trails = r.trails;
    }
    Start();
    EXPECT_FALSE(RunOf(*window).Physics().ConservationShown());
    EXPECT_FALSE(RunOf(*window).Physics().TrailsShown());
}

TEST_F(SettingsWindowTest, AFileThatCannotBeWrittenIsReportedOnceAndTheProgramGoesOn) {
    fs::create_directories(fs::path(folder.path).parent_path());
    std::ofstream(folder.path + ".d") << "x";
    // The file's folder is a plain file: nothing can be written there, not even by root.
    file = nullptr;
    TestResetPlatform();
    ResetProcessState();
    report = std::make_unique<ReportStream>();
    SettingsFile blocked(folder.path + ".d/gravity.ini", report->Stream());
    programSettings = &blocked;
    window = MakeGravityWindow();
    ASSERT_TRUE(StartLikeRun(*window));
    TestRunUntilIdle();
    Command(CMD_START_AS_I_LEFT_IT);
    Command(CMD_HEUN);
    GravityWindowTesting::SaveSettings(*window); // said once, however often the run writes
    EXPECT_EQ(report->Lines().size(), 1u);
    Command(CMD_RESUME);
    EXPECT_EQ(window->timerRunning, 1) << "the program goes on";
    Quit();
    ASSERT_EQ(report->Lines().size(), 1u);
    EXPECT_NE(report->Lines()[0].find("cannot write the settings"), std::string::npos);
}

TEST_F(SettingsWindowTest, AWindowPlaceOffEveryScreenIsMovedOntoOne) {
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    const RECT probe{0, 0, 10, 10};
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromRect(&probe, MONITOR_DEFAULTTOPRIMARY), &screen));
    const RECT& work = screen.rcWork;
    struct Case {
        int x, y, width, height;
        bool moved;
    } cases[] = {
        {-50000, -50000, 798, 500, true},        // far above and left
        {work.right + 100, 20, 798, 500, true},  // just right of the screen
        {40, 30, 798, 500, false},               // on it
        {work.right - 100, 30, 798, 500, false}, // partly on it: left where it is
    };
    for (const Case& c : cases) {
        folder.Write("[gravity]\nversion=1\n[switches]\nstart_as_i_left_it=1\n[start]\n"
                     "maximized=0\nx=" +
                     std::to_string(c.x) + "\ny=" + std::to_string(c.y) + "\nwidth=" +
                     std::to_string(c.width) + "\nheight=" + std::to_string(c.height) + "\n");
        Start();
        const RECT r = Placement().rcNormalPosition;
        if (c.moved) {
            EXPECT_GE(r.left, work.left) << c.x;
            EXPECT_GE(r.top, work.top) << c.x;
            EXPECT_LE(r.right, work.right) << c.x;
            EXPECT_LE(r.bottom, work.bottom) << c.x;
        } else {
            EXPECT_EQ(r.left, c.x);
            EXPECT_EQ(r.top, c.y);
        }
        EXPECT_EQ(r.right - r.left, std::min<LONG>(c.width, work.right - work.left)) << c.x;
        EXPECT_EQ(r.bottom - r.top, std::min<LONG>(c.height, work.bottom - work.top)) << c.x;
        Quit();
    }
}

// A system file named at start brings its own method and timing, whatever "Start As I Left
// It" remembers; and the folder of system files is remembered like the other choosers'.
TEST_F(SettingsWindowTest, ASystemFileAtStartKeepsItsMethodAndTimingAndItsFolderIsRemembered) {
    Start();
    Command(CMD_START_AS_I_LEFT_IT);
    Command(CMD_RK4);
    window->timerInterval = 200;
    window->loopsPerTick = 4;
    SingleStep(*window);
    ASSERT_TRUE(TestRunUntil([&] { return !RunOf(*window).TickUnderway(); }, 10000));
    // A system saved with other values.
    method = METHOD_HEUN;
    window->timerInterval = 70;
    window->loopsPerTick = 3;
    const std::string path =
        fs::path(folder.path).parent_path().parent_path().string() + "/kept.gravity";
    TestChooseFile(path);
    Command(CMD_SAVE_SYSTEM);
    ASSERT_TRUE(fs::exists(path));
    method = METHOD_RK4;
    window->timerInterval = 200;
    window->loopsPerTick = 4;
    Quit();
    EXPECT_EQ(folder.Value("folders", "gravity"), fs::path(path).parent_path().string());

    Start(true, path);
    EXPECT_TRUE(TestMessageBoxLog().empty());
    EXPECT_TRUE(RunOf(*window).Files().OpenedAtStart());
    EXPECT_EQ(method, METHOD_HEUN);
    EXPECT_EQ(window->timerInterval, 70u);
    EXPECT_EQ(window->loopsPerTick, 3);
    EXPECT_EQ(window->totalSteps, 4);
    EXPECT_STREQ(window->dlgText[4], "70");
    Quit();

    Start(true);
    EXPECT_EQ(method, METHOD_HEUN) << "the run before ended with the file's method";
    TestCancelFileDialogs();
    Command(CMD_OPEN_SYSTEM);
    EXPECT_EQ(TestFileDialogLog().back().initialDir, fs::path(path).parent_path().string());
}

} // namespace

namespace {

// "Start As I Left It" with the system kept in a state folder of the test's own.
class LeftSystemTest : public SettingsWindowTest {
  protected:
    void SetUp() override {
        leftFile = (folder.root / "state" / "gravity" / "system.gravity").string();
        leftSystem = leftFile;
    }
    void SwitchOn(bool on) {
        folder.Write(std::string("[gravity]\nversion=1\n[switches]\nstart_as_i_left_it=") +
                     (on ? "1" : "0") + "\n");
    }
    // Everything the next pass reads, the view and the window's values, to the last bit.
    std::string State() {
        return FormatSystemText(
            CaptureSystem(*window->massList, GravityWindowTesting::CurrentRunSettings(*window)));
    }
    std::string Bytes() const { return folder.Bytes(leftFile); }
    // A few ticks and a new view and method: a state unlike any start.
    void MoveOn() {
        window->loopsPerTick = 3;
        for (int i = 0; i < 4; ++i) {
            SingleStep(*window);
            ASSERT_TRUE(TestRunUntil([&] { return !RunOf(*window).TickUnderway(); }, 10000));
        }
        Command(CMD_HEUN);
        Key(VK_F5);
        Key(VK_LEFT);
    }

    std::string leftFile;
};

TEST_F(LeftSystemTest, WithTheSwitchOnTheNextStartGoesOnFromTheSystemLeftPausedAtItsStep) {
    SwitchOn(true);
    Start();
    EXPECT_EQ(window->massCount, 336) << "the first start has nothing kept: the cluster";
    EXPECT_TRUE(TestMessageBoxLog().empty());
    MoveOn();
    Command(CMD_RESUME); // left running: it comes back paused
    const std::string left = State();
    const int64_t steps = window->totalSteps;
    ASSERT_EQ(steps, 12);
    Quit();
    ASSERT_TRUE(fs::exists(leftFile));
    EXPECT_EQ(fs::status(fs::path(leftFile).parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all)
        << "the state folder is the user's alone";

    Start();
    EXPECT_TRUE(TestMessageBoxLog().empty());
    EXPECT_EQ(State(), left) << "the same bodies, step, units, method and view";
    EXPECT_EQ(window->totalSteps, steps);
    EXPECT_EQ(window->timerRunning, 0);
    EXPECT_EQ(method, METHOD_HEUN);
    EXPECT_EQ(TestMenuItemChecked(window->hWnd, CMD_HEUN), 1);
    EXPECT_EQ(RunOf(*window).Files().Chooser().LastFolder(), "")
        << "the state folder is not a folder the user chose";
    // And it goes on from there, kept again at the next quit.
    SingleStep(*window);
    const std::string later = State();
    Quit();
    SystemDescription d;
    SystemFileError error;
    ASSERT_TRUE(ReadSystemFile(leftFile, MAX_WINDOW_BODIES, d, error)) << error.Text();
    EXPECT_EQ(FormatSystemText(d), later);
}

TEST_F(LeftSystemTest, WithTheSwitchOffNothingIsKeptNorOpened) {
    SwitchOn(false);
    Start();
    MoveOn();
    Quit();
    EXPECT_FALSE(fs::exists(leftFile)) << "nothing written";
    EXPECT_FALSE(fs::exists(fs::path(leftFile).parent_path())) << "no folder made";

    // A system kept by an earlier run with the switch on is neither opened nor touched.
    SwitchOn(true);
    Start();
    MoveOn();
    Quit();
    const std::string kept = Bytes();
    ASSERT_FALSE(kept.empty());
    SwitchOn(false);
    Start();
    EXPECT_EQ(window->massCount, 336);
    EXPECT_EQ(window->totalSteps, 0);
    EXPECT_EQ(method, METHOD_EULER);
    MoveOn();
    Quit();
    EXPECT_EQ(Bytes(), kept);
}

TEST_F(LeftSystemTest, AFileNamedAtStartComesFirstAndARefusedOneIsSaid) {
    SwitchOn(true);
    Start();
    MoveOn();
    Quit();
    const std::string kept = Bytes();

    // A file on the command line opens instead of the one kept.
    const std::string named = (folder.root / "named.gravity").string();
    Start();
    SingleStep(*window);
    std::string why;
    ASSERT_TRUE(RunOf(*window).Files().KeepLeftSystem(named, why)) << why;
    const std::string namedState = State();
    Quit();
    Start(true, named);
    EXPECT_EQ(State(), namedState);
    Quit();

    // A kept file that is no system file: said, and the cluster; the next quit keeps a good one.
    fs::resize_file(leftFile, 40);
    Start();
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    EXPECT_EQ(TestMessageBoxLog()[0].text.rfind(
                  "The system left at the last quit was not opened:\n" + leftFile, 0),
              0u)
        << TestMessageBoxLog()[0].text;
    EXPECT_EQ(window->massCount, 336);
    EXPECT_EQ(window->totalSteps, 0);
    Quit();
    SystemDescription d;
    SystemFileError error;
    EXPECT_TRUE(ReadSystemFile(leftFile, MAX_WINDOW_BODIES, d, error)) << error.Text();
    EXPECT_NE(Bytes(), kept);
}

TEST_F(LeftSystemTest, ASystemThatCannotBeKeptChangesNothing) {
    SwitchOn(true);
    Start();
    // The state folder's place is a file: no folder, no file, the reason given.
    fs::create_directories(folder.root / "state");
    std::ofstream(folder.root / "state" / "gravity") << "a file";
    std::string why;
    EXPECT_FALSE(RunOf(*window).Files().KeepLeftSystem(leftFile, why));
    EXPECT_FALSE(why.empty());
    // While a system is being built there is nothing whole to keep.
    fs::remove(folder.root / "state" / "gravity");
    window->building = true;
    EXPECT_FALSE(RunOf(*window).Files().KeepLeftSystem(leftFile, why));
    window->building = false;
    EXPECT_FALSE(fs::exists(leftFile));
    EXPECT_TRUE(RunOf(*window).Files().KeepLeftSystem(leftFile, why)) << why;
}

} // namespace
