// Recording the window: the menu item and its text, frames taken at the recording's rate
// (repeated while nothing new is drawn, dropped when several are drawn between two instants),
// the indicator on the window but never in the frames, a refused target, a write that fails
// while the motion runs, and the headless surface drawing the window's frame pixel for pixel.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/system_description.h"
#include "tests/app/app_window_fixture.h"
#include "tests/scratch_folder.h"
#include "tests/video/video_probe.h"
#include "video/frame_buffer.h"
#include "video/headless_frame.h"
#include "view/geometry.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr COLORREF DOT = RGB(230, 30, 30); // the indicator's dot

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool MenuShows(HWND window, const std::string& line) {
    for (const std::string& l : TestMenuLines(window))
        if (l == line)
            return true;
    return false;
}

class VideoRecorderTest : public AppWindowTest {
  protected:
    VideoRecorder& Recorder() { return RunOf(*window).Recorder(); }
    // The chooser answered with `path`, through the menu's command.
    void RecordInto(const std::string& path) {
        TestChooseFile(path);
        RunCommand(*window, CMD_RECORD_VIDEO);
        TestRunUntilIdle();
    }
    // Pixels of `colour` in the frame bitmap within [0, w) x [0, h).
    int FramePixels(COLORREF colour, int w, int h) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += TestGetBitmapPixel(aDCBitMap, x, y) == colour;
        return n;
    }
};

TEST_F(VideoRecorderTest, TheMenuItemStartsAndStopsARecordingOfTheShownFrames) {
    ScratchFolder scratch;
    const std::string path = scratch.Path() + "/window.mp4";
    EXPECT_TRUE(MenuShows(window->hWnd, "  &Record Video... [Ctrl+R]"));
    RecordInto(path);
    ASSERT_TRUE(Recorder().On());
    EXPECT_TRUE(MenuShows(window->hWnd, "  Stop &Recording [Ctrl+R]"));
    ASSERT_EQ(TestFileDialogLog().size(), 1u);
    EXPECT_EQ(TestFileDialogLog()[0].title, "Record Video");
    // The frame below the tool bar at the window's size, even both ways for H.264.
    RECT client{};
    GetClientRect(window->hWnd, &client);
    EXPECT_EQ(Recorder().Width(), client.right & ~1);
    EXPECT_EQ(Recorder().Height(), (client.bottom - window->barHeight) & ~1);
    EXPECT_EQ(Recorder().FramesPerSecond(), 30);
    EXPECT_FALSE(fs::exists(path)); // written under its temporary name until it is finished
    // The instants of ten seconds pass with nothing new drawn, then of ten more with frames.
    Recorder().Tick(Recorder().Begun() + seconds(10));
    EXPECT_EQ(Recorder().FramesTaken(), 301);
    // The first instant's picture, then one for the 300 instants of the still scene; the
    // window's own timer may take one or two more at the real instants that pass meanwhile
    // (on a loaded machine the start alone can last a few of them).
    EXPECT_GE(Recorder().PicturesTaken(), 2);
    EXPECT_LE(Recorder().PicturesTaken(), 4);
    for (int i = 0; i < 3; ++i)
        SingleStep(*window);
    Recorder().Tick(Recorder().Begun() + seconds(20));
    EXPECT_EQ(Recorder().FramesTaken(), 601);

    RunCommand(*window, CMD_RECORD_VIDEO);
    EXPECT_FALSE(Recorder().On());
    EXPECT_TRUE(MenuShows(window->hWnd, "  &Record Video... [Ctrl+R]"));
    EXPECT_TRUE(TestMessageBoxLog().empty());
    EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{"window.mp4"});
    const VideoFacts facts = ProbeVideo(path);
    EXPECT_EQ(facts.codec, "h264");
    EXPECT_EQ(facts.width, client.right & ~1);
    EXPECT_EQ(facts.height, (client.bottom - window->barHeight) & ~1);
    EXPECT_EQ(facts.decoded, 601);
    EXPECT_NEAR(facts.seconds, 601.0 / 30, 1e-3);
    EXPECT_TRUE(facts.clean);
}

TEST_F(VideoRecorderTest, FramesAreRepeatedWhileNothingIsDrawnAndTheNewestIsTaken) {
    ScratchFolder scratch;
    const std::string folder = scratch.Path() + "/frames";
    RecordInto(folder); // no extension: a folder of PNG frames
    ASSERT_TRUE(Recorder().On());
    Recorder().Tick(Recorder().Begun() + seconds(1)); // paused: instants 1 .. 30 repeat 0
    for (int i = 0; i < 3; ++i)
        SingleStep(*window); // three frames drawn before the next instant: the last is taken
    Recorder().Tick(Recorder().Begun() + seconds(2));
    const int w = Recorder().Width();
    const int h = Recorder().Height();
    RunCommand(*window, CMD_RECORD_VIDEO);
    ASSERT_FALSE(Recorder().On());

    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 61u);
    const std::string first = Bytes(folder + "/frame-000000.png");
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(Bytes(folder + "/" + names[static_cast<size_t>(i)]), first) << i;
    const std::string last = Bytes(folder + "/frame-000060.png");
    EXPECT_NE(last, first);
    for (int i = 31; i < 60; ++i)
        EXPECT_EQ(Bytes(folder + "/" + names[static_cast<size_t>(i)]), last) << i;
    // The last frame is the frame bitmap as the third step left it, pixel for pixel.
    const Picture p = DecodePng(folder + "/frame-000060.png");
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, h);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = TestGetBitmapPixel(aDCBitMap, x, y);
            const uint32_t rgb =
                (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
            differing += p.pixels[static_cast<size_t>(y) * w + x] != rgb;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(VideoRecorderTest, TheIndicatorShowsOnTheWindowAndNeverInTheFrame) {
    ScratchFolder scratch;
    RECT client{};
    GetClientRect(window->hWnd, &client);
    const int rows = 3 * window->barHeight; // the status line's rows and more
    EXPECT_EQ(CountWindowPixels(DOT, 0, window->barHeight, client.right, rows), 0);
    RecordInto(scratch.Path() + "/a.webm");
    ASSERT_TRUE(Recorder().On());
    DrawCurrentFrame(*window);
    EXPECT_GT(CountWindowPixels(DOT, 0, window->barHeight, client.right, rows), 10);
    EXPECT_EQ(FramePixels(DOT, client.right, rows), 0);
    RunCommand(*window, CMD_RECORD_VIDEO);
    TestRunUntilIdle();
    // Stopped: the still frame drawn again without it.
    EXPECT_EQ(CountWindowPixels(DOT, 0, window->barHeight, client.right, rows), 0);
    EXPECT_EQ(ProbeVideo(scratch.Path() + "/a.webm").codec, "vp9");
}

TEST_F(VideoRecorderTest, ATargetThatCannotBeRecordedIsRefusedWithAMessage) {
    ScratchFolder scratch;
    const std::string dir = scratch.Path();
    ASSERT_EQ(mkfifo((dir + "/pipe.mp4").c_str(), 0666), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {dir + "/clip.avi", "an .mp4 file (H.264), a .webm file (VP9), or a name without"},
        {dir + "/pipe.mp4", "is not a regular file"},
        {dir + "/missing/clip.mp4", "does not exist"},
        {"/proc/gravity-test.mp4", "cannot write in its folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TestClearMessageBoxLog();
        EXPECT_FALSE(Recorder().Start(c.path));
        EXPECT_FALSE(Recorder().On());
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        EXPECT_EQ(TestMessageBoxLog()[0].text.rfind("Cannot record.\n", 0), 0u);
        EXPECT_NE(TestMessageBoxLog()[0].text.find(c.says), std::string::npos)
            << TestMessageBoxLog()[0].text;
        EXPECT_TRUE(MenuShows(window->hWnd, "  &Record Video... [Ctrl+R]"));
        EXPECT_EQ(Names(dir), std::vector<std::string>{"pipe.mp4"});
    }
}

TEST_F(VideoRecorderTest, AFailedWriteStopsTheRecordingNotTheMotionAndKeepsWhatWasWritten) {
    ScratchFolder scratch;
    const std::string path = scratch.Path() + "/cut.mp4";
    RunCommand(*window, CMD_RESUME);
    ASSERT_TRUE(window->timerRunning);
    RecordInto(path);
    ASSERT_TRUE(Recorder().On());
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    // A disk that fills: writes past it fail. It holds several fragments of a second each, so
    // that what was written plays however the frames compress on a busy machine.
    limit.rlim_cur = 2 * 1024 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Minutes of frames of the moving cluster, more than the file may hold.
    for (int s = 1; s <= 120 && Recorder().On() && !TestMessageBoxOpen(); ++s) {
        TestRunFor(20);
        Recorder().Tick(Recorder().Begun() + seconds(s));
    }
    EXPECT_TRUE(TestRunUntil([&] { return !Recorder().On(); }, 20000));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(TestMessageBoxLog().empty());
    const std::string text = TestMessageBoxLog().back().text;
    EXPECT_EQ(text.rfind("The recording stopped: cannot write " + path + ": File too large", 0), 0u)
        << text;
    EXPECT_NE(text.find("are kept in " + path), std::string::npos) << text;
    EXPECT_TRUE(window->timerRunning); // the motion goes on
    EXPECT_TRUE(MenuShows(window->hWnd, "  &Record Video... [Ctrl+R]"));
    const VideoFacts facts = ProbeVideo(path);
    EXPECT_EQ(facts.codec, "h264");
    EXPECT_TRUE(facts.clean);
    EXPECT_GT(facts.decoded, 0);
}

// The frame gravity-render draws of a system is the window's frame of it, pixel for pixel:
// the same layout for the same size, the same camera, text lines and background.
TEST_F(VideoRecorderTest, TheHeadlessFrameIsTheWindowsFrameForTheSameSystemAndCamera) {
    const int w = 1024, h = 600; // px below the tool bar
    GravityWindowTesting::FitLayoutToClient(*window, w, h + window->barHeight);
    RunCommand(*window, CMD_SOLAR_SYSTEM_J2000);
    TestRunUntilIdle();
    Key(VK_F6);   // a camera of its own: the scale doubled,
    Key(VK_LEFT); // a pan,
    Key(VK_F7);   // a depth
    for (int i = 0; i < 5; ++i)
        SingleStep(*window);
    DrawCurrentFrame(*window);
    std::vector<COLORREF> shown;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            shown.push_back(TestGetBitmapPixel(aDCBitMap, x, y));

    // The same system in a list of its own, as gravity-render would open it from a file.
    const RunSettings run = GravityWindowTesting::CurrentRunSettings(*window);
    const SystemDescription d = CaptureSystem(*window->massList, run);
    Message* windowStatus = msgDisplay;
    Message* windowHint = msgStatus;
    {
        MassList copy;
        ApplySystem(d, copy);
        HeadlessFrame surface;
        std::string why;
        ASSERT_TRUE(surface.Open(w, h, why)) << why;
        surface.Compose(copy, run, surface.BuildHint());
        FrameBuffer frame;
        ASSERT_TRUE(surface.Read(frame));
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = frame.Row(y) + 4 * x;
                differing += RGB(p[2], p[1], p[0]) != shown[static_cast<size_t>(y) * w + x];
            }
        EXPECT_EQ(differing, 0);
        msgDisplay = windowStatus;
        msgStatus = windowHint;
    }
}

} // namespace
