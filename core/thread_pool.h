// A persistent pool of worker threads that share out the blocks of one job at a
// time; the caller's thread works too. A job is one stage of blocks or several in
// turn, handed out once. Idle workers spin briefly, then sleep on a condition variable.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class ThreadPool {
  public:
    // One block of a job: context is the caller's, block runs 0 .. blocks - 1.
    using Task = void (*)(void* context, int block);

    // One stage of a job: its blocks, run as Run (affine false) or RunAffine (true) runs
    // them. A stage of no blocks is passed over.
    struct Stage {
        int blocks = 0;
        Task task = nullptr;
        bool affine = false;
    };
    static constexpr int MAX_STAGES = 8;

    // threads counts the caller's thread: 1 (or less) starts no worker and Run
    // works alone. Starts fewer workers if the system refuses more threads.
    explicit ThreadPool(int threads);
    // Wakes and joins every worker.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Threads that work on a job, the caller's included.
    int Threads() const { return static_cast<int>(workers.size()) + 1; }

    // Calls task(context, b) once for every b in [0, blocks), handing the blocks
    // out one by one, in order, to whichever thread is free (a slow core takes
    // fewer), and returns when all are done: a block may wait for blocks before it,
    // which are under way. Calls from several threads run one after another.
    void Run(int blocks, Task task, void* context);
    // Like Run, but thread t (the caller is 0) takes the blocks t, t + Threads(),
    // ... first, so that the same blocks of data stay with the same core from job
    // to job; a thread done with its own takes those another has not begun.
    void RunAffine(int blocks, Task task, void* context);
    // Runs the stages in order with one hand-out: every block of a stage is done before
    // any block of the next begins (what a stage wrote, the next one reads), and the
    // threads go on from one stage to the next without returning to the caller, so a
    // job of several stages costs one wake-up and one final wait. At most MAX_STAGES.
    void RunStages(std::span<const Stage> stages, void* context);

    // GRAVITY_THREADS when it holds a whole number from 1 to MAX_THREADS, else the
    // CPUs this process may use: its affinity mask cut by its control group's CPU
    // quota (cpu_budget::UsableCpus, at least 1, at most MAX_THREADS).
    static int DefaultThreads();
    // One pause of a spinning wait (the processor's pause instruction where it has one).
    static void Relax();
    static constexpr int MAX_THREADS = 256;

  private:
    // A sequence of blocks handed out in turn: the generation of the stage it was last
    // claimed in (high 32 bits) and the next place in it (low 32). The first claim of a
    // stage moves the lane to the stage's generation; a thread that finds a newer one is
    // late and takes nothing. A cache line each: a thread claims from its own lane without
    // disturbing the others.
    struct alignas(64) Lane {
        std::atomic<uint64_t> claim{0};
    };

    void WorkerLoop(int index);
    // Publishes generation gen and wakes the sleeping workers.
    void Announce(uint32_t gen);
    // Publishes stage s of the job as generation gen (its blocks dealt over 1 lane, or
    // Threads() lanes when affine: lane l takes l, l + lanes, ...) and announces it; the
    // lanes move to gen at their first claim of it.
    void Publish(uint32_t gen, int s);
    // Claims and runs blocks of generation gen until none is left, from the lane of
    // thread `index` first; the thread that finishes a stage publishes the next one and
    // goes on with it. Returns the generation it last worked on.
    uint32_t Work(uint32_t gen, int index);

    std::vector<std::thread> workers;
    std::mutex runMutex;             // one job at a time
    std::mutex mutex;                // pairs with the two condition variables
    std::condition_variable wake;    // a new job or stop
    std::condition_variable allDone; // the last block of the job finished
    // The job's stages (written by the caller before the first is announced, read only
    // by the threads working on the job) and the blocks done by the end of each.
    std::array<Stage, MAX_STAGES> stages{};
    std::array<int, MAX_STAGES> stageEnd{};
    int stageCount = 0;
    // The stage under way, published before its generation; a worker checks each claim
    // against the generation, so fields it read of another stage are never used.
    std::atomic<Task> task{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<int> blocks{0};
    std::atomic<int> laneCount{1};             // lanes of the stage: 1, or Threads() when affine
    std::atomic<int> stage{0};                 // its index in stages
    std::atomic<uint32_t> fieldsGeneration{0}; // the generation the fields are of
    std::atomic<uint64_t> fieldsStamp{0};      // odd while Publish writes them
    std::atomic<int> sleepers{0};              // workers waiting on wake
    std::atomic<bool> stop{false};             // the destructor asks the workers to leave
    // Job generation; a new value announces a job (or stop). Polled by idle
    // workers, so it has a cache line of its own, apart from the counters below.
    alignas(64) std::atomic<uint32_t> generation{0};
    std::unique_ptr<Lane[]> lanes; // one per thread
    // Blocks finished in the current job, over all its stages so far.
    alignas(64) std::atomic<int> done{0};
};
