// The list box and chart controls of template dialogs, resizable dialogs, and menu check marks.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "platform_fixture.h"

namespace {

constexpr int LIST = 101, CHART = 102, CLOSE = IDCANCEL;

class ViewControls : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DialogTemplateData d;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
        d.cx = 200, d.cy = 150;
        d.caption = "views";
        d.controls = {
            {"LISTBOX", LIST, "", WS_BORDER, 5, 5, 90, 120},
            {"CHART", CHART, "", WS_BORDER, 100, 5, 95, 120},
            {"BUTTON", CLOSE, "Close", BS_PUSHBUTTON, 145, 130, 50, 14},
        };
        RegisterDialogResource(ResourceKey::Number(130), d);
        owner = MakeWindow();
        dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(130), owner, RecordingDlgProc, 0);
        ASSERT_NE(dialog, nullptr);
        dir = std::filesystem::temp_directory_path() /
              ("view_controls_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        PlatformTest::TearDown();
    }
    LRESULT List(UINT msg, WPARAM w = 0, LPARAM l = 0) {
        return SendDlgItemMessageA(dialog, LIST, msg, w, l);
    }
    HWND Chart() { return GetDlgItem(dialog, CHART); }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    HWND owner = nullptr;
    HWND dialog = nullptr;
    std::filesystem::path dir;
};

TEST_F(ViewControls, ListBoxHoldsItsLinesAndReadsThemIntoSizedBuffers) {
    EXPECT_EQ(List(LB_GETCOUNT), 0);
    const char* lines[] = {"pass 1: first", "pass 2: second", "pass 3: third"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(List(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lines[i])), i);
    EXPECT_EQ(List(LB_GETCOUNT), 3);

    const HWND list = GetDlgItem(dialog, LIST);
    char text[64];
    EXPECT_EQ(ListBoxItemText(list, 1, text, sizeof text), 14);
    EXPECT_STREQ(text, "pass 2: second");
    EXPECT_EQ(List(LB_GETTEXTLEN, 2), 13);
    char small[5];
    EXPECT_EQ(ListBoxItemText(list, 0, small, sizeof small), 4); // cut, always terminated
    EXPECT_STREQ(small, "pass");

    struct Bad {
        HWND control;
        int index;
    };
    for (const Bad b :
         {Bad{list, 3}, Bad{list, -1}, Bad{GetDlgItem(dialog, CLOSE), 0}, Bad{nullptr, 0}}) {
        std::strcpy(text, "untouched");
        EXPECT_EQ(ListBoxItemText(b.control, b.index, text, sizeof text), LB_ERR);
        EXPECT_STREQ(text, "");
    }
    EXPECT_EQ(List(LB_GETTEXTLEN, 7), LB_ERR);
    EXPECT_EQ(ListBoxItemText(list, 0, text, 0), LB_ERR);

    // The program's selection does not notify the dialog; a bad index is refused.
    SeenMessages().clear();
    EXPECT_EQ(List(LB_SETCURSEL, 2), 2);
    EXPECT_EQ(List(LB_GETCURSEL), 2);
    EXPECT_EQ(List(LB_SETCURSEL, 9), LB_ERR);
    EXPECT_EQ(List(LB_SETCURSEL, static_cast<WPARAM>(-1)), 0);
    EXPECT_EQ(List(LB_GETCURSEL), LB_ERR);
    TestRunUntilIdle();
    EXPECT_TRUE(Of(WM_COMMAND).empty());

    List(LB_RESETCONTENT);
    EXPECT_EQ(List(LB_GETCOUNT), 0);
    // A null text is an empty line, not a crash.
    EXPECT_EQ(List(LB_ADDSTRING, 0, 0), 0);
    EXPECT_EQ(List(LB_GETTEXTLEN, 0), 0);
}

// The lines written by the source on the fly, with a count of what it was asked.
struct CountedSource {
    int asked = 0;
    static int Line(void* context, int index, char* buffer, int size) {
        ++static_cast<CountedSource*>(context)->asked;
        return std::snprintf(buffer, static_cast<size_t>(size), "line %d", index);
    }
};

// A list box over a line source: a million lines are shown at once, asking the source only
// for those in view; more lines keep a list scrolled to its end there; the person's choice
// notifies as with stored lines.
TEST_F(ViewControls, AListBoxOverALineSourceAsksOnlyForTheLinesItShows) {
    const HWND list = GetDlgItem(dialog, LIST);
    EXPECT_EQ(List(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("stored")), 0);
    CountedSource source;
    EXPECT_FALSE(ListBoxSetSource(list, nullptr, &source));
    EXPECT_FALSE(ListBoxSetSource(GetDlgItem(dialog, CLOSE), &CountedSource::Line, &source));
    ASSERT_TRUE(ListBoxSetSource(list, &CountedSource::Line, &source));
    EXPECT_EQ(List(LB_GETCOUNT), 0) << "the stored lines are gone";
    EXPECT_EQ(List(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("refused")), LB_ERR);
    ShowWindow(dialog, SW_SHOW);
    TestRunUntilIdle();

    const int million = 1000000;
    EXPECT_EQ(List(LB_SETCOUNT, million), 0);
    TestRunUntilIdle();
    EXPECT_EQ(List(LB_GETCOUNT), million);
    EXPECT_GT(source.asked, 0) << "the lines in view were drawn";
    EXPECT_LT(source.asked, 200) << "only the lines in view";
    char text[32];
    EXPECT_EQ(ListBoxItemText(list, million - 1, text, sizeof text), 11);
    EXPECT_STREQ(text, "line 999999");
    EXPECT_EQ(List(LB_GETTEXTLEN, 12), 7);
    EXPECT_EQ(ListBoxItemText(list, million, text, sizeof text), LB_ERR);

    // Scrolled to the end, it follows new lines; scrolled back, it stays where it is.
    const LRESULT top = List(LB_GETTOPINDEX);
    EXPECT_GT(top, million - 100);
    source.asked = 0;
    EXPECT_EQ(List(LB_SETCOUNT, million + 50), 0);
    TestRunUntilIdle();
    EXPECT_EQ(List(LB_GETTOPINDEX), top + 50);
    EXPECT_LT(source.asked, 200);
    EXPECT_EQ(List(LB_SETTOPINDEX, 10), 0);
    EXPECT_EQ(List(LB_SETCOUNT, million + 60), 0);
    EXPECT_EQ(List(LB_GETTOPINDEX), 10);

    // The program's choice does not notify, the person's does.
    EXPECT_EQ(List(LB_SETCURSEL, 12), 12);
    SeenMessages().clear();
    TestFocusDlgItem(dialog, LIST);
    TestKeyPress(list, VK_DOWN);
    TestRunUntilIdle();
    EXPECT_EQ(List(LB_GETCURSEL), 13);
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(HIWORD(Of(WM_COMMAND)[0].wParam), LBN_SELCHANGE);

    // Fewer lines show it afresh; none empty it.
    EXPECT_EQ(List(LB_SETCOUNT, 5), 0);
    EXPECT_EQ(List(LB_GETCOUNT), 5);
    EXPECT_EQ(List(LB_GETCURSEL), LB_ERR) << "the chosen line is gone";
    EXPECT_EQ(List(LB_GETTOPINDEX), 0);
    List(LB_RESETCONTENT);
    EXPECT_EQ(List(LB_GETCOUNT), 0);
    EXPECT_EQ(List(LB_SETCOUNT, static_cast<WPARAM>(INT_MAX) + 1), LB_ERR);
}

TEST_F(ViewControls, ResizableDialogGrowsItsListsAndKeepsButtonsToItsBottom) {
    ShowWindow(dialog, SW_SHOW);
    TestRunUntilIdle();
    RECT list0{}, chart0{}, close0{}, client0{};
    ASSERT_TRUE(TestDlgItemRect(dialog, LIST, &list0));
    ASSERT_TRUE(TestDlgItemRect(dialog, CHART, &chart0));
    ASSERT_TRUE(TestDlgItemRect(dialog, CLOSE, &close0));
    GetClientRect(dialog, &client0);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left + 120,
               frame.bottom - frame.top + 80, TRUE);
    TestRunUntilIdle();
    RECT list1{}, chart1{}, close1{}, client1{};
    TestDlgItemRect(dialog, LIST, &list1);
    TestDlgItemRect(dialog, CHART, &chart1);
    TestDlgItemRect(dialog, CLOSE, &close1);
    GetClientRect(dialog, &client1);
    const int dw = client1.right - client0.right, dh = client1.bottom - client0.bottom;
    ASSERT_GT(dw, 0);
    ASSERT_GT(dh, 0);
    EXPECT_EQ(list1.bottom - list0.bottom, dh);
    EXPECT_EQ(list1.right - list0.right, dw);
    EXPECT_EQ(chart1.bottom - chart0.bottom, dh);
    EXPECT_EQ(close1.top - close0.top, dh); // moved down, not grown
    EXPECT_EQ(close1.bottom - close1.top, close0.bottom - close0.top);
    EXPECT_EQ(close1.left, close0.left);
}

TEST_F(ViewControls, ChartKeepsFinitePointsOfItsSeriesAndThinsPastTheLimit) {
    const HWND chart = Chart();
    EXPECT_EQ(ChartSeriesCount(chart), 0);
    EXPECT_EQ(ChartAddSeries(chart, "energy", RGB(200, 0, 0)), 0);
    EXPECT_EQ(ChartAddSeries(chart, "momentum", RGB(0, 0, 200)), 1);
    EXPECT_EQ(ChartSeriesCount(chart), 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(ChartAddPoint(chart, 0, 1.0, -3.0));
    EXPECT_FALSE(ChartAddPoint(chart, 0, 2.0, nan));
    EXPECT_FALSE(ChartAddPoint(chart, 0, inf, 1.0));
    EXPECT_FALSE(ChartAddPoint(chart, 2, 1.0, 1.0));
    EXPECT_FALSE(ChartAddPoint(chart, -1, 1.0, 1.0));
    EXPECT_EQ(ChartPointCount(chart, 0), 1);
    EXPECT_EQ(ChartPointCount(chart, 1), 0);
    EXPECT_EQ(ChartPointCount(chart, 5), -1);

    // Not charts: the list box, a dead handle.
    const HWND list = GetDlgItem(dialog, LIST);
    EXPECT_EQ(ChartAddSeries(list, "x", 0), -1);
    EXPECT_FALSE(ChartAddPoint(list, 0, 1, 1));
    EXPECT_EQ(ChartSeriesCount(nullptr), -1);
    EXPECT_FALSE(ChartSaveCsv(list, (dir / "x.csv").string().c_str()));

    // 3 * CHART_POINT_LIMIT points: the series never holds more than the limit, keeps an
    // even spacing and reaches to the newest points.
    const int given = 3 * CHART_POINT_LIMIT;
    for (int i = 0; i < given; ++i)
        ASSERT_TRUE(ChartAddPoint(chart, 1, i, std::sin(i * 0.01)));
    const int kept = ChartPointCount(chart, 1);
    EXPECT_LE(kept, CHART_POINT_LIMIT);
    EXPECT_GE(kept, CHART_POINT_LIMIT / 2);
    ASSERT_TRUE(ChartSetTitles(chart, "drift", "step", "log10 |dE/E0|, integration"));
    ASSERT_TRUE(ChartSaveCsv(chart, (dir / "points.csv").string().c_str()));
    std::istringstream csv(Read(dir / "points.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "series,step,\"log10 |dE/E0|, integration\"");
    std::getline(csv, line);
    EXPECT_EQ(line, "energy,1,-3");
    double previous = -1, step = 0;
    int rows = 0;
    while (std::getline(csv, line)) {
        ASSERT_EQ(line.rfind("momentum,", 0), 0u) << line;
        const double x = std::stod(line.substr(9));
        if (rows == 1)
            step = x - previous;
        else if (rows > 1)
            EXPECT_EQ(x - previous, step) << "row " << rows;
        previous = x;
        ++rows;
    }
    EXPECT_EQ(rows, kept);
    EXPECT_GT(previous, given - 1 - 4 * step);

    ASSERT_TRUE(ChartClear(chart));
    EXPECT_EQ(ChartSeriesCount(chart), 0);
}

TEST_F(ViewControls, ChartLabelsItsYAxisAtWholeNumbersInEvenSteps) {
    const HWND chart = Chart();
    struct Case {
        double low, high;   // of the points given
        double first, last; // the axis' range, labelled at both ends
        double step;        // between two labels
    } cases[] = {
        {-16.0, 0.0, -16.0, 0.0, 2.0}, // the drift of exact zeros up to 1: no -7 or -13 left out
        {-7.3, -2.1, -8.0, -2.0, 1.0}, // widened to whole numbers
        {-3.0, -3.0, -3.0, -2.0, 1.0}, // one value: a range of one
        {-40.0, 0.0, -40.0, 0.0, 5.0}, // a tall range: every fifth
        {-13.0, 0.5, -14.0, 2.0, 2.0}, // widened to the step
        {-12.0, -1.0, -12.0, 0.0, 2.0} // an odd end widened to the step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        ASSERT_TRUE(ChartClear(chart));
        const int s = ChartAddSeries(chart, "drift", RGB(200, 0, 0));
        ASSERT_TRUE(ChartAddPoint(chart, s, 1, c.low));
        ASSERT_TRUE(ChartAddPoint(chart, s, 2, c.high));
        TestRunFor(250); // the chart takes its points at most every 200 ms
        const std::vector<double> labels = TestChartYLabels(chart);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front(), c.first);
        EXPECT_EQ(labels.back(), c.last);
        EXPECT_LE(labels.size(), 11u);
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_EQ(labels[i] - labels[i - 1], c.step) << "after " << labels[i - 1];
    }
}

TEST_F(ViewControls, ChartSavesWholeFilesOrNone) {
    const HWND chart = Chart();
    const int s = ChartAddSeries(chart, "a", RGB(0, 128, 0));
    for (int i = 0; i < 50; ++i)
        ChartAddPoint(chart, s, i, -i * 0.1);
    ShowWindow(dialog, SW_SHOW);
    TestRunUntilIdle();

    const std::string png = (dir / "chart.png").string();
    ASSERT_TRUE(ChartSavePng(chart, png.c_str()));
    EXPECT_EQ(Read(png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    HBITMAP picture =
        static_cast<HBITMAP>(LoadImageA(nullptr, png.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(picture, nullptr);
    int w = 0, h = 0;
    EXPECT_TRUE(TestGetBitmapSize(picture, &w, &h));
    EXPECT_GT(w, 100);
    EXPECT_GT(h, 100);
    DeleteObject(picture);

    // A folder that does not exist, no path, an empty path: refused, nothing left behind.
    const std::string nowhere = (dir / "missing" / "chart.csv").string();
    EXPECT_FALSE(ChartSaveCsv(chart, nowhere.c_str()));
    EXPECT_FALSE(ChartSavePng(chart, nowhere.c_str()));
    EXPECT_FALSE(ChartSaveCsv(chart, nullptr));
    EXPECT_FALSE(ChartSavePng(chart, ""));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u); // only chart.png, no temporary left
}

TEST_F(ViewControls, ChartSavesReplaceOnlyRegularFilesAndWriteThroughLinks) {
    const HWND chart = Chart();
    const int s = ChartAddSeries(chart, "a", RGB(0, 128, 0));
    ChartAddPoint(chart, s, 1, -1.5);
    ShowWindow(dialog, SW_SHOW);
    TestRunUntilIdle();
    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink("pipe", dir / "to-pipe");
    std::filesystem::create_symlink("gone", dir / "to-nothing");
    // A private copy of /dev/null, which only root may make.
    const std::string device = (dir / "device").string();
    const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    auto kind = [](const std::filesystem::path& p) {
        return std::filesystem::symlink_status(p).type();
    };
    using Type = std::filesystem::file_type;
    const std::pair<const char*, Type> refused[] = {
        {"pipe", Type::fifo},          {"folder", Type::directory}, {"to-pipe", Type::symlink},
        {"to-nothing", Type::symlink}, {"device", Type::character},
    };
    for (const auto& [name, type] : refused) {
        if (type == Type::character && !haveDevice)
            continue;
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        EXPECT_FALSE(ChartSaveCsv(chart, path.c_str()));
        EXPECT_FALSE(ChartSavePng(chart, path.c_str()));
        EXPECT_EQ(kind(dir / name), type);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));

    // Through a link to a regular file: the file gets the points, the link stays.
    std::ofstream(dir / "real.csv") << "old\n";
    std::filesystem::create_symlink("real.csv", dir / "link.csv");
    ASSERT_TRUE(ChartSaveCsv(chart, (dir / "link.csv").string().c_str()));
    EXPECT_EQ(kind(dir / "link.csv"), Type::symlink);
    EXPECT_EQ(Read(dir / "real.csv").rfind("series,", 0), 0u);
    std::ofstream(dir / "real.png") << "old\n";
    std::filesystem::create_symlink("real.png", dir / "link.png");
    ASSERT_TRUE(ChartSavePng(chart, (dir / "link.png").string().c_str()));
    EXPECT_EQ(kind(dir / "link.png"), Type::symlink);
    EXPECT_EQ(Read(dir / "real.png").substr(0, 4), std::string("\x89PNG", 4));
    std::set<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    std::set<std::string> want = {"pipe",     "folder",   "to-pipe",  "to-nothing",
                                  "real.csv", "link.csv", "real.png", "link.png"};
    if (haveDevice)
        want.insert("device");
    EXPECT_EQ(names, want) << "no temporary file is left";
}

TEST_F(ViewControls, CheckMarksFollowCheckMenuItem) {
    MenuData data;
    data.items = {MenuItemData::Popup(
        "&View", {MenuItemData::Item("&Trails\bT", 522), MenuItemData::Item("&Other", 600)})};
    RegisterMenuResource(ResourceKey::Number(100), data);
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(100));
    ASSERT_NE(menu, nullptr);
    HWND window = MakeWindow(menu);
    EXPECT_EQ(TestMenuLines(window),
              (std::vector<std::string>{"&View", "  &Trails [T]", "  &Other"}));
    EXPECT_EQ(CheckMenuItem(menu, 522, MF_BYCOMMAND | MF_CHECKED), DWORD{MF_UNCHECKED});
    EXPECT_EQ(TestMenuLines(window),
              (std::vector<std::string>{"&View", "  &Trails [T] (checked)", "  &Other"}));
    EXPECT_EQ(CheckMenuItem(menu, 522, MF_BYCOMMAND | MF_UNCHECKED), DWORD{MF_CHECKED});
    EXPECT_EQ(TestMenuLines(window),
              (std::vector<std::string>{"&View", "  &Trails [T]", "  &Other"}));
    // No such item, by position, a bad menu.
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(CheckMenuItem(nullptr, 522, MF_CHECKED), static_cast<DWORD>(-1));
    // A bar made after the change shows it too.
    CheckMenuItem(menu, 600, MF_CHECKED);
    HWND second = MakeWindow(menu);
    EXPECT_EQ(TestMenuLines(second),
              (std::vector<std::string>{"&View", "  &Trails [T]", "  &Other (checked)"}));
}

} // namespace
