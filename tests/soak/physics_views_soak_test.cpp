// A soak of everything that keeps memory while a system runs: the rewind ring, the trails,
// the merge log and the conservation readout, driven the way the window drives them, on a
// merging cluster of 1440 bodies, with steps back through the ring and runs on from there.
// The resident memory of the process is sampled (/proc/self/statm) and must stay within
// what those parts hold at the most: the ring its byte limit, the trails their fixed
// figure, the merge log one record per body.
//
// Sizing: the cluster merges down to about 150 bodies within the first thousand passes, and
// a tick of ten passes then costs well under a millisecond, so the default 15 000 passes
// take a few seconds; the ring fills within the first 6 000. GRAVITY_SOAK_PASSES=<n> runs n passes;
// GRAVITY_SOAK_SECONDS=<s> runs for s seconds instead, printing a memory sample every thirtieth of
// the run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/conservation.h"
#include "core/merge_log.h"
#include "core/snapshot_ring.h"
#include "soak_cluster.h"
#include "view/trail_store.h"

namespace {

constexpr int DEFAULT_PASSES = 15000;
constexpr int PASSES_PER_TICK = 10;
constexpr int REWIND_EVERY = 40; // ticks between two steps back through the ring
// What the allocator may hold beyond the parts' own figures: blocks freed but kept, the
// bookkeeping of the allocations, the pass's and the meter's arrays as the bodies thin out.
constexpr long ALLOCATOR_SLACK = 16L << 20;

// A twentieth of the start-up spread, radii 20-fold: most bodies merge within the first
// thousand passes, and the 150 or so left go on merging now and then.
constexpr DenseCluster MERGING{"merging", 1440, 0.05, 20.0, 20260301};

// Resident bytes of this process.
long ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// GRAVITY_SOAK_SECONDS from the environment, 0 when not set.
int SoakSeconds() {
    const char* text = std::getenv("GRAVITY_SOAK_SECONDS");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 1 || n > 86400) {
        ADD_FAILURE() << "GRAVITY_SOAK_SECONDS=\"" << text << "\" is not a count from 1 to 86400";
        return 0;
    }
    return static_cast<int>(n);
}

// Builds with AddressSanitizer keep freed blocks in quarantine and shadow what they touch:
// resident memory there says nothing about what the program holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RESIDENT_MEMORY_MEANS_WHAT_IS_HELD = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool RESIDENT_MEMORY_MEANS_WHAT_IS_HELD = false;
#else
constexpr bool RESIDENT_MEMORY_MEANS_WHAT_IS_HELD = true;
#endif
#else
constexpr bool RESIDENT_MEMORY_MEANS_WHAT_IS_HELD = true;
#endif

struct Sample {
    double seconds;
    long ticks, passes, resident, ringBytes, trailBytes;
    size_t snapshots, merges;
    int bodies;
};

void Print(const Sample& s) {
    std::printf("soak memory: %7.1f s  tick %8ld  pass %9ld  rss %7.1f MB  ring %5.1f MB "
                "(%4zu snapshots)  trails %4.1f MB  merges %4zu  bodies %4d\n",
                s.seconds, s.ticks, s.passes, s.resident / 1048576.0, s.ringBytes / 1048576.0,
                s.snapshots, s.trailBytes / 1048576.0, s.merges, s.bodies);
    std::fflush(stdout);
}

class PhysicsViewsSoak : public SoakTest {};

TEST_F(PhysicsViewsSoak, RewindTrailsMergeLogAndReadoutStayWithinTheirMemory) {
    const int seconds = SoakSeconds();
    const long passes = seconds ? 0 : SoakPasses(DEFAULT_PASSES);
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto list = BuildDenseCluster(MERGING);
    method = METHOD_EULER;
    const int bodies = MERGING.bodies;

    SnapshotRing ring;
    TrailStore trails;
    ConservationReadout readout;
    readout.Reset(*list);
    RunSettings run;
    run.loopsPerTick = PASSES_PER_TICK;

    char line[MERGE_LINE_CHARS];
    size_t mergesShown = 0; // what the merge log window has written out
    long ticks = 0, rewinds = 0, forwards = 0, formatted = 0;
    // The warm-up ends when the ring first holds all it can (the next snapshot would not
    // fit), or at the latest half way through a run too short to fill it.
    const long latestWarmUp = seconds ? LONG_MAX : std::max(1L, passes / PASSES_PER_TICK / 2);
    std::vector<Sample> samples;
    Sample warm{};
    bool warmedUp = false, ringFull = false;
    long most = 0;                             // the largest resident figure after the warm-up
    const double sampleEvery = seconds / 30.0; // a run of passes samples every 100 ticks
    double nextSample = sampleEvery;

    auto take = [&] {
        return Sample{elapsed(),
                      ticks,
                      list->passes,
                      ResidentBytes(),
                      static_cast<long>(ring.Bytes()),
                      trails.BytesHeld(),
                      ring.Count(),
                      list->merges.size(),
                      readout.Now().bodies};
    };
    auto done = [&] { return seconds ? elapsed() >= seconds : list->passes >= passes; };

    while (!done()) {
        // A tick as the window runs it: the state before and after it go to the ring, the
        // trails take every pass, the readout measures once the passes are made.
        run.totalSteps = list->passes;
        ring.Record(*list, run);
        for (int k = 0; k < PASSES_PER_TICK; ++k) {
            list->UpdateAll();
            ASSERT_FALSE(list->passRefused) << "pass " << list->passes + 1 << " was refused";
            trails.Record(*list);
        }
        const ConservationDrift& drift = readout.Update(*list);
        ASSERT_TRUE(std::isfinite(readout.Now().energy)) << "after pass " << list->passes;
        ASSERT_TRUE(std::isfinite(drift.momentum)) << "after pass " << list->passes;
        run.totalSteps = list->passes;
        ring.Record(*list, run);
        ++ticks;
        // The merge log window writes out the merges that are new.
        for (mergesShown = std::min(mergesShown, list->merges.size());
             mergesShown < list->merges.size(); ++mergesShown) {
            ASSERT_GT(FormatMergeRecord(list->merges[mergesShown], line, sizeof line), 0);
            ++formatted;
        }

        ASSERT_LE(ring.Bytes(), ring.Limit());
        ASSERT_LE(trails.BytesHeld(), TrailStore::MAX_BYTES);
        ASSERT_LE(list->merges.size(), static_cast<size_t>(bodies));

        if (ticks % REWIND_EVERY == 0) {
            // Back a few snapshots, now and then forward one, and on from there: the readout
            // counts from the moment shown and the trails start again.
            const int back = 1 + static_cast<int>(ticks / REWIND_EVERY % 8);
            const SystemDescription* shown = nullptr;
            for (int k = 0; k < back; ++k)
                if (const SystemDescription* s = ring.Back(*list)) {
                    RestoreSnapshot(*s, *list);
                    shown = s;
                }
            if (ticks / REWIND_EVERY % 3 == 0)
                if (const SystemDescription* s = ring.Forward(*list)) {
                    RestoreSnapshot(*s, *list);
                    shown = s;
                    ++forwards;
                }
            ASSERT_NE(shown, nullptr) << "tick " << ticks << ": nothing to step back to";
            ASSERT_EQ(list->passes, shown->header.passes);
            ASSERT_TRUE(ListIsSound(*list)) << "rewound to pass " << list->passes;
            readout.Reset(*list);
            trails.Clear();
            ++rewinds;
        }

        const bool full =
            ring.Count() > 0 &&
            ring.Bytes() + SnapshotRing::BytesOf(ring.At(ring.Count() - 1)) > ring.Limit();
        if (!warmedUp && (full || ticks == latestWarmUp)) {
            warm = take();
            warmedUp = true;
            ringFull = full;
            samples.push_back(warm);
            Print(warm);
        } else if (warmedUp && (seconds ? elapsed() >= nextSample : ticks % 100 == 0)) {
            samples.push_back(take());
            most = std::max(most, samples.back().resident);
            Print(samples.back());
            nextSample += sampleEvery;
        }
    }
    samples.push_back(take());
    most = std::max(most, samples.back().resident);
    Print(samples.back());

    ASSERT_TRUE(warmedUp) << "the run ended within its warm-up";
    EXPECT_EQ(rewinds, ticks / REWIND_EVERY);
    EXPECT_GT(forwards, 0);
    EXPECT_GT(formatted, bodies / 2) << "too few merges to soak the merge log";
    EXPECT_GT(samples.size(), 2u);
    ASSERT_GT(warm.resident, 0) << "/proc/self/statm gives no resident size";
    // Growth past the warm-up: at most what the ring, the trails and the merge log (in the
    // list; its copies are in the ring's bytes) may still take, and the allocator's slack.
    const long room = static_cast<long>(ring.Limit()) - warm.ringBytes +
                      (TrailStore::MAX_BYTES - warm.trailBytes) +
                      static_cast<long>((bodies - warm.merges) * sizeof(MergeRecord)) +
                      ALLOCATOR_SLACK;
    std::printf("soak memory: rss %.1f MB after the warm-up (ring %s), %.1f MB at the most; "
                "room %.1f MB\n",
                warm.resident / 1048576.0, ringFull ? "full" : "filling", most / 1048576.0,
                room / 1048576.0);
    if (RESIDENT_MEMORY_MEANS_WHAT_IS_HELD) {
        EXPECT_LE(most - warm.resident, room)
            << "resident memory grew by " << (most - warm.resident) / 1048576.0 << " MB";
    }
}

} // namespace
