// The options of a recorded run and what the run hands its frames: the system as it starts
// and every K passes after it, the same results as the run without them, and a recording that
// fails stopping the run with exit code 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/mass_list.h"
#include "core/system_description.h"

namespace {

std::string ParseWords(std::vector<std::string> words, BatchOptions& o) {
    std::vector<const char*> argv{"gravity-batch"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    return ParseBatchOptions(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(BatchRecordingOptions, AVideoOrFramesTakeASizeARateAndAFrameEveryKPasses) {
    BatchOptions o;
    ASSERT_EQ(ParseWords({"--video", "a.mp4"}, o), "");
    EXPECT_EQ(o.video, "a.mp4");
    EXPECT_TRUE(Recorded(o));
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.every, 0); // a frame every pass

    BatchOptions p;
    ASSERT_EQ(ParseWords({"--frames", "dir", "--size", "321X241", "--fps", "240", "--every", "7",
                          "--out-dir", "snaps"},
                         p),
              "");
    EXPECT_EQ(p.frames, "dir");
    EXPECT_EQ(p.width, 321);
    EXPECT_EQ(p.height, 241);
    EXPECT_EQ(p.fps, 240);
    EXPECT_EQ(p.every, 7);

    BatchOptions q;
    ASSERT_EQ(ParseWords({"--video=clip.WEBM", "--size=7680x4320", "--fps=1"}, q), "");
    EXPECT_EQ(q.width, 7680);
    BatchOptions plain;
    ASSERT_EQ(ParseWords({"--passes", "3"}, plain), "");
    EXPECT_FALSE(Recorded(plain));
}

TEST(BatchRecordingOptions, BadRecordingArgumentsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> words;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--video", "a.avi"}, "--video FILE ends in .mp4 (H.264) or .webm (VP9), not 'a.avi'"},
        {{"--video", "mp4"}, "ends in .mp4"},
        {{"--video="}, "--video takes a file name"},
        {{"--frames="}, "--frames takes a folder name"},
        {{"--video", "a.mp4", "--size", "0x720"}, "--size takes WIDTHxHEIGHT"},
        {{"--video", "a.mp4", "--size", "1280x0"}, "from 1x1 to 7680x4320, not '1280x0'"},
        {{"--video", "a.mp4", "--size", "7681x4320"}, "not '7681x4320'"},
        {{"--video", "a.mp4", "--size", "7680x4321"}, "not '7680x4321'"},
        {{"--video", "a.mp4", "--size", "1280"}, "--size takes WIDTHxHEIGHT"},
        {{"--video", "a.mp4", "--size", "x720"}, "--size takes WIDTHxHEIGHT"},
        {{"--video", "a.mp4", "--size", "1281x720"},
         "--size: H.264 takes an even width and height, not 1281x720"},
        {{"--video", "a.mp4", "--fps", "0"}, "--fps takes a whole number from 1 to 240, not '0'"},
        {{"--video", "a.mp4", "--fps", "241"}, "not '241'"},
        {{"--video", "a.mp4", "--fps", "29.97"}, "not '29.97'"},
        {{"--video", "a.mp4", "--frames", "d"}, "--video and --frames exclude each other"},
        {{"--size", "640x480"}, "--size goes with --video or --frames"},
        {{"--fps", "24"}, "--fps goes with --video or --frames"},
        {{"--video", "a.mp4", "--out-dir", "d"}, "--every and --out-dir go together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front() + " " + (c.words.size() > 1 ? c.words[1] : ""));
        BatchOptions o;
        const std::string why = ParseWords(c.words, o);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

// Keeps the pass count of every frame it is handed; fails at frame `failAt` (-1: never) or in
// Finish when told to.
class CountedFrames final : public BatchFrames {
  public:
    bool Frame(MassList& list, const RunSettings& run) override {
        if (static_cast<int>(passes.size()) == failAt)
            return false;
        passes.push_back(list.passes);
        steps.push_back(run.totalSteps);
        return true;
    }
    bool Finish(bool completed) override {
        finishes.push_back(completed);
        return completed && !failFinish;
    }
    int64_t FramesMade() const override { return static_cast<int64_t>(passes.size()); }

    int failAt = -1;
    bool failFinish = false;
    std::vector<int64_t> passes, steps;
    std::vector<bool> finishes;
};

// The summary line without the keys that differ from run to run (times, the frames' own).
std::string Results(const std::string& summary) {
    std::string kept;
    size_t at = 0;
    while (at < summary.size()) {
        size_t end = summary.find_first_of(" \n", at);
        if (end == std::string::npos)
            end = summary.size();
        const std::string pair = summary.substr(at, end - at);
        for (const char* key :
             {"passes=", "bodies=", "merges=", "energy_drift=", "momentum_drift="})
            if (pair.rfind(key, 0) == 0)
                kept += pair + " ";
        at = end + 1;
    }
    return kept;
}

TEST_F(BatchTest, ARecordedRunHandsOutTheStartAndEveryKPassesWithTheSameResults) {
    CountedFrames frames;
    const Result recorded = Run({"--count", "40", "--passes", "10", "--every", "3", "--frames",
                                 "unused", "--out", Path("recorded.gravity")},
                                false, &frames);
    ASSERT_EQ(recorded.code, EXIT_DONE) << recorded.messages;
    EXPECT_EQ(frames.passes, (std::vector<int64_t>{0, 3, 6, 9}));
    EXPECT_EQ(frames.steps, (std::vector<int64_t>{0, 3, 6, 9}));
    EXPECT_EQ(frames.finishes, std::vector<bool>{true});
    EXPECT_NE(recorded.out.find(" frames=4 frames_per_s="), std::string::npos) << recorded.out;

    const Result plain = Run({"--count", "40", "--passes", "10", "--out", Path("plain.gravity")});
    ASSERT_EQ(plain.code, EXIT_DONE);
    EXPECT_EQ(plain.out.find("frames="), std::string::npos);
    EXPECT_EQ(Results(recorded.out), Results(plain.out));
    EXPECT_EQ(Slurp(Path("recorded.gravity")), Slurp(Path("plain.gravity")));
}

TEST_F(BatchTest, ARecordingThatFailsStopsTheRunWithOne) {
    struct Case {
        int failAt;
        bool failFinish;
        std::vector<bool> finishes; // what the run told the recording at its end
    };
    const Case cases[] = {
        {0, false, {false}}, // the first frame: nothing is run
        {2, false, {false}},
        {-1, true, {true}}, // the end of the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        CountedFrames frames;
        frames.failAt = c.failAt;
        frames.failFinish = c.failFinish;
        const Result r = Run(
            {"--count", "20", "--passes", "5", "--video", "a.mp4", "--out", Path("never.gravity")},
            false, &frames);
        EXPECT_EQ(r.code, EXIT_RUN_FAILED);
        EXPECT_EQ(frames.finishes, c.finishes);
        EXPECT_EQ(r.out, "");                                   // no summary
        EXPECT_EQ(Slurp(Path("never.gravity")), std::string()); // and no final system
    }
}

} // namespace

namespace {

// The key of the summary line, or "" when it has none.
std::string Key(const std::string& summary, const std::string& key) {
    const size_t at = summary.find(" " + key + "=");
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size() + 2;
    return summary.substr(from, summary.find_first_of(" \n", from) - from);
}

} // namespace

// Under the tree gravity a run that records no frames goes on the compact arrays, a recorded one
// on the body list: the same system written and the same readouts, through merges, for every
// method the arrays run.
TEST_F(BatchTest, TheCompactArraysRunTheTreeAsTheBodyListDoes) {
    for (const char* m : {"euler", "heun", "leapfrog", "rk4"}) {
        SCOPED_TRACE(m);
        CountedFrames frames;
        const std::vector<std::string> words = {"--count",   "1000", "--passes", "200",
                                                "--gravity", "tree", "--method", m};
        std::vector<std::string> recordedWords = words;
        recordedWords.insert(recordedWords.end(), {"--every", "100", "--frames", "unused", "--out",
                                                   Path(std::string(m) + "-list.gravity")});
        const Result onList = Run(recordedWords, false, &frames);
        ASSERT_EQ(onList.code, EXIT_DONE) << onList.messages;
        std::vector<std::string> plainWords = words;
        plainWords.insert(plainWords.end(), {"--out", Path(std::string(m) + "-compact.gravity")});
        const Result compact = Run(plainWords);
        ASSERT_EQ(compact.code, EXIT_DONE) << compact.messages;
        EXPECT_GT(std::stoi(Key(compact.out, "merges")), 0) << compact.out;
        for (const char* key : {"bodies", "merges", "energy_drift", "merge_energy_share",
                                "momentum_drift", "angular_momentum_drift", "fast_share"})
            EXPECT_EQ(Key(compact.out, key), Key(onList.out, key)) << key;
        EXPECT_TRUE(Slurp(Path(std::string(m) + "-compact.gravity")) ==
                    Slurp(Path(std::string(m) + "-list.gravity")));
    }
}
