// A persistent pool of worker threads that share out the blocks of one job at a
// time; the caller's thread works too. Idle workers sleep on a condition variable.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class ThreadPool {
  public:
    // One block of a job: context is the caller's, block runs 0 .. blocks - 1.
    using Task = void (*)(void* context, int block);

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
    // out one by one to whichever thread is free (a slow core takes fewer), and
    // returns when all are done. Calls from several threads run one after another.
    void Run(int blocks, Task task, void* context);

    // GRAVITY_THREADS when it holds a whole number from 1 to MAX_THREADS, else the
    // number of hardware threads (at least 1).
    static int DefaultThreads();
    // One pause of a spinning wait (the processor's pause instruction where it has one).
    static void Relax();
    static constexpr int MAX_THREADS = 256;

  private:
    void WorkerLoop();
    // Publishes generation gen and wakes the sleeping workers.
    void Announce(uint32_t gen);
    // Claims and runs blocks of generation gen until none is left.
    void Work(uint32_t gen, int blocks, Task task, void* context);

    std::vector<std::thread> workers;
    std::mutex runMutex;             // one job at a time
    std::mutex mutex;                // pairs with the two condition variables
    std::condition_variable wake;    // a new job or stop
    std::condition_variable allDone; // the last block of the job finished
    // The job, published before its generation; a worker checks each claim
    // against the generation, so fields it read of another job are never used.
    std::atomic<Task> task{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<int> blocks{0};
    std::atomic<int> sleepers{0};  // workers waiting on wake
    std::atomic<bool> stop{false}; // the destructor asks the workers to leave
    // Job generation; a new value announces a job (or stop). Polled by idle
    // workers, so it has a cache line of its own, apart from the counters below.
    alignas(64) std::atomic<uint32_t> generation{0};
    // Generation in the high 32 bits, next block in the low 32: a worker that
    // wakes after its job ended cannot claim a block of the next one.
    alignas(64) std::atomic<uint64_t> claim{0};
    alignas(64) std::atomic<int> done{0}; // blocks finished in the current job
};
