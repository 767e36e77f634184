// Recordings written and read back: each kind holds the codec, size, frames and length asked
// for; a picture held for several instants gives as many frames; the file has its name only
// when finished; PNG frames are the same bytes every time; a request that cannot be met leaves
// nothing behind; a write that fails (the file size limit standing in for a full disk) stops
// the recording, and what was written is kept playable or removed as asked.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"
#include "tests/video/video_probe.h"
#include "video/recording.h"

namespace {

namespace fs = std::filesystem;

// A picture that changes with `n`: a gradient and a moving square.
void Paint(FrameBuffer& b, int n) {
    for (int y = 0; y < b.height; ++y) {
        uint8_t* row = b.Row(y);
        for (int x = 0; x < b.width; ++x) {
            const bool square =
                std::abs(x - (n * 3) % b.width) < 8 && std::abs(y - b.height / 2) < 8;
            row[4 * x] = static_cast<uint8_t>(square ? 255 : x);
            row[4 * x + 1] = static_cast<uint8_t>(square ? 255 : y);
            row[4 * x + 2] = static_cast<uint8_t>(n * 5);
            row[4 * x + 3] = 0xFF;
        }
    }
}

// Noise, which no encoder can make small.
void Noise(FrameBuffer& b, std::mt19937& random) {
    for (uint8_t& byte : b.pixels)
        byte = static_cast<uint8_t>(random());
}

// Everything in the folder, names only, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RecordingRequest Request(RecordingKind kind, const std::string& target, int w, int h, int fps) {
    RecordingRequest r;
    r.kind = kind;
    r.target = target;
    r.width = w;
    r.height = h;
    r.fps = fps;
    return r;
}

// The file size limit, as a full disk stands for: writes past `bytes` fail (EFBIG), with the
// signal they would raise ignored. Put back when it goes.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
    }

  private:
    rlimit before{};
    void (*previous)(int) = nullptr;
};

TEST(Recording, EachVideoKindHoldsTheCodecSizeFramesAndLengthAskedFor) {
    struct Case {
        RecordingKind kind;
        const char* name;
        int width, height, fps;
        const char* codec;
    };
    const Case cases[] = {
        {RecordingKind::H264, "clip.mp4", 320, 240, 25, "h264"},
        {RecordingKind::VP9, "clip.webm", 321, 241, 24, "vp9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::string target = scratch.Path() + "/" + c.name;
        std::string why;
        auto r = Recording::Start(Request(c.kind, target, c.width, c.height, c.fps), why);
        ASSERT_TRUE(r) << why;
        // 40 pictures, the last held for 10 instants: 50 frames, two seconds at 25 a second.
        int frames = 0;
        for (int n = 0; n < 40; ++n) {
            FrameBuffer* b = r->Buffer(true);
            ASSERT_TRUE(b);
            Paint(*b, n);
            const int slots = n == 39 ? 10 : 1;
            r->Submit(b, slots);
            frames += slots;
        }
        // Until it is finished the recording has only its temporary name.
        EXPECT_FALSE(fs::exists(target));
        ASSERT_EQ(Names(scratch.Path()).size(), 1u);
        EXPECT_EQ(Names(scratch.Path())[0].rfind(std::string(".") + c.name + ".tmp-", 0), 0u);
        ASSERT_TRUE(r->Finish(false, why)) << why;
        EXPECT_EQ(Names(scratch.Path()), std::vector<std::string>{c.name});
        EXPECT_EQ(r->FramesWritten(), frames);
        const VideoFacts facts = ProbeVideo(target);
        EXPECT_EQ(facts.codec, c.codec);
        EXPECT_EQ(facts.width, c.width);
        EXPECT_EQ(facts.height, c.height);
        EXPECT_EQ(facts.packets, frames);
        EXPECT_EQ(facts.decoded, frames);
        EXPECT_NEAR(facts.seconds, double(frames) / c.fps, 1e-3);
        EXPECT_TRUE(facts.clean);
    }
}

TEST(Recording, PngFramesAreNumberedWholeAndTheSameBytesEveryTime) {
    ScratchFolder scratch;
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        const std::string target = scratch.Path() + "/frames-" + std::to_string(run);
        std::string why;
        RecordingRequest request = Request(RecordingKind::PngFrames, target, 97, 61, 30);
        request.threads = run == 0 ? 1 : 5; // the bytes do not depend on the workers
        auto r = Recording::Start(request, why);
        ASSERT_TRUE(r) << why;
        for (int n = 0; n < 6; ++n) {
            FrameBuffer* b = r->Buffer(true);
            ASSERT_TRUE(b);
            Paint(*b, n);
            r->Submit(b, n == 5 ? 2 : 1);
        }
        EXPECT_FALSE(fs::exists(target));
        ASSERT_TRUE(r->Finish(false, why)) << why;
        const std::vector<std::string> names = Names(target);
        ASSERT_EQ(names.size(), 7u);
        EXPECT_EQ(names.front(), "frame-000000.png");
        EXPECT_EQ(names.back(), "frame-000006.png");
        // A picture held for two instants is two files of the same bytes.
        EXPECT_EQ(Bytes(target + "/frame-000005.png"), Bytes(target + "/frame-000006.png"));
        std::string all;
        for (const std::string& name : names)
            all += Bytes(target + "/" + name);
        runs.push_back(all);
        // The pixels come back as they were handed in.
        const Picture p = DecodePng(target + "/frame-000003.png");
        ASSERT_EQ(p.width, 97);
        ASSERT_EQ(p.height, 61);
        FrameBuffer expected;
        expected.width = 97;
        expected.height = 61;
        expected.pixels.resize(97 * 61 * 4);
        Paint(expected, 3);
        for (int i = 0; i < 97 * 61; ++i) {
            const uint8_t* bgr = &expected.pixels[static_cast<size_t>(i) * 4];
            ASSERT_EQ(p.pixels[static_cast<size_t>(i)],
                      (uint32_t(bgr[2]) << 16) | (uint32_t(bgr[1]) << 8) | bgr[0])
                << i;
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(Recording, ARequestThatCannotBeMetLeavesNothingBehind) {
    ScratchFolder scratch;
    const std::string dir = scratch.Path();
    std::ofstream(dir + "/taken.txt") << "x";
    mkdir((dir + "/full").c_str(), 0777);
    std::ofstream(dir + "/full/a") << "x";
    struct Case {
        RecordingRequest request;
        const char* says;
    };
    RecordingRequest noEncoder = Request(RecordingKind::H264, dir + "/a.mp4", 64, 64, 30);
    noEncoder.encoder = "no-such-encoder";
    const Case cases[] = {
        {Request(RecordingKind::None, dir + "/a.avi", 64, 64, 30), ".mp4 (H.264) or a .webm"},
        {Request(RecordingKind::H264, dir + "/a.mp4", 0, 64, 30), "not 0x64"},
        {Request(RecordingKind::H264, dir + "/a.mp4", 65, 64, 30), "even width and height"},
        {Request(RecordingKind::VP9, dir + "/a.webm", 7681, 64, 30), "not 7681x64"},
        {Request(RecordingKind::VP9, dir + "/a.webm", 64, 64, 0), "from 1 to 240, not 0"},
        {Request(RecordingKind::VP9, dir + "/a.webm", 64, 64, 241), "not 241"},
        {Request(RecordingKind::H264, dir, 64, 64, 30), "is a folder, not a regular file"},
        {Request(RecordingKind::PngFrames, dir + "/full", 64, 64, 30), "holds files already"},
        {Request(RecordingKind::PngFrames, dir + "/taken.txt", 64, 64, 30), "is not a folder"},
        {Request(RecordingKind::H264, "/proc/gravity-test.mp4", 64, 64, 30), "cannot write"},
        {noEncoder, "no H.264 encoder: this FFmpeg (libavcodec "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.target);
        std::string why;
        EXPECT_FALSE(Recording::Start(c.request, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"full", "taken.txt"}));
    }
}

TEST(Recording, AFailedWriteStopsItAndKeepsWhatWasWrittenPlayableOrRemovesIt) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "removed");
        ScratchFolder scratch;
        const std::string target = scratch.Path() + "/cut.mp4";
        std::string why;
        auto r = Recording::Start(Request(RecordingKind::H264, target, 256, 144, 30), why);
        ASSERT_TRUE(r) << why;
        std::mt19937 random(7);
        {
            // About three seconds of noise would take several megabytes.
            FileSizeLimit limit(600 * 1024);
            for (int n = 0; n < 300 && !r->Failed(); ++n) {
                FrameBuffer* b = r->Buffer(true);
                if (!b)
                    break;
                Noise(*b, random);
                r->Submit(b);
            }
            EXPECT_FALSE(r->Finish(keep, why));
        }
        EXPECT_NE(why.find("cannot write " + target + ": File too large"), std::string::npos)
            << why;
        EXPECT_TRUE(r->Failed());
        if (!keep) {
            EXPECT_TRUE(Names(scratch.Path()).empty());
            continue;
        }
        ASSERT_EQ(Names(scratch.Path()), std::vector<std::string>{"cut.mp4"});
        // Cut after its last whole fragment (about a second of frames): it plays to its end.
        const VideoFacts facts = ProbeVideo(target);
        EXPECT_EQ(facts.codec, "h264");
        EXPECT_TRUE(facts.clean);
        EXPECT_GE(facts.packets, 25);
        EXPECT_EQ(facts.decoded, facts.packets);
        EXPECT_LT(facts.decoded, r->FramesHandedIn());
        EXPECT_LE(fs::file_size(target), 600u * 1024);
    }
}

TEST(Recording, PngFramesThatCannotBeWrittenLeaveOnlyWholePictures) {
    ScratchFolder scratch;
    const std::string target = scratch.Path() + "/frames";
    std::string why;
    RecordingRequest request = Request(RecordingKind::PngFrames, target, 200, 200, 30);
    request.threads = 2;
    auto r = Recording::Start(request, why);
    ASSERT_TRUE(r) << why;
    std::mt19937 random(3);
    {
        // A picture of noise is about 120 kB, more than a file may hold: the smooth pictures
        // before it are written, it is not.
        FileSizeLimit limit(60 * 1024);
        for (int n = 0; n < 20 && !r->Failed(); ++n) {
            FrameBuffer* b = r->Buffer(true);
            if (!b)
                break;
            if (n < 4)
                std::fill(b->pixels.begin(), b->pixels.end(), static_cast<uint8_t>(40 * n));
            else
                Noise(*b, random);
            r->Submit(b);
        }
        EXPECT_FALSE(r->Finish(true, why));
    }
    EXPECT_NE(why.find("File too large"), std::string::npos) << why;
    ASSERT_TRUE(fs::is_directory(target));
    const std::vector<std::string> names = Names(target);
    EXPECT_GE(names.size(), 4u);
    EXPECT_LT(names.size(), 20u);
    for (const std::string& name : names)
        EXPECT_EQ(DecodePng(target + "/" + name).width, 200) << name;
}

} // namespace
