// ThreadPool: every block of a job runs exactly once, job after job, shared out
// or dealt in turns, and the thread count follows GRAVITY_THREADS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/cpu_budget.h"
#include "core/thread_pool.h"

namespace {

struct Tally {
    std::vector<std::atomic<int>> runs;
    explicit Tally(int blocks) : runs(static_cast<size_t>(blocks)) {}
    static void Count(void* self, int block) {
        static_cast<Tally*>(self)->runs[static_cast<size_t>(block)].fetch_add(1);
    }
};

// Restores GRAVITY_THREADS as the test found it.
class ThreadsVariable {
  public:
    ThreadsVariable() {
        if (const char* s = std::getenv("GRAVITY_THREADS")) {
            had = true;
            old = s;
        }
    }
    ~ThreadsVariable() {
        if (had)
            setenv("GRAVITY_THREADS", old.c_str(), 1);
        else
            unsetenv("GRAVITY_THREADS");
    }

  private:
    bool had = false;
    std::string old;
};

} // namespace

TEST(ThreadPool, EveryBlockRunsOnceInEveryJob) {
    for (int threads : {1, 2, 3, 8}) {
        ThreadPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        // Many short jobs back to back, shared out and dealt to the threads in
        // turns: a worker that wakes late must not take blocks of the next job;
        // the first sizes are fewer blocks than threads.
        for (int job = 0; job < 5000; ++job) {
            const int blocks = 1 + job % 37;
            const bool affine = job % 3 == 1;
            Tally tally(blocks);
            if (affine)
                pool.RunAffine(blocks, &Tally::Count, &tally);
            else
                pool.Run(blocks, &Tally::Count, &tally);
            for (int b = 0; b < blocks; ++b)
                ASSERT_EQ(tally.runs[static_cast<size_t>(b)].load(), 1)
                    << threads << " threads, job " << job << (affine ? " (affine)" : "")
                    << ", block " << b;
        }
    }
}

// A worker that wakes for the last job while the pool is being destroyed must
// still leave (the test hangs, and times out, if one keeps waiting).
TEST(ThreadPool, DestroyedRightAfterAJobJoinsEveryWorker) {
    for (int round = 0; round < 300; ++round) {
        ThreadPool pool(2 + round % 3);
        Tally tally(3);
        pool.Run(3, &Tally::Count, &tally);
        EXPECT_EQ(tally.runs[0].load() + tally.runs[1].load() + tally.runs[2].load(), 3);
    }
}

TEST(ThreadPool, JobAfterIdleSleepStillRuns) {
    ThreadPool pool(4);
    for (int round = 0; round < 3; ++round) {
        // Longer than the workers poll before they sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Tally tally(64);
        pool.Run(64, &Tally::Count, &tally);
        int total = 0;
        for (auto& r : tally.runs)
            total += r.load();
        EXPECT_EQ(total, 64);
    }
}

TEST(ThreadPool, ZeroBlocksRunNothing) {
    ThreadPool pool(3);
    Tally tally(1);
    pool.Run(0, &Tally::Count, &tally);
    EXPECT_EQ(tally.runs[0].load(), 0);
}

namespace {

// Blocks of a job of stages: each block records how many blocks of the earlier stages
// had finished when it began, and counts itself in its own stage.
struct StagedTally {
    static constexpr int STAGES = 4;
    std::vector<std::atomic<int>> runs[STAGES];
    std::vector<int> blocks;      // of each stage
    std::atomic<int> finished{0}; // blocks done, all stages
    std::atomic<int> early{0};    // blocks that began before an earlier stage was done
    explicit StagedTally(std::vector<int> perStage) : blocks(std::move(perStage)) {
        for (int s = 0; s < STAGES; ++s)
            runs[s] = std::vector<std::atomic<int>>(static_cast<size_t>(blocks[s]));
    }
    int Before(int s) const {
        int n = 0;
        for (int k = 0; k < s; ++k)
            n += blocks[static_cast<size_t>(k)];
        return n;
    }
    template <int S> static void Count(void* self, int block) {
        StagedTally& t = *static_cast<StagedTally*>(self);
        if (t.finished.load() < t.Before(S))
            t.early.fetch_add(1);
        t.runs[S][static_cast<size_t>(block)].fetch_add(1);
        t.finished.fetch_add(1);
    }
};

} // namespace

// One hand-out of several stages: every block of every stage runs once, and no block
// begins before every block of the stages before it is done; stages of no blocks are
// passed over, and stages of one block still wait for the ones before.
TEST(ThreadPool, StagesRunInTurnInOneJob) {
    for (int threads : {1, 2, 3, 8}) {
        ThreadPool pool(threads);
        for (int job = 0; job < 3000; ++job) {
            const std::vector<int> perStage = {1 + job % 23, job % 5 == 0 ? 0 : 1 + job % 7,
                                               job % 4 == 3 ? 1 : 2 + job % 31, 1 + job % 3};
            StagedTally tally(perStage);
            const ThreadPool::Stage stages[] = {
                {perStage[0], &StagedTally::Count<0>, job % 2 == 0},
                {perStage[1], &StagedTally::Count<1>, false},
                {perStage[2], &StagedTally::Count<2>, true},
                {perStage[3], &StagedTally::Count<3>, job % 3 == 0},
            };
            pool.RunStages(stages, &tally);
            ASSERT_EQ(tally.early.load(), 0) << threads << " threads, job " << job;
            for (int s = 0; s < StagedTally::STAGES; ++s)
                for (int b = 0; b < perStage[static_cast<size_t>(s)]; ++b)
                    ASSERT_EQ(tally.runs[s][static_cast<size_t>(b)].load(), 1)
                        << threads << " threads, job " << job << ", stage " << s << ", block " << b;
        }
    }
}

// The stages of a job go on after the workers have fallen asleep between jobs, and a
// job with one block in every stage runs on the caller's thread.
TEST(ThreadPool, StagesAfterIdleSleepAndSingleBlocks) {
    ThreadPool pool(4);
    for (int round = 0; round < 3; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        StagedTally tally({40, 1, 40, 1});
        const ThreadPool::Stage stages[] = {{40, &StagedTally::Count<0>, true},
                                            {1, &StagedTally::Count<1>, false},
                                            {40, &StagedTally::Count<2>, false},
                                            {1, &StagedTally::Count<3>, true}};
        pool.RunStages(stages, &tally);
        EXPECT_EQ(tally.finished.load(), 82);
        EXPECT_EQ(tally.early.load(), 0);
    }
    const std::thread::id caller = std::this_thread::get_id();
    struct Where {
        std::thread::id caller;
        std::atomic<int> elsewhere{0};
        static void Note(void* self, int) {
            Where& w = *static_cast<Where*>(self);
            if (std::this_thread::get_id() != w.caller)
                w.elsewhere.fetch_add(1);
        }
    } where;
    where.caller = caller;
    const ThreadPool::Stage singles[] = {{1, &Where::Note, false}, {1, &Where::Note, true}};
    pool.RunStages(singles, &where);
    EXPECT_EQ(where.elsewhere.load(), 0);
}

// The caller falls asleep waiting for a long stage; the next stage's only block lies in
// the caller's own lane, and the workers take it (the test hangs, and times out, if only
// a lane's owner took its blocks).
TEST(ThreadPool, AStageWhoseOwnerSleepsIsTakenByTheOthers) {
    ThreadPool pool(4);
    struct Job {
        std::atomic<int> ran{0};
        static void Slow(void* self, int block) {
            if (block != 0) // the caller's own block is quick; it then waits and sleeps
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            static_cast<Job*>(self)->ran.fetch_add(1);
        }
        static void Count(void* self, int) { static_cast<Job*>(self)->ran.fetch_add(1); }
    };
    for (int round = 0; round < 20; ++round) {
        Job job;
        const ThreadPool::Stage stages[] = {{4, &Job::Slow, true}, {1, &Job::Count, true}};
        pool.RunStages(stages, &job);
        EXPECT_EQ(job.ran.load(), 5);
    }
}

TEST(ThreadPool, DefaultThreadsFollowsTheVariable) {
    ThreadsVariable keep;
    // Without a usable value: the CPUs this process may use (cpu_budget_test.cpp checks them).
    const int usable = cpu_budget::UsableCpus();
    const int hardware = usable > 256 ? 256 : usable;
    struct Case {
        const char* value; // nullptr: unset
        int threads;
    };
    const Case cases[] = {
        {"1", 1},        {"3", 3},           {"256", 256},      {nullptr, hardware},
        {"0", hardware}, {"-2", hardware},   {"257", hardware}, {"4x", hardware},
        {"", hardware},  {"many", hardware},
    };
    for (const Case& c : cases) {
        if (c.value)
            setenv("GRAVITY_THREADS", c.value, 1);
        else
            unsetenv("GRAVITY_THREADS");
        EXPECT_EQ(ThreadPool::DefaultThreads(), c.threads) << (c.value ? c.value : "unset");
    }
}
