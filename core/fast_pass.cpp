// FastPass: the checks that let a pass run in the fast form, the gathering of
// the arrays, the kernel's windows spread over the thread pool, the walk that
// takes the steps in list order (merges and removals as the literal pass makes
// them), and the moves.
#include "core/fast_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include "core/fast_kernels.h"
#include "core/mass_list.h"
#include "core/pass_driver.h"
#include "core/pass_guard.h"
#include "core/simd_width.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

// The arrays run on past the last object by the widest vector, so that a group
// of targets may start at any object.
constexpr int PAD = WIDEST_KERNEL_LANES;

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

// A body within the bounds that let the kernel screen its box tests by distance.
bool Screenable(const Mass& o) {
    return ScreenableRadius(o.radius) && ScreenablePosition(o.pos.fx, o.pos.fy, o.pos.fz);
}

// Targets summed ahead of the walk on one thread: a merge wastes at most this many sums.
constexpr int SOLO_WINDOW = 64;

} // namespace

bool FastPass::Prepare(MassList& list, const MethodRow& m, bool reuse) {
    width = FastPassWidth();
    kernel = KernelForWidth(width);
    if (!kernel)
        return false;
    pool = &Pool();
    threads = pool->Threads();
    gatherList = &list;
    row = &m;
    g = G;
    // The order of the last pass holds while the list has not been relinked since
    // (every pointer in it is then still a body of the list); the gather checks every
    // link anyway. A pass that makes the guard's copy takes the guard's order.
    if (guard) {
        order = guard->Order().data();
        keptOrder = true;
        objects.resize(guard->Order().size()); // filled by the gather
    } else {
        keptOrder = list.ListOrder(objects, seenChanges, reuse);
        order = objects.data();
    }
    const int n = static_cast<int>(objects.size());
    if (n == 0)
        return false;
    // Everything the walk needs is allocated here, so that once it has begun to change
    // the list nothing can fail.
    const size_t padded = static_cast<size_t>(n) + PAD;
    fates.resize(static_cast<size_t>(n));
    removals.clear();
    removals.reserve(static_cast<size_t>(n));
    blocks.clear();
    blocks.reserve(2 * static_cast<size_t>(n) + 2);
    bodies.Resize(padded);
    for (AlignedDoubles* a : {&qx, &qy, &qz, &crad, &ox, &oy, &oz})
        a->resize(padded);
    touched.resize(padded);
    // The positions gathered last pass are the previous positions of this one, unless the
    // list changed between passes: with the arrays swapped, the gather finds those already
    // in place and leaves their cache lines shared with the cores that read them.
    bodies.px.swap(qx);
    bodies.py.swap(qy);
    bodies.pz.swap(qz);
    chunk = guard ? guard->ChunkObjects() : ChunkFor(n, threads);
    chunkChecks.assign(static_cast<size_t>((n + chunk - 1) / chunk), 0);
    const double never = -std::numeric_limits<double>::infinity();
    bodies.Pad(static_cast<size_t>(n), padded);
    for (size_t i = static_cast<size_t>(n); i < padded; ++i) {
        qx[i] = qy[i] = qz[i] = 0.0;
        crad[i] = never;
    }
    arrays = PullArrays{bodies.px.data(),
                        bodies.py.data(),
                        bodies.pz.data(),
                        qx.data(),
                        qy.data(),
                        qz.data(),
                        bodies.mg.data(),
                        bodies.rad.data(),
                        crad.data(),
                        bodies.vx.data(),
                        bodies.vy.data(),
                        bodies.vz.data(),
                        ox.data(),
                        oy.data(),
                        oz.data(),
                        touched.data(),
                        n,
                        cnv,
                        m.pairRule,
                        false};
    // The first window of targets, summed in the same job as the gather: its blocks
    // are laid out as if no body awaited removal (when one does, they are not run).
    // Split over processes (core/pass_driver.h), every window goes through Compute, which
    // shares it out: none is summed in the gather's job.
    firstWindow = CurrentPassDriver() ? 0 : WindowEnd(0, 0);
    LayBlocks(0, firstWindow, 0);
    return true;
}

int FastPass::ChunkFor(int n, int threads) {
    // Two chunks per thread, so that a thread that starts late sheds one; but one per thread
    // while two would be short, since a chunk that changes threads finds every body it reads
    // in another core's cache. Whole cache lines of the arrays; a short list stays on fewer
    // threads.
    int per = (n + threads * 2 - 1) / (threads * 2);
    if (per < 64)
        per = (n + threads - 1) / threads;
    per = (per + 7) / 8 * 8;
    return per > 32 ? per : 32;
}

void FastPass::LayBlocks(int first, int last, size_t skipped) {
    blocks.clear();
    // Many blocks per thread, so a thread that starts late or is interrupted takes
    // fewer and the others do not wait long for its last one.
    const int groups = (last - first + width - 1) / width;
    const int perBlock = groups / (threads * 16);
    const int blockSize = (perBlock > 1 ? perBlock : 1) * width;
    // Blocks never straddle a removal: the targets after it leave it out of their sums.
    for (int s = first; s < last;) {
        const bool removal = skipped < removals.size() && removals[skipped] < last;
        const int segmentEnd = removal ? removals[skipped] + 1 : last;
        for (int b = s; b < segmentEnd; b += blockSize)
            blocks.push_back(Block{b, b + blockSize < segmentEnd ? b + blockSize : segmentEnd,
                                   static_cast<int>(skipped)});
        s = segmentEnd;
        if (removal)
            ++skipped;
    }
}

uint8_t FastPass::GatherChecks() const {
    uint8_t all = SCREENABLE | LINKED | KNOWN;
    uint8_t any = 0;
    for (uint8_t c : chunkChecks) {
        all &= c;
        any |= c;
    }
    return static_cast<uint8_t>(all | (any & HAS_REMOVAL));
}

bool FastPass::Quiet(uint8_t checks) {
    return (checks & (LINKED | KNOWN)) == (LINKED | KNOWN) && !(checks & HAS_REMOVAL);
}

void FastPass::RunGather(void* self, int block) {
    FastPass& f = *static_cast<FastPass*>(self);
    const int n = static_cast<int>(f.objects.size());
    const int last = (block + 1) * f.chunk < n ? (block + 1) * f.chunk : n;
    const double never = -std::numeric_limits<double>::infinity();
    uint8_t checks = SCREENABLE | LINKED | KNOWN;
    for (int k = block * f.chunk; k < last; ++k) {
        const size_t i = static_cast<size_t>(k);
        Mass* o = f.order[i];
        const Mass* after = k + 1 < n ? f.order[i + 1] : nullptr;
        if (o->next != after) {
            checks &= static_cast<uint8_t>(~LINKED);
            break; // the order is stale: nothing else of it is read
        }
        f.objects[i] = o;
        // The integrator must be the one a new body holds for the method.
        if (!FastFormTakes(*o, *f.gatherList) ||
            (!o->IsTextLine() && o->pollFns[f.row->code] != f.row->poll))
            checks &= static_cast<uint8_t>(~KNOWN);
        f.fates[i] = o->condemned ? REMOVE : o->IsTextLine() ? TEXT : STEP;
        if (o->condemned)
            checks |= HAS_REMOVAL;
        if (!o->IsTextLine() && !Screenable(*o))
            checks &= static_cast<uint8_t>(~SCREENABLE);
        f.bodies.Load(i, *o, f.g);
        GatheredBodies::StoreIfChanged(f.qx[i], o->prevPos.fx);
        GatheredBodies::StoreIfChanged(f.qy[i], o->prevPos.fy);
        GatheredBodies::StoreIfChanged(f.qz[i], o->prevPos.fz);
        GatheredBodies::StoreIfChanged(f.crad[i], o->IsTextLine() ? never : o->radius);
    }
    f.chunkChecks[static_cast<size_t>(block)] = checks;
    // The guard's copy of the same objects, read once for both.
    if (f.guard)
        f.guard->SaveChunk(block);
}

void FastPass::RunFirstWindow(void* self, int block) {
    FastPass& f = *static_cast<FastPass*>(self);
    const uint8_t checks = f.GatherChecks();
    if (!Quiet(checks))
        return; // the walk lays its windows out around the removals, or nothing runs
    PullArrays a = f.arrays;
    a.screened = (checks & SCREENABLE) && ScreenableCnv(a.cnv);
    const Block& b = f.blocks[static_cast<size_t>(block)];
    if (f.kernel(a, b.first, b.last, nullptr, 0))
        f.firstTouched.store(true, std::memory_order_relaxed);
}

void FastPass::RunQuietSettle(void* self, int block) {
    FastPass& f = *static_cast<FastPass*>(self);
    // Settled here only when the first window took the whole list and nothing in it
    // touches: then no step reads what another writes, and every body moves at once.
    if (f.firstWindow < static_cast<int>(f.objects.size()) || !Quiet(f.GatherChecks()) ||
        f.firstTouched.load(std::memory_order_relaxed))
        return;
    if (block == 0)
        f.settledQuietly = true; // read by the caller once the job is done
    RunSettle(self, block);
    if (f.guard)
        f.guard->CheckChunk(block);
}

void FastPass::Compute(int first, int last) {
    PassDriver* driver = CurrentPassDriver();
    if (!driver) {
        ComputeHere(first, last);
        return;
    }
    const std::vector<int>& bounds = driver->Split(first, last);
    const size_t part = static_cast<size_t>(driver->Part());
    ComputeHere(bounds[part], bounds[part + 1]);
    driver->Exchange(bounds, TargetResults{{ox.data(), oy.data(), oz.data()}, touched.data()});
}

void FastPass::ComputeHere(int first, int last) {
    LayBlocks(first, last,
              static_cast<size_t>(std::lower_bound(removals.begin(), removals.end(), first) -
                                  removals.begin()));
    pool->Run(static_cast<int>(blocks.size()), &RunBlock, this);
}

void FastPass::RunBlock(void* self, int block) {
    FastPass& f = *static_cast<FastPass*>(self);
    const Block& b = f.blocks[static_cast<size_t>(block)];
    f.kernel(f.arrays, b.first, b.last, f.removals.data(), b.skipped);
}

int FastPass::NextTouching(int from, int to) const {
    while (from < to) {
        const void* hit =
            std::memchr(&touched[static_cast<size_t>(from)], 1, static_cast<size_t>(to - from));
        if (!hit)
            return to;
        from = static_cast<int>(static_cast<const uint8_t*>(hit) - touched.data());
        if (fates[static_cast<size_t>(from)] != REMOVE)
            return from;
        ++from;
    }
    return to;
}

int FastPass::WindowEnd(int from, int flagsKnown) const {
    const int n = static_cast<int>(objects.size());
    // The sums go stale behind a body that merges, and only a touching body can:
    // sum up to the next one when it is known, else as far ahead as pays. One
    // thread sums a short window at a time. A pool pays a hand-out and a wait for
    // the slowest thread per job: after a quiet pass it takes the rest of the list
    // in one job; while bodies merge, a merge wastes on average half a window, so
    // the windows shrink with the merges of the last pass.
    // Split over processes, every one takes the same windows: sized by the threads of them
    // all and the widest vector, which are the same in each.
    PassDriver* driver = CurrentPassDriver();
    const int threads = driver ? driver->Threads() : this->threads;
    const int width = driver ? PASS_DRIVER_ALIGN : this->width;
    const int ahead = threads > 1 ? n / (1 + 2 * std::min(lastMerges, n)) : SOLO_WINDOW;
    const int touching = NextTouching(from, flagsKnown);
    long end = touching < flagsKnown ? touching + 1L
                                     : std::max<long>(flagsKnown, static_cast<long>(from) + ahead);
    // Never fewer targets than keep every thread busy.
    end = std::max<long>(end, from + static_cast<long>(threads) * width * 2);
    return static_cast<int>(std::min<long>(end, n));
}

void FastPass::WriteStep(int i) {
    Mass* b = objects[static_cast<size_t>(i)];
    b->vel.fx = ox[static_cast<size_t>(i)];
    b->vel.fy = oy[static_cast<size_t>(i)];
    b->vel.fz = oz[static_cast<size_t>(i)];
    b->FinishStep();
}

int FastPass::IndexOf(const Mass* o) const {
    for (size_t k = 0; k < objects.size(); ++k)
        if (objects[k] == o)
            return static_cast<int>(k);
    return -1;
}

bool FastPass::StepTouching(int i) {
    Mass* b = objects[static_cast<size_t>(i)];
    b->DecideCollision();
    if (!b->IsCondemned())
        return false; // it stays: its summed step is written with the others
    // A condemned body is not integrated and does not advance; it merges into
    // the target FinishStep chooses.
    fates[static_cast<size_t>(i)] = DONE;
    Mass* t = b->absorber ? MassList::MergeTarget(b) : nullptr;
    const int k = t && !t->IsTextLine() ? IndexOf(t) : -1;
    // An absorber that has taken its step already takes the merge on top of it.
    if (k >= 0 && k < i && fates[static_cast<size_t>(k)] == STEP) {
        WriteStep(k);
        fates[static_cast<size_t>(k)] = DONE;
    }
    b->FinishStep();
    if (k < 0)
        return false;                           // nothing that any sum reads has changed
    bodies.Load(static_cast<size_t>(k), *t, g); // its new mass and velocity
    return true;
}

void FastPass::Walk(MassList& list, int summed) {
    const int n = static_cast<int>(objects.size());
    int merges = 0;
    int validEnd = summed;   // the sums of the targets in [i, validEnd) are current
    int flagsKnown = summed; // touched flags (fixed for the pass) are known below it
    size_t removal = 0;      // next entry of removals
    Mass* prev = nullptr;    // the linked object before i
    for (int i = 0; i < n;) {
        if (i >= validEnd) {
            validEnd = WindowEnd(i, flagsKnown);
            Compute(i, validEnd);
            flagsKnown = std::max(flagsKnown, validEnd);
        }
        // The steps up to the next removal or touching body change nothing
        // that another step reads: they are written when the walk is done.
        const int r = removal < removals.size() ? removals[removal] : n;
        const int e = NextTouching(i, std::min(r, validEnd));
        if (e > i)
            prev = objects[static_cast<size_t>(e - 1)];
        i = e;
        if (i >= validEnd)
            continue;
        if (i == r) {
            list.RemoveCondemned(prev, objects[static_cast<size_t>(i)]);
            objects[static_cast<size_t>(i)] = nullptr;
            fates[static_cast<size_t>(i)] = REMOVED;
            ++removal;
            ++i;
            continue;
        }
        const bool merged = StepTouching(i);
        prev = objects[static_cast<size_t>(i)];
        ++i;
        if (merged) {
            validEnd = i;
            ++merges;
        }
    }
    lastMerges = merges;
}

void FastPass::Settle() {
    const int n = static_cast<int>(objects.size());
    // The same chunks as the gather, on the same threads: each core writes the
    // bodies it read, and reads them again in the next pass's gather.
    pool->RunAffine((n + chunk - 1) / chunk, &RunSettle, this);
}

void FastPass::RunSettle(void* self, int block) {
    FastPass& f = *static_cast<FastPass*>(self);
    const int n = static_cast<int>(f.objects.size());
    const int last = (block + 1) * f.chunk < n ? (block + 1) * f.chunk : n;
    for (int k = block * f.chunk; k < last; ++k) {
        const Fate fate = static_cast<Fate>(f.fates[static_cast<size_t>(k)]);
        if (fate != STEP && fate != DONE)
            continue;
        if (fate == STEP)
            f.WriteStep(k);
        // Every body moves at once, after every step of the pass.
        Mass* b = f.objects[static_cast<size_t>(k)];
        b->prevPos = b->pos;
        b->pos = b->nextPos;
    }
}

bool FastPass::Run(MassList& list, const MethodRow& m) {
    guard = list.GuardToSave();
    for (bool reuse = true;;) {
        try {
            if (guard && !guard->Prepare(list, ChunkFor(list.count, Pool().Threads())))
                guard = nullptr; // no memory for the copy: the pass runs unguarded
            if (!Prepare(list, m, reuse))
                return Refuse(true);
        } catch (const std::exception&) {
            return Refuse(true); // nothing of the list has changed yet
        }
        // One hand-out: the gather (with the guard's copy), the first window of sums,
        // and, when that was the whole list and nothing touches, the steps and the moves
        // (with the guard's check).
        firstTouched.store(false, std::memory_order_relaxed);
        settledQuietly = false;
        const int n = static_cast<int>(objects.size());
        const int chunks = (n + chunk - 1) / chunk;
        const ThreadPool::Stage stages[] = {
            {chunks, &RunGather, true},
            {static_cast<int>(blocks.size()), &RunFirstWindow, true},
            {chunks, &RunQuietSettle, true},
        };
        pool->RunStages(stages, this);
        const uint8_t checks = GatherChecks();
        if (guard && !guard->SavedChunks(list))
            return Refuse(false); // the order was stale: the guard has copied the list afresh
        if (!(checks & LINKED) && keptOrder && !guard) {
            reuse = false; // relinked behind the list's back: walk it afresh
            continue;
        }
        if (!(checks & LINKED) || !(checks & KNOWN))
            return Refuse(false);
        if (settledQuietly) {
            lastMerges = 0;
            if (guard)
                guard->CheckedChunks();
        } else {
            for (int i = 0; i < n; ++i)
                if (fates[static_cast<size_t>(i)] == REMOVE)
                    removals.push_back(i);
            arrays.screened = (checks & SCREENABLE) && ScreenableCnv(cnv);
            Walk(list, Quiet(checks) ? firstWindow : 0);
            Settle();
        }
        break;
    }
    ++list.passes;
    // The next pass starts from this order, without the bodies removed in this one.
    if (!removals.empty()) {
        objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
        seenChanges = list.changes;
    }
    guard = nullptr;
    return true;
}

bool FastPass::Refuse(bool beforeCopy) {
    if (guard && beforeCopy)
        guard->Abandon(); // the literal pass makes the copy itself
    guard = nullptr;
    return false;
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

ThreadPool& FastPassPool() {
    return Pool();
}
