// FastPass: the checks that let a pass run in the fast form, the gathering of
// the arrays, the kernel spread over the thread pool, and the literal pass's
// moves applied to the results.
#include "core/fast_pass.h"

#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <typeinfo>

#include "core/fast_kernels.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

// The arrays are padded to whole vectors of the widest kernel.
constexpr int PAD = 8;

int BestWidth() {
    static const int best = [] {
        for (int lanes : {8, 4, 2})
            if (KernelForWidth(lanes))
                return lanes;
        return 1;
    }();
    return best;
}

int forcedWidth = 0;   // 0: the widest supported
int forcedThreads = 0; // 0: ThreadPool::DefaultThreads()
std::mutex poolMutex;  // lists stepped on two threads must not both make the pool
std::unique_ptr<ThreadPool> pool;

ThreadPool& Pool() {
    std::lock_guard<std::mutex> lock(poolMutex);
    if (!pool)
        pool = std::make_unique<ThreadPool>(forcedThreads > 0 ? forcedThreads
                                                              : ThreadPool::DefaultThreads());
    return *pool;
}

// Objects whose Update is the one the fast form reproduces: the base step, the
// kinds (which change only drawing) and the text line (which does nothing).
bool KnownType(const Mass& o) {
    const std::type_info& t = typeid(o);
    return t == typeid(Mass) || t == typeid(Star) || t == typeid(Planet) ||
           t == typeid(Satellite) || t == typeid(Debris) || t == typeid(Message);
}

// The integrator a body's step calls for method m, as every new body holds it.
bool DefaultPoll(const Mass& o, int m) {
    static const Mass::PollFn defaults[4] = {
        &MassList::GravityPollEuler, &MassList::GravityPollHeun, &MassList::GravityPollRungeKutta,
        &MassList::GravityPollRelativistic};
    return o.pollFns[m] == defaults[m];
}

// One job of the pool: its blocks cover [0, targets) in steps of blockSize.
struct Job {
    PullArrays arrays;
    PullKernel kernel;
    int targets;   // padded to a multiple of PAD
    int blockSize; // targets per block, a multiple of the kernel's width
    std::atomic<bool> touched{false};
};

void RunBlock(void* context, int block) {
    Job& job = *static_cast<Job*>(context);
    // A touching pair anywhere sends the whole pass to the literal form.
    if (job.touched.load(std::memory_order_relaxed))
        return;
    const int first = block * job.blockSize;
    const int last = first + job.blockSize < job.targets ? first + job.blockSize : job.targets;
    if (job.kernel(job.arrays, first, last))
        job.touched.store(true, std::memory_order_relaxed);
}

} // namespace

bool FastPass::Gather(MassList& list, int m) {
    int n = 0;
    for (Mass* o = list.head; o; o = o->next) {
        // A body condemned in the previous pass leaves partway through the walk,
        // so the bodies before it still feel it and those after it do not.
        if (o->condemned || o->owner != &list || !KnownType(*o))
            return false;
        if (!o->IsTextLine() &&
            (o->kind < KIND_STAR || o->kind > KIND_DEBRIS || !DefaultPoll(*o, m)))
            return false;
        ++n;
    }
    if (n == 0)
        return false;
    const size_t padded = (static_cast<size_t>(n) + PAD - 1) / PAD * PAD;
    try {
        objects.resize(static_cast<size_t>(n));
        for (std::vector<double>* a :
             {&px, &py, &pz, &qx, &qy, &qz, &mg, &rad, &crad, &vx, &vy, &vz})
            a->resize(padded);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const double g = G;
    const double never = -std::numeric_limits<double>::infinity();
    size_t i = 0;
    for (Mass* o = list.head; o; o = o->next, ++i) {
        objects[i] = o;
        px[i] = o->pos.fx;
        py[i] = o->pos.fy;
        pz[i] = o->pos.fz;
        qx[i] = o->prevPos.fx;
        qy[i] = o->prevPos.fy;
        qz[i] = o->prevPos.fz;
        mg[i] = o->mass * g; // the first product of every pair's o.mass * G / d^2
        rad[i] = o->radius;
        crad[i] = o->IsTextLine() ? never : o->radius;
        vx[i] = o->vel.fx;
        vy[i] = o->vel.fy;
        vz[i] = o->vel.fz;
    }
    for (; i < padded; ++i) {
        px[i] = py[i] = pz[i] = qx[i] = qy[i] = qz[i] = 0.0;
        mg[i] = rad[i] = vx[i] = vy[i] = vz[i] = 0.0;
        crad[i] = never;
    }
    return true;
}

bool FastPass::Sum(int m) {
    ThreadPool& threads = Pool();
    Job job;
    const int n = static_cast<int>(objects.size());
    job.arrays = PullArrays{px.data(), py.data(), pz.data(),  qx.data(),   qy.data(),
                            qz.data(), mg.data(), rad.data(), crad.data(), vx.data(),
                            vy.data(), vz.data(), n,          cnv,         m == METHOD_HEUN};
    const int width = FastPassWidth();
    job.kernel = KernelForWidth(width);
    if (!job.kernel)
        return false;
    job.targets = static_cast<int>(px.size());
    // Several blocks per thread, so a thread that falls behind takes fewer.
    const int perBlock = job.targets / width / (threads.Threads() * 16);
    job.blockSize = (perBlock > 1 ? perBlock : 1) * width;
    const int blocks = (job.targets + job.blockSize - 1) / job.blockSize;
    threads.Run(blocks, &RunBlock, &job);
    return !job.touched.load();
}

bool FastPass::Run(MassList& list) {
    const int m = (method >= 0 && method < 4) ? method : METHOD_EULER;
    // Nothing of the list changes until the pair sums are complete: any failure
    // before that leaves the pass to the literal form.
    try {
        if (!Gather(list, m) || !Sum(m))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    const int n = static_cast<int>(objects.size());
    // What each body's step does after its integrator, then the moves of the pass.
    for (int i = 0; i < n; ++i) {
        Mass* b = objects[static_cast<size_t>(i)];
        if (b->IsTextLine())
            continue;
        b->vel.fx = vx[static_cast<size_t>(i)];
        b->vel.fy = vy[static_cast<size_t>(i)];
        b->vel.fz = vz[static_cast<size_t>(i)];
        b->nextPos.fx += b->vel.fx;
        b->nextPos.fy += b->vel.fy;
        b->nextPos.fz += b->vel.fz;
    }
    for (Mass* b = list.head; b; b = b->next) {
        if (b->IsTextLine())
            continue;
        b->prevPos = b->pos;
        b->pos = b->nextPos;
    }
    ++list.passes;
    return true;
}

bool FastPassWidthSupported(int lanes) {
    return KernelForWidth(lanes) != nullptr;
}

bool SetFastPassWidth(int lanes) {
    if (lanes != 0 && !FastPassWidthSupported(lanes))
        return false;
    forcedWidth = lanes;
    return true;
}

int FastPassWidth() {
    return forcedWidth ? forcedWidth : BestWidth();
}

void SetFastPassThreads(int threads) {
    if (threads < 0)
        threads = 0;
    if (threads == forcedThreads)
        return;
    forcedThreads = threads;
    std::lock_guard<std::mutex> lock(poolMutex);
    pool.reset(); // made again, with the new count, by the next pass
}

int FastPassThreads() {
    return Pool().Threads();
}
