// ThreadPool: every block of a job runs exactly once, job after job, shared out
// or dealt in turns, and the thread count follows GRAVITY_THREADS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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
