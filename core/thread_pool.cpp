// ThreadPool: workers that spin briefly after a job (passes come in bursts, one
// per pass of a tick) and then sleep until the next one.
#include "core/thread_pool.h"
#include "core/cpu_budget.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>
#include <system_error>

namespace {

// How long a worker, or the caller waiting for the last block, keeps polling
// before it sleeps: long enough to catch the next pass of the same tick, short
// enough that a paused simulation costs nothing.
constexpr std::chrono::microseconds SPIN_TIME{200};
// Polling yields the core only after this long: a stage of a job follows the one before
// within microseconds, and a thread inside a yield sees it late.
constexpr std::chrono::microseconds YIELD_AFTER{20};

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
    const auto start = std::chrono::steady_clock::now();
    const auto yieldFrom = start + YIELD_AFTER;
    const auto until = start + SPIN_TIME;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            ThreadPool::Relax();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return ready();
        // Past the gaps between the stages of a job: lets a preempted thread of the same
        // job (or anyone else) run when the machine has more runnable threads than cores;
        // returns at once otherwise.
        if (now >= yieldFrom)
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
    const Stage one{jobBlocks, jobTask, false};
    RunStages(std::span<const Stage>(&one, 1), jobContext);
}

void ThreadPool::RunAffine(int jobBlocks, Task jobTask, void* jobContext) {
    const Stage one{jobBlocks, jobTask, true};
    RunStages(std::span<const Stage>(&one, 1), jobContext);
}

void ThreadPool::RunStages(std::span<const Stage> jobStages, void* jobContext) {
    // The stages that have blocks; one block at most in each is not worth a hand-out.
    int total = 0;
    bool worthHandingOut = false;
    for (const Stage& st : jobStages) {
        if (st.blocks > 0)
            total += st.blocks;
        worthHandingOut = worthHandingOut || st.blocks > 1;
    }
    if (total == 0)
        return;
    if (workers.empty() || !worthHandingOut) {
        for (const Stage& st : jobStages)
            for (int b = 0; b < st.blocks; ++b)
                st.task(jobContext, b);
        return;
    }
    std::lock_guard<std::mutex> one(runMutex);
    stageCount = 0;
    int end = 0;
    for (const Stage& st : jobStages) {
        if (st.blocks <= 0)
            continue;
        if (stageCount == MAX_STAGES)
            std::abort(); // more stages than a job holds: a fault of the caller
        end += st.blocks;
        stages[static_cast<size_t>(stageCount)] = st;
        stageEnd[static_cast<size_t>(stageCount)] = end;
        ++stageCount;
    }
    done.store(0);
    context.store(jobContext);
    uint32_t gen = generation.load() + 1;
    Publish(gen, 0);
    for (;;) {
        gen = Work(gen, 0);
        if (done.load() >= total)
            return;
        // Wait for the next stage (to work on it) or the end of the job.
        const uint32_t seen = gen;
        if (!SpinFor([&] { return done.load() >= total || generation.load() != seen; })) {
            std::unique_lock<std::mutex> lock(mutex);
            allDone.wait(lock, [&] { return done.load() >= total; });
            return;
        }
        if (done.load() >= total)
            return;
        gen = generation.load();
    }
}

void ThreadPool::Publish(uint32_t gen, int s) {
    // The lanes are not touched here: a lane still at an older generation holds the
    // stage's blocks from its first one on (see Work).
    const Stage& st = stages[static_cast<size_t>(s)];
    // The fields change under an odd stamp, so that a thread that read some of another
    // stage's (and might find a lane left at its own generation) sees the stamp move.
    const uint64_t stamp = fieldsStamp.load();
    fieldsStamp.store(stamp + 1);
    task.store(st.task);
    blocks.store(st.blocks);
    laneCount.store(st.affine ? Threads() : 1);
    stage.store(s);
    fieldsGeneration.store(gen);
    fieldsStamp.store(stamp + 2);
    Announce(gen);
}

uint32_t ThreadPool::Work(uint32_t gen, int index) {
    for (;;) {
        const uint64_t stamp = fieldsStamp.load();
        const int s = stage.load();
        const int stageLanes = laneCount.load();
        const int stageBlocks = blocks.load();
        const Task stageTask = task.load();
        void* const stageContext = context.load();
        // Every field of generation gen, or none of this stage is ours to take: a lane
        // reads as this stage's whenever its generation is older.
        if ((stamp & 1) != 0 || fieldsGeneration.load() != gen || fieldsStamp.load() != stamp)
            return gen;
        // Lanes past the stage's blocks hold none.
        const int filled = stageLanes < stageBlocks ? stageLanes : stageBlocks;
        // Runs the blocks of lane l until none is left there; how many it ran.
        auto claimLane = [&](int l) {
            int ran = 0;
            std::atomic<uint64_t>& claim = lanes[static_cast<size_t>(l)].claim;
            uint64_t v = claim.load();
            for (;;) {
                // A lane of an older generation has none of this stage's blocks claimed; one
                // of a newer one belongs to a later stage, which this thread is too late for.
                const uint32_t laneGen = static_cast<uint32_t>(v >> 32);
                if (static_cast<int32_t>(laneGen - gen) > 0)
                    return ran;
                const uint32_t place = laneGen == gen ? static_cast<uint32_t>(v) : 0;
                const uint64_t b =
                    place * static_cast<uint64_t>(stageLanes) + static_cast<uint64_t>(l);
                if (b >= static_cast<uint64_t>(stageBlocks))
                    return ran;
                const uint64_t next = (static_cast<uint64_t>(gen) << 32) | (place + 1);
                if (!claim.compare_exchange_weak(v, next))
                    continue; // v now holds the newer value
                stageTask(stageContext, static_cast<int>(b));
                ++ran;
                v = claim.load();
            }
        };
        // Counts blocks run, once per lane pass: one shared write per thread, not per block.
        // A claim made means the stage was under way (it cannot end before its blocks are
        // counted), so the fields read were of a stage of this job. The job's fields are
        // read before the blocks are first counted: once the last one is, the caller may
        // return and start another job. True when these were the stage's last blocks.
        int end = 0;
        bool last = false;
        auto count = [&](int ran) {
            if (ran == 0)
                return false;
            if (end == 0) {
                end = stageEnd[static_cast<size_t>(s)];
                last = s + 1 == stageCount;
            }
            return done.fetch_add(ran) + ran == end;
        };
        // The thread's own lane first, counted before it looks at the others: the thread
        // that ends a stage hands out the next one without looking at every lane.
        const int own = index % stageLanes;
        bool ended = own < filled && count(claimLane(own));
        // Then every other lane that holds blocks: a lane's owner may be asleep (the caller
        // waiting for the end of the job, say), and only the others take its blocks then.
        if (!ended) {
            int stolen = 0;
            for (int k = 1; k < stageLanes; ++k) {
                const int l = (own + k) % stageLanes;
                if (l < filled)
                    stolen += claimLane(l);
            }
            ended = count(stolen);
        }
        if (!ended)
            return gen;
        if (last) {
            // Taking the lock orders this notification after the caller's check.
            std::lock_guard<std::mutex> lock(mutex);
            allDone.notify_all();
            return gen;
        }
        // This thread finished the stage: it hands out the next one and works on it.
        ++gen;
        Publish(gen, s + 1);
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
        seen = Work(seen, index);
    }
}
