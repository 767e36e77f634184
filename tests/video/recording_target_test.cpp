// The rules a recording's request is checked by before anything is written: the kind a name
// asks for, the sizes and rates each kind takes, the targets it may write, the temporary name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/scratch_folder.h"
#include "video/recording_target.h"

namespace {

TEST(RecordingTarget, TheExtensionNamesTheVideoKind) {
    struct Case {
        const char* name;
        RecordingKind kind;
    };
    const Case cases[] = {
        {"a.mp4", RecordingKind::H264},    {"dir/A.MP4", RecordingKind::H264},
        {"clip.webm", RecordingKind::VP9}, {"clip.WebM", RecordingKind::VP9},
        {"a.avi", RecordingKind::None},    {"mp4", RecordingKind::None},
        {".mp4", RecordingKind::None},     {"a.mp4.part", RecordingKind::None},
        {"frames", RecordingKind::None},   {"", RecordingKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoKindOfName(c.name), c.kind) << c.name;
}

TEST(RecordingTarget, SizesAndRatesOutsideTheirRangesAreRefused) {
    struct Case {
        RecordingKind kind;
        int width, height;
        const char* says; // "" when taken
    };
    const Case cases[] = {
        {RecordingKind::H264, 1280, 720, ""},
        {RecordingKind::H264, 7680, 4320, ""},
        {RecordingKind::H264, 2, 2, ""},
        {RecordingKind::H264, 0, 720, "1x1 to 7680x4320 pixels, not 0x720"},
        {RecordingKind::H264, 1280, 0, "not 1280x0"},
        {RecordingKind::H264, 7682, 4320, "not 7682x4320"},
        {RecordingKind::H264, 7680, 4322, "not 7680x4322"},
        {RecordingKind::H264, -2, 2, "not -2x2"},
        {RecordingKind::H264, 1281, 720, "H.264 takes an even width and height, not 1281x720"},
        {RecordingKind::H264, 1280, 721, "even width and height, not 1280x721"},
        {RecordingKind::VP9, 1281, 721, ""},
        {RecordingKind::PngFrames, 1, 1, ""},
        {RecordingKind::PngFrames, 7681, 1, "not 7681x1"},
    };
    for (const Case& c : cases) {
        const std::string why = FrameSizeProblem(c.kind, c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (*c.says == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    for (int fps : {1, 30, 240})
        EXPECT_EQ(FpsProblem(fps), "") << fps;
    for (int fps : {0, -1, 241, 1000})
        EXPECT_NE(FpsProblem(fps).find("from 1 to 240, not " + std::to_string(fps)),
                  std::string::npos)
            << fps;
}

TEST(RecordingTarget, AVideoGoesToAFileAndFramesToAnEmptyFolder) {
    ScratchFolder scratch;
    const std::string dir = scratch.Path();
    std::ofstream(dir + "/old.mp4") << "an earlier recording";
    mkdir((dir + "/empty").c_str(), 0777);
    mkdir((dir + "/full").c_str(), 0777);
    std::ofstream(dir + "/full/frame-000000.png") << "x";
    ASSERT_EQ(mkfifo((dir + "/pipe.mp4").c_str(), 0666), 0);
    struct Case {
        RecordingKind kind;
        std::string path;
        const char* says; // "" when taken
    };
    const Case cases[] = {
        {RecordingKind::H264, dir + "/new.mp4", ""},
        {RecordingKind::H264, dir + "/old.mp4", ""}, // replaced when finished
        {RecordingKind::H264, dir + "/empty", "is a folder, not a regular file"},
        {RecordingKind::H264, dir + "/pipe.mp4", "is not a regular file"},
        {RecordingKind::H264, dir + "/", "names a folder, not a file"},
        {RecordingKind::VP9, dir + "/missing/a.webm", "/missing does not exist"},
        {RecordingKind::VP9, dir + "/old.mp4/a.webm", "Not a directory"},
        {RecordingKind::PngFrames, dir + "/new-frames", ""},
        {RecordingKind::PngFrames, dir + "/empty", ""},
        {RecordingKind::PngFrames, dir + "/empty/", ""},
        {RecordingKind::PngFrames, dir + "/full", "holds files already"},
        {RecordingKind::PngFrames, dir + "/old.mp4", "is not a folder"},
        {RecordingKind::PngFrames, "", "no name given"},
    };
    for (const Case& c : cases) {
        const std::string why = TargetProblem(c.kind, c.path);
        SCOPED_TRACE(c.path);
        if (*c.says == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(RecordingTarget, TheTemporaryNameIsHiddenBesideTheTarget) {
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(TemporaryNameFor("out/a.mp4", 3), "out/.a.mp4.tmp-" + pid + "-3");
    EXPECT_EQ(TemporaryNameFor("a.webm", 0), ".a.webm.tmp-" + pid + "-0");
    EXPECT_EQ(TemporaryNameFor("/x/frames/", 1), "/x/.frames.tmp-" + pid + "-1");
}

} // namespace
