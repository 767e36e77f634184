// ThreadPool: workers that spin briefly after a job (passes come in bursts, one
// per pass of a tick) and then sleep until the next one.
#include "core/thread_pool.h"
#include "core/cpu_budget.h"

#include <chrono>
#include <cstdlib>
#include <system_error>

namespace {

// How long a worker, or the caller waiting for the last block, keeps polling
// before it sleeps: long enough to catch the next pass of the same tick, short
// enough that a paused simulation costs nothing.
constexpr std::chrono::microseconds SPIN_TIME{200};

} // namespace

void ThreadPool::Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

namespace {

// Polls until ready() holds or SPIN_TIME has passed; returns ready().
template <class Ready> bool SpinFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + SPIN_TIME;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            ThreadPool::Relax();
        }
        if (std::chrono::steady_clock::now() >= until)
            return ready();
        // Lets a preempted thread of the same job (or anyone else) run when the
        // machine has more runnable threads than cores; returns at once otherwise.
        std::this_thread::yield();
    }
}

} // namespace

ThreadPool::ThreadPool(int threads) {
    if (threads > MAX_THREADS)
        threads = MAX_THREADS;
    lanes = std::make_unique<Lane[]>(static_cast<size_t>(threads > 1 ? threads : 1));
    for (int i = 1; i < threads; ++i) {
        try {
            workers.emplace_back([this, i] { WorkerLoop(i); });
        } catch (const std::system_error&) {
            break; // work with the threads we have
        }
    }
}

ThreadPool::~ThreadPool() {
    stop.store(true);
    Announce(generation.load() + 1);
    for (std::thread& t : workers)
        t.join();
}

void ThreadPool::Announce(uint32_t gen) {
    generation.store(gen);
    // A worker counts itself a sleeper before it checks the generation under the
    // mutex, so either it sees the new generation or this lock finds it waiting.
    if (sleepers.load() > 0) {
        { std::lock_guard<std::mutex> lock(mutex); }
        wake.notify_all();
    }
}

int ThreadPool::DefaultThreads() {
    if (const char* s = std::getenv("GRAVITY_THREADS")) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (end != s && *end == '\0' && v >= 1 && v <= MAX_THREADS)
            return static_cast<int>(v);
    }
    const int cpus = cpu_budget::UsableCpus();
    return cpus > MAX_THREADS ? MAX_THREADS : cpus;
}

void ThreadPool::Run(int jobBlocks, Task jobTask, void* jobContext) {
    Start(jobBlocks, jobTask, jobContext, 1);
}

void ThreadPool::RunAffine(int jobBlocks, Task jobTask, void* jobContext) {
    Start(jobBlocks, jobTask, jobContext, Threads());
}

void ThreadPool::Start(int jobBlocks, Task jobTask, void* jobContext, int jobLanes) {
    if (jobBlocks <= 0)
        return;
    if (workers.empty() || jobBlocks == 1) {
        for (int b = 0; b < jobBlocks; ++b)
            jobTask(jobContext, b);
        return;
    }
    std::lock_guard<std::mutex> one(runMutex);
    const uint32_t gen = generation.load() + 1;
    // The lanes move to the new generation first: a late worker of the last job
    // that reads any field of this one then fails every claim.
    for (int l = 0; l < Threads(); ++l)
        lanes[static_cast<size_t>(l)].claim.store(static_cast<uint64_t>(gen) << 32);
    done.store(0);
    task.store(jobTask);
    context.store(jobContext);
    blocks.store(jobBlocks);
    laneCount.store(jobLanes);
    Announce(gen);
    Work(gen, 0, jobBlocks, jobLanes, jobTask, jobContext);
    if (!SpinFor([&] { return done.load() >= jobBlocks; })) {
        std::unique_lock<std::mutex> lock(mutex);
        allDone.wait(lock, [&] { return done.load() >= jobBlocks; });
    }
}

void ThreadPool::Work(uint32_t gen, int index, int jobBlocks, int jobLanes, Task jobTask,
                      void* jobContext) {
    int finished = 0; // counted once at the end: one shared write per thread, not per block
    for (int k = 0; k < jobLanes; ++k) {
        const int l = (index + k) % jobLanes;
        std::atomic<uint64_t>& claim = lanes[static_cast<size_t>(l)].claim;
        uint64_t v = claim.load();
        for (;;) {
            if (static_cast<uint32_t>(v >> 32) != gen)
                break;
            const uint64_t b = static_cast<uint32_t>(v) * static_cast<uint64_t>(jobLanes) +
                               static_cast<uint64_t>(l);
            if (b >= static_cast<uint64_t>(jobBlocks))
                break;
            if (!claim.compare_exchange_weak(v, v + 1))
                continue; // v now holds the newer value
            jobTask(jobContext, static_cast<int>(b));
            ++finished;
            v = claim.load();
        }
    }
    if (finished > 0 && done.fetch_add(finished) + finished == jobBlocks) {
        // Taking the lock orders this notification after the caller's check.
        std::lock_guard<std::mutex> lock(mutex);
        allDone.notify_all();
    }
}

void ThreadPool::WorkerLoop(int index) {
    uint32_t seen = 0;
    for (;;) {
        if (!SpinFor([&] { return generation.load(std::memory_order_relaxed) != seen; })) {
            std::unique_lock<std::mutex> lock(mutex);
            sleepers.fetch_add(1);
            wake.wait(lock, [&] { return generation.load() != seen; });
            sleepers.fetch_sub(1);
        }
        // The generation first: the destructor sets stop before it announces,
        // so a worker that has seen the last generation also sees stop.
        seen = generation.load();
        if (stop.load())
            return;
        Work(seen, index, blocks.load(), laneCount.load(), task.load(), context.load());
    }
}
