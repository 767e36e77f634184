// The physics views of the real main window: the switches and their keys and check marks,
// picking and following a body, the merge log window and the energy plot window.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "build/presets.h"
#include "core/conservation.h"
#include "core/kinds.h"
#include "core/merge_log.h"
#include "tests/app/app_window_fixture.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/physics_overlay.h"
#include "view/picking.h"

namespace {

class PhysicsViews : public AppWindowTest {
  protected:
    // The menu line of a command's item, as TestMenuLines shows it.
    std::string MenuLine(const std::string& start) {
        for (const std::string& line : TestMenuLines(window->hWnd))
            if (line.find(start) != std::string::npos)
                return line;
        return "";
    }
    // A body of the list whose glyph is drawn and is the one a click on its centre picks.
    Mass* ClickableBody() {
        for (Mass* o = window->massList->head; o; o = o->next) {
            if (o->IsTextLine())
                continue;
            const GlyphPlace g = PlaceGlyph(*o);
            if (g.drawn && g.x > 10 && g.y > 10 && g.x < static_cast<int>(hMargin) - 10 &&
                g.y < static_cast<int>(vMargin) - 10 && PickBody(*window->massList, g.x, g.y) == o)
                return o;
        }
        return nullptr;
    }
    void Click(int frameX, int frameY) {
        TestMouseDown(window->hWnd, frameX, frameY + window->barHeight);
        TestMouseUp(window->hWnd, frameX, frameY + window->barHeight);
        TestRunUntilIdle();
    }
    // Replaces the system with n bodies packed so close that they merge at once and go on
    // merging: a dense cluster that collapses.
    void DenseCluster(int n) {
        window->massList->DeleteAll();
        StarCount = 0;
        for (int i = 0; i < n; ++i) {
            const double a = i * 2.399963; // golden angle: an even spread
            const double r = 0.006 * std::sqrt(static_cast<double>(i)); // AU: neighbours touch
            window->massList->Add(new Star(JexPoint(r * std::cos(a), r * std::sin(a), 0.0, true),
                                           JexSize(), 1.0 + 0.01 * i, ++StarCount, 750000.0));
        }
        window->massCount = StarCount;
        RunOf(*window).SystemReplaced();
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(PhysicsViews, KeysAndMenuItemsSwitchTheLineAndTheTrails) {
    EXPECT_FALSE(RunOf(*window).Physics().ConservationShown());
    EXPECT_FALSE(RunOf(*window).Physics().TrailsShown());
    EXPECT_EQ(MenuLine("&Conservation"), "  &Conservation [E]");
    struct Step {
        int key;          // 0: the menu command instead
        unsigned command; // of the item
        unsigned modifiers;
        bool conservation, trails;
    };
    const Step steps[] = {
        {'E', 0, 0, true, false},
        {'T', 0, 0, true, true},
        {'E', 0, TEST_CTRL, true, true}, // Ctrl with a letter is not the switch
        {0, CMD_CONSERVATION, 0, false, true},
        {0, CMD_TRAILS, 0, false, false},
        {'T', 0, TEST_SHIFT, false, true},
    };
    for (const Step& s : steps) {
        if (s.key)
            Key(s.key, s.modifiers);
        else
            ASSERT_TRUE(TestChooseMenuItem(window->hWnd, s.command));
        TestRunUntilIdle();
        EXPECT_EQ(RunOf(*window).Physics().ConservationShown(), s.conservation);
        EXPECT_EQ(RunOf(*window).Physics().TrailsShown(), s.trails);
        EXPECT_EQ(MenuLine("&Conservation").find("(checked)") != std::string::npos, s.conservation);
        EXPECT_EQ(MenuLine("&Trails").find("(checked)") != std::string::npos, s.trails);
    }
    // Trails are recorded from the passes after they are switched on.
    SingleStep(*window);
    SingleStep(*window);
    const TrailStore& trails = RunOf(*window).Physics().Trails();
    int longest = 0;
    for (int i = 0; i < trails.Count(); ++i)
        longest = std::max(longest, trails.At(i).count);
    EXPECT_EQ(longest, 2);
}

// E while paused shows the line in the frame its key redraws at once, and E again takes it
// away: the switch the key sets is the one the frame reads.
TEST_F(PhysicsViews, EPressedWhilePausedDrawsTheConservationLineAtOnce) {
    ASSERT_EQ(window->timerRunning, 0);
    const int top = window->barHeight + ConservationLineTop(); // client y of the line
    auto linePixels = [&] {
        return CountWindowPixels(forecolor, 5, top, static_cast<int>(hMargin), top + 16);
    };
    const int without = linePixels(); // the background's own white pixels, if any
    const int64_t steps = window->totalSteps;
    struct Press {
        unsigned modifiers;
        bool drawn;
    };
    const Press presses[] = {{0, true}, {TEST_CTRL, true}, {0, false}, {TEST_SHIFT, true}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.modifiers);
        Key('E', p.modifiers);
        if (p.drawn)
            EXPECT_GT(linePixels(), without + 100) << "the line's text";
        else
            EXPECT_EQ(linePixels(), without) << "only the background";
    }
    EXPECT_EQ(window->totalSteps, steps) << "redrawn without a pass";
}

// N (without Ctrl) and View > Names switch the names on and off, with the item's check mark;
// Ctrl+N stays the new-system key. A paused view shows or hides the name at once, beside the
// glyph of the named body, and the frame is drawn without a pass.
TEST_F(PhysicsViews, NAndTheNamesItemSwitchTheNamesAndAPausedFrameShowsThem) {
    ASSERT_EQ(window->timerRunning, 0);
    Mass* body = ClickableBody();
    ASSERT_NE(body, nullptr);
    body->name = "Proxima";
    const GlyphPlace g = PlaceGlyph(*body);
    const int left = g.x + g.half + 3, top = window->barHeight + g.y - 8;
    auto namePixels = [&] { return CountWindowPixels(forecolor, left, top, left + 50, top + 16); };
    const int without = namePixels(); // the background's own white pixels, if any
    EXPECT_EQ(MenuLine("&Names"), "  &Names [N]");
    const int64_t steps = window->totalSteps;
    struct Step {
        int key; // 0: the menu item instead
        unsigned modifiers;
        bool shown;
    };
    const Step presses[] = {
        {'N', 0, true}, {'N', 0, false},        {0, 0, true}, {'N', TEST_SHIFT, false},
        {0, 0, true},   {'N', TEST_CTRL, true}, // Ctrl+N opens the new-system dialog instead
    };
    for (const Step& p : presses) {
        SCOPED_TRACE(p.key ? "key" : "item");
        SCOPED_TRACE(p.modifiers);
        if (p.key)
            Key(p.key, p.modifiers);
        else
            ASSERT_TRUE(TestChooseMenuItem(window->hWnd, CMD_NAMES));
        TestRunUntilIdle();
        EXPECT_EQ(RunOf(*window).Physics().NamesShown(), p.shown);
        EXPECT_EQ(MenuLine("&Names").find("(checked)") != std::string::npos, p.shown);
        if (p.modifiers == TEST_CTRL)
            continue; // the dialog took the frame's place
        if (p.shown)
            EXPECT_GT(namePixels(), without + 10);
        else
            EXPECT_EQ(namePixels(), without);
    }
    EXPECT_EQ(window->totalSteps, steps) << "redrawn without a pass";
}

TEST_F(PhysicsViews, AClickSelectsABodyAndEscapeOrEmptySpaceEndsTheSelection) {
    Mass* body = ClickableBody();
    ASSERT_NE(body, nullptr);
    const GlyphPlace g = PlaceGlyph(*body);
    Click(g.x, g.y);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), body->id);
    EXPECT_EQ(pageBase, (body->id - 1) / 48 * 48 + 1);

    Key(VK_ESCAPE);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), 0);

    Click(g.x, g.y);
    ASSERT_EQ(RunOf(*window).Physics().Selected(), body->id);
    // The tool bar's strip (outside the buttons) changes nothing, as before.
    TestMouseDown(window->hWnd, 200, 5);
    TestMouseUp(window->hWnd, 200, 5);
    TestRunUntilIdle();
    EXPECT_EQ(RunOf(*window).Physics().Selected(), body->id);
    EXPECT_FALSE(window->timerRunning);
    // The data panel is not the scene.
    Click(static_cast<int>(hMargin) + 100, 300);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), body->id);
    // Empty space of the scene ends it.
    int ex = -1, ey = -1;
    for (int y = 20; y < static_cast<int>(vMargin) && ex < 0; y += 7)
        for (int x = 20; x < static_cast<int>(hMargin) && ex < 0; x += 7)
            if (!PickBody(*window->massList, x, y))
                ex = x, ey = y;
    ASSERT_GE(ex, 0);
    Click(ex, ey);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), 0);
}

TEST_F(PhysicsViews, FollowKeepsTheSelectedBodyAtTheCentreOver100Passes) {
    // The Sun and the Earth, one pass a day: the Earth moves about 1.7 px a pass.
    window->massList->DeleteAll();
    StarCount = 0;
    window->massList->Add(
        new Star(JexPoint(0.0, 0.0, 0.0, true), JexSize(), 332946.0, ++StarCount, 696000.0));
    window->massList->Add(new Planet(JexPoint(1.0, 0.0, 0.0, true), JexSize(0.0, 0.0172, 0.0, true),
                                     1.0, ++StarCount, 6400.0));
    window->massCount = StarCount;
    RunOf(*window).SystemReplaced();
    GravityWindowTesting::StillRedraw(*window);
    Mass* body = window->massList->head; // the Earth
    ASSERT_EQ(PickBody(*window->massList, PlaceGlyph(*body).x, PlaceGlyph(*body).y), body);
    const GlyphPlace start = PlaceGlyph(*body);
    Click(start.x, start.y);
    ASSERT_EQ(RunOf(*window).Physics().Selected(), body->id);
    Key('F');
    ASSERT_TRUE(RunOf(*window).Physics().Following());
    int moved = 0;
    double x0 = body->pos.fx, y0 = body->pos.fy;
    for (int pass = 0; pass < 100; ++pass) {
        SingleStep(*window);
        Mass* followed = FindBody(*window->massList, RunOf(*window).Physics().Selected());
        ASSERT_NE(followed, nullptr) << "pass " << pass;
        const GlyphPlace g = PlaceGlyph(*followed);
        ASSERT_TRUE(g.drawn);
        EXPECT_NEAR(g.x, static_cast<int>(hCenter), 1) << "pass " << pass;
        EXPECT_NEAR(g.y, static_cast<int>(vCenter), 1) << "pass " << pass;
        moved += followed->pos.fx != x0 || followed->pos.fy != y0;
        x0 = followed->pos.fx, y0 = followed->pos.fy;
    }
    EXPECT_GT(moved, 90); // the body moved through the model all along
    // F again lets go; the pan stays where it was.
    Key('F');
    EXPECT_FALSE(RunOf(*window).Physics().Following());
    const float pan = LRCount;
    SingleStep(*window);
    EXPECT_EQ(LRCount, pan);
}

TEST_F(PhysicsViews, MergeLogWindowListsTheMergesOfADenseClusterAsTheyHappen) {
    DenseCluster(60);
    SingleStep(*window);
    ASSERT_FALSE(window->massList->merges.empty());
    ASSERT_TRUE(TestChooseMenuItem(window->hWnd, CMD_MERGE_LOG));
    TestRunUntilIdle();
    const HWND dialog = RunOf(*window).MergeLog().Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    auto expectLines = [&]() {
        const std::vector<MergeRecord>& log = window->massList->merges;
        ASSERT_EQ(SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_GETCOUNT, 0, 0),
                  static_cast<LRESULT>(log.size()));
        for (size_t i = 0; i < log.size(); ++i) {
            char want[MERGE_LINE_CHARS], got[MERGE_LINE_CHARS];
            FormatMergeRecord(log[i], want, sizeof want);
            ListBoxItemText(GetDlgItem(dialog, IDC_MERGE_LIST), static_cast<int>(i), got,
                            sizeof got);
            EXPECT_STREQ(got, want);
        }
    };
    expectLines();
    const size_t before = window->massList->merges.size();
    for (int i = 0; i < 60; ++i)
        SingleStep(*window);
    EXPECT_GT(window->massList->merges.size(), before); // it went on collapsing
    expectLines();
    // Close hides it; a new system empties it: its one line says there are no merges.
    TestClickDlgItem(dialog, IDCANCEL);
    TestRunUntilIdle();
    EXPECT_FALSE(IsWindowVisible(dialog));
    DenseCluster(3);
    ASSERT_EQ(SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_GETCOUNT, 0, 0), 1);
    char line[MERGE_LINE_CHARS];
    ListBoxItemText(GetDlgItem(dialog, IDC_MERGE_LIST), 0, line, sizeof line);
    EXPECT_STREQ(line, "no merges yet");
}

TEST_F(PhysicsViews, AnEmptyMergeLogSaysSoUntilTheFirstMerge) {
    ASSERT_TRUE(window->massList->merges.empty());
    ASSERT_TRUE(TestChooseMenuItem(window->hWnd, CMD_MERGE_LOG));
    TestRunUntilIdle();
    const HWND list = GetDlgItem(RunOf(*window).MergeLog().Dialog(), IDC_MERGE_LIST);
    auto lines = [&]() {
        std::vector<std::string> all;
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char text[MERGE_LINE_CHARS];
            ListBoxItemText(list, i, text, sizeof text);
            all.emplace_back(text);
        }
        return all;
    };
    EXPECT_EQ(lines(), std::vector<std::string>{"no merges yet"});
    RunOf(*window).MergeLog().Refresh(); // again, and still no merge
    EXPECT_EQ(lines(), std::vector<std::string>{"no merges yet"}) << "said once";
    DenseCluster(60);
    for (int i = 0; i < 20 && window->massList->merges.empty(); ++i)
        SingleStep(*window);
    ASSERT_FALSE(window->massList->merges.empty());
    const std::vector<std::string> shown = lines();
    ASSERT_EQ(shown.size(), window->massList->merges.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        char want[MERGE_LINE_CHARS];
        FormatMergeRecord(window->massList->merges[i], want, sizeof want);
        EXPECT_EQ(shown[i], want);
        EXPECT_NE(shown[i].find(" su) into "), std::string::npos) << "the masses' unit";
    }
}

TEST_F(PhysicsViews, EveryRunOfTheEnergyPlotHasColoursOfItsOwnAndTheAxisWholeSteps) {
    // Three runs of Euler, then one of Heun: four pairs of curves, no two of one colour.
    for (int run = 0; run < 3; ++run) {
        if (run > 0)
            RunOf(*window).SystemReplaced();
        for (int i = 0; i < 3; ++i)
            SingleStep(*window);
    }
    RunCommand(*window, CMD_HEUN);
    for (int i = 0; i < 3; ++i)
        SingleStep(*window);
    const HWND chart = RunOf(*window).EnergyPlot().Chart();
    ASSERT_EQ(ChartSeriesCount(chart), 8);
    std::set<COLORREF> colours;
    for (int s = 0; s < 8; ++s)
        colours.insert(TestChartSeriesColour(chart, s));
    EXPECT_EQ(colours.size(), 8u);
    EXPECT_EQ(colours.count(CLR_INVALID), 0u);
    // The y axis is labelled at whole numbers, evenly.
    const std::vector<double> labels = TestChartYLabels(chart);
    ASSERT_GE(labels.size(), 2u);
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i], std::round(labels[i])) << labels[i];
        if (i > 0)
            EXPECT_EQ(labels[i] - labels[i - 1], labels[1] - labels[0]);
    }
}

// A log of 400 000 merges (a file of 26 MB may hold one) is listed at once, line by line as
// the log has it, and the lines follow the log itself: a log replaced by another of the same
// length between two refreshes shows the new one's lines.
TEST_F(PhysicsViews, MergeLogWindowListsALongLogAtOnceFromTheLogItself) {
    MergeRecord r;
    r.absorbedKind = KIND_DEBRIS, r.absorbedMass = 1e-9, r.absorberKind = KIND_STAR;
    r.absorberId = 1, r.absorberMass = 332830.0;
    std::vector<MergeRecord>& log = window->massList->merges;
    constexpr size_t RECORDS = 400000;
    for (size_t i = 0; i < RECORDS; ++i) {
        r.pass = static_cast<int64_t>(i / 4 + 1);
        r.absorbedId = static_cast<int64_t>(i + 2);
        log.push_back(r);
    }
    ASSERT_TRUE(TestChooseMenuItem(window->hWnd, CMD_MERGE_LOG));
    TestRunUntilIdle();
    const HWND dialog = RunOf(*window).MergeLog().Dialog();
    ASSERT_NE(dialog, nullptr);
    const HWND list = GetDlgItem(dialog, IDC_MERGE_LIST);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(RECORDS));
    auto expectLine = [&](size_t i) {
        char want[MERGE_LINE_CHARS], got[MERGE_LINE_CHARS];
        FormatMergeRecord(log[i], want, sizeof want);
        ListBoxItemText(list, static_cast<int>(i), got, sizeof got);
        EXPECT_STREQ(got, want) << "line " << i;
    };
    for (size_t i : {size_t{0}, size_t{1}, RECORDS / 2, RECORDS - 1})
        expectLine(i);
    // The list shows its end, where the newest merges are.
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), static_cast<LRESULT>(RECORDS - 100));

    for (MergeRecord& m : log)
        m.absorberId = 2;
    RunOf(*window).MergeLog().Refresh();
    expectLine(RECORDS - 1);
    log.push_back(r);
    RunOf(*window).MergeLog().Refresh();
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(RECORDS + 1));
    expectLine(RECORDS);
}

TEST_F(PhysicsViews, EnergyPlotDrawsCurvesPerRunAndIntegratorAndSavesThem) {
    for (int i = 0; i < 5; ++i)
        SingleStep(*window);
    HWND chart = RunOf(*window).EnergyPlot().Chart();
    ASSERT_NE(chart, nullptr); // made, hidden, at the first sample
    EXPECT_FALSE(IsWindowVisible(RunOf(*window).EnergyPlot().Dialog()));
    ASSERT_EQ(ChartSeriesCount(chart), 2);
    EXPECT_EQ(ChartPointCount(chart, 0), 5);
    EXPECT_EQ(ChartPointCount(chart, 1), 5);

    RunCommand(*window, CMD_HEUN); // a new pair of curves, same run
    for (int i = 0; i < 3; ++i)
        SingleStep(*window);
    EXPECT_EQ(ChartSeriesCount(chart), 4);
    EXPECT_EQ(ChartPointCount(chart, 2), 3);
    RunOf(*window).SystemReplaced(); // a new run
    SingleStep(*window);
    EXPECT_EQ(ChartSeriesCount(chart), 6);

    ASSERT_TRUE(TestChooseMenuItem(window->hWnd, CMD_ENERGY_PLOT));
    TestRunUntilIdle();
    const HWND dialog = RunOf(*window).EnergyPlot().Dialog();
    EXPECT_TRUE(IsWindowVisible(dialog));

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("energy_plot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TestChooseFile((dir / "drift").string());
    ASSERT_TRUE(TestClickDlgItem(dialog, IDC_PLOT_SAVE_CSV));
    TestRunUntilIdle();
    const std::string csv = Read(dir / "drift.csv"); // the extension added
    std::istringstream rows(csv);
    std::string line;
    std::getline(rows, line);
    EXPECT_EQ(line, "series,step count (1 step = 86400 s),log10 |relative drift|");
    // The user guide shows the same header.
    EXPECT_NE(Read(GRAVITY_USER_GUIDE).find("`" + line + "`"), std::string::npos) << line;
    std::getline(rows, line);
    EXPECT_EQ(line.rfind("Euler 1: dE/E0,1,", 0), 0u) << line;
    EXPECT_NE(csv.find("\nHeun 1: dP,6,"), std::string::npos);
    EXPECT_NE(csv.find("\nHeun 2: dE/E0,9,"), std::string::npos);
    TestChooseFile((dir / "drift.png").string());
    ASSERT_TRUE(TestClickDlgItem(dialog, IDC_PLOT_SAVE_PNG));
    TestRunUntilIdle();
    EXPECT_EQ(Read(dir / "drift.png").substr(0, 4), "\x89PNG");
    EXPECT_TRUE(TestMessageBoxLog().empty());

    ASSERT_TRUE(TestClickDlgItem(dialog, IDC_PLOT_CLEAR));
    TestRunUntilIdle();
    EXPECT_EQ(ChartSeriesCount(chart), 0);
    SingleStep(*window);
    EXPECT_EQ(ChartSeriesCount(chart), 2);
    std::filesystem::remove_all(dir);
}

TEST_F(PhysicsViews, RewindStartsTheReadoutAndTrailsAgainAndKeepsTheSelection) {
    RunCommand(*window, CMD_TRAILS);
    Mass* body = ClickableBody();
    ASSERT_NE(body, nullptr);
    RunOf(*window).Physics().Select(body);
    for (int i = 0; i < 10; ++i)
        SingleStep(*window);
    EXPECT_NE(RunOf(*window).Physics().Readout().Drift().passes, 0);
    RunOf(*window).SystemRewound();
    EXPECT_EQ(RunOf(*window).Physics().Readout().Drift().passes, 0);
    EXPECT_EQ(RunOf(*window).Physics().Readout().Drift().energy, 0.0);
    EXPECT_EQ(RunOf(*window).Physics().Selected(), body->id);
    for (int i = 0; i < RunOf(*window).Physics().Trails().Count(); ++i)
        EXPECT_FALSE(RunOf(*window).Physics().Trails().InUse(i));
}

// The line's numbers come from the readout that gravity-batch prints: the same cluster run
// for 2000 passes in the window and by the program gives the same drifts, to the last bit.
TEST_F(PhysicsViews, TheWindowsReadoutIsWhatGravityBatchPrintsForTheSameSystem) {
    window->massList->DeleteAll();
    BuildStartupSystem(*window->massList, 336, 1, JexPoint(220, 960, 0)); // gravity-batch's
    window->massCount = StarCount;
    RunOf(*window).SystemReplaced();
    RunCommand(*window, CMD_CONSERVATION);
    window->loopsPerTick = 100;
    for (int tick = 0; tick < 20; ++tick) {
        SingleStep(*window);
        ASSERT_TRUE(TestRunUntil([&] { return !RunOf(*window).TickUnderway(); }, 20000));
    }
    ASSERT_EQ(window->massList->passes, 2000);
    const ConservationDrift& drift = RunOf(*window).Physics().Readout().Drift();
    ASSERT_EQ(drift.passes, 2000);

    std::FILE* program =
        popen(GRAVITY_BATCH_PROGRAM " --preset cluster --passes 2000 --quiet", "r");
    ASSERT_NE(program, nullptr);
    std::string summary;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, program))
        summary += buffer;
    ASSERT_EQ(pclose(program), 0) << summary;
    auto value = [&summary](const std::string& key) {
        const size_t at = summary.find(" " + key + "=");
        EXPECT_NE(at, std::string::npos) << key << " in " << summary;
        double v = std::nan("");
        if (at != std::string::npos) {
            const char* start = summary.c_str() + at + key.size() + 2;
            std::from_chars(start, summary.c_str() + summary.size(), v);
        }
        return v;
    };
    EXPECT_EQ(value("energy_drift"), drift.energy);
    EXPECT_EQ(value("merge_energy_share"), drift.mergeShare);
    EXPECT_EQ(value("momentum_drift"), drift.momentum);
    EXPECT_EQ(value("angular_momentum_drift"), drift.angularMomentum);
    EXPECT_EQ(value("merges"), static_cast<double>(drift.merges));
}

} // namespace
