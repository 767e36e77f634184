// PassGuard: the saved state of a pass, its check and its undo.
#include "core/pass_guard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "core/fast_pass.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/thread_pool.h"
#include "core/value_bounds.h"

namespace {

// Below this many objects a copy on the pool costs more than it saves.
constexpr int POOL_OBJECTS = 512;
constexpr int MIN_CHUNK = 128;
// The smallest chunk a pass that makes the copy itself takes (FastPass::ChunkFor).
constexpr int MIN_PASS_CHUNK = 32;

bool Finite(const JexPoint& p) {
    return std::isfinite(p.fx) && std::isfinite(p.fy) && std::isfinite(p.fz);
}

// Each coordinate within +-bound (a finite bound: false for a value not finite).
bool Within(const JexPoint& p, double bound) {
    return std::fabs(p.fx) <= bound && std::fabs(p.fy) <= bound && std::fabs(p.fz) <= bound;
}

// The largest speed component a body may leave a pass with, distance units per time unit.
double SpeedBound() {
    return std::min(MaxSpeedComponent(), std::numeric_limits<double>::max());
}

// Every value finite, and the place and the velocity within what a system file holds, so
// that every state a pass leaves can be saved and opened again.
bool InRange(const Mass& o, double maxSpeed) {
    return o.IsTextLine() || (Within(o.pos, MAX_COORDINATE) && Within(o.prevPos, MAX_COORDINATE) &&
                              Finite(o.nextPos) && Within(o.vel, maxSpeed) &&
                              std::isfinite(o.mass) && std::isfinite(o.size));
}

struct Job {
    PassGuard* self;
    void (*task)(PassGuard& self, int first, int last, int chunk);
    int n;
    int chunk;
};

} // namespace

std::string OutOfRangeMessage(int64_t step, int32_t body) {
    return "step " + std::to_string(step) + ": body " + std::to_string(body) +
           " would leave the range of numbers; the motion is paused";
}

std::string PassCountLimitMessage() {
    return "the step count has reached its limit, " + std::to_string(MAX_PASS_COUNT) +
           " passes; the motion is paused";
}

std::string PassRefusedMessage(int64_t step, const MassList& list) {
    return PassRefusedMessage(step, list.refusedFor, list.refusedBody, list.refusedOther,
                              list.refusedStep);
}

std::string PassRefusedMessage(int64_t step, PassRefusal why, int32_t body, int32_t other,
                               double stepLength) {
    const std::string pass = "step " + std::to_string(step) + ": ";
    switch (why) {
    case PassRefusal::STEP_VANISHED: {
        char length[32];
        std::snprintf(length, sizeof length, "%.2g", stepLength);
        const std::string bodies = other != 0 ? "bodies " + std::to_string(body) + " and " +
                                                    std::to_string(other) + " come"
                                              : "body " + std::to_string(body) + " comes";
        return pass + bodies + " so close that the Gauss-Radau step would shrink to " + length +
               " of a pass; the motion is paused";
    }
    case PassRefusal::NO_MEMORY:
        return pass + "no memory for the pass; the motion is paused";
    case PassRefusal::COUNT_LIMIT:
        return PassCountLimitMessage();
    case PassRefusal::OUT_OF_RANGE:
        break;
    }
    return OutOfRangeMessage(step, body);
}

PassGuard::~PassGuard() {
    Commit();
}

void PassGuard::ForChunks(void (*task)(PassGuard& self, int first, int last, int chunk)) {
    const int n = static_cast<int>(objects.size());
    const int chunks = (n + chunkSize - 1) / chunkSize;
    chunkFirst.assign(static_cast<size_t>(chunks), 0);
    chunkLinked.assign(static_cast<size_t>(chunks), 0);
    Job job{this, task, n, chunkSize};
    auto run = [](void* context, int c) {
        const Job& j = *static_cast<Job*>(context);
        j.task(*j.self, c * j.chunk, std::min(j.n, (c + 1) * j.chunk), c);
    };
    if (pool && chunks > 1) {
        pool->Run(chunks, run, &job);
    } else {
        for (int c = 0; c < chunks; ++c)
            run(&job, c);
    }
}

void PassGuard::SaveRange(PassGuard& self, int first, int last, int chunk) {
    const int n = static_cast<int>(self.objects.size());
    bool linked = true;
    for (int i = first; i < last; ++i) {
        const Mass& o = *self.objects[static_cast<size_t>(i)];
        self.saved[static_cast<size_t>(i)] = Saved{
            o.next, o.absorber, o.pos, o.prevPos, o.nextPos, o.vel, o.mass, o.size, o.condemned};
        linked &= o.next == (i + 1 < n ? self.objects[static_cast<size_t>(i) + 1] : nullptr);
    }
    self.chunkLinked[static_cast<size_t>(chunk)] = linked ? 1 : 0;
}

void PassGuard::CheckRange(PassGuard& self, int first, int last, int chunk) {
    int bad = last;
    for (int i = first; i < last && bad == last; ++i)
        if (!InRange(*self.objects[static_cast<size_t>(i)], self.maxSpeed))
            bad = i;
    self.chunkFirst[static_cast<size_t>(chunk)] = bad;
}

bool PassGuard::Begin(const MassList& list, bool& kept, bool reuse) {
    try {
        // Room for every object and for every removal a pass can make, so that nothing
        // is allocated once the pass has begun.
        objects.reserve(static_cast<size_t>(list.count));
        saved.reserve(static_cast<size_t>(list.count));
        removed.reserve(static_cast<size_t>(list.count));
        chunkFirst.reserve(static_cast<size_t>(list.count / MIN_PASS_CHUNK + 1));
        chunkLinked.reserve(static_cast<size_t>(list.count / MIN_PASS_CHUNK + 1));
    } catch (const std::bad_alloc&) {
        objects.clear(); // the order is walked again when memory is back
        return false;
    }
    head = list.head;
    count = list.count;
    passes = list.passes;
    fastPasses = list.fastPasses;
    merges = list.merges.size();
    checkedByPass = false;
    // The order of the last pass holds while nothing was added or destroyed since; every
    // link is checked as it is copied, and a list relinked otherwise is walked again.
    kept = list.ListOrder(objects, seenChanges, reuse);
    saved.resize(objects.size());
    return true;
}

bool PassGuard::Save(const MassList& list) {
    bool reuse = true;
    for (;;) {
        bool kept = false;
        if (!Begin(list, kept, reuse))
            return false;
        const int n = static_cast<int>(objects.size());
        pool = list.fastPath && n >= POOL_OBJECTS ? &FastPassPool() : nullptr;
        const int threads = pool ? pool->Threads() : 1;
        chunkSize = std::max(MIN_CHUNK, (n + 2 * threads - 1) / (2 * threads));
        ForChunks(&SaveRange);
        const bool linked =
            std::all_of(chunkLinked.begin(), chunkLinked.end(), [](uint8_t ok) { return ok == 1; });
        if (linked || !kept) {
            holding = true;
            return true;
        }
        reuse = false;
    }
}

bool PassGuard::Prepare(const MassList& list, int chunkObjects) {
    bool kept = false;
    if (!Begin(list, kept, true))
        return false;
    pool = &FastPassPool();
    maxSpeed = SpeedBound();
    chunkSize = std::max(MIN_PASS_CHUNK, chunkObjects);
    const size_t n = objects.size();
    const size_t chunks = (n + static_cast<size_t>(chunkSize) - 1) / static_cast<size_t>(chunkSize);
    chunkFirst.assign(chunks, 0);
    chunkLinked.assign(chunks, 0);
    holding = true;
    return true;
}

void PassGuard::SaveChunk(int c) {
    const int n = static_cast<int>(objects.size());
    SaveRange(*this, c * chunkSize, std::min(n, (c + 1) * chunkSize), c);
}

void PassGuard::CheckChunk(int c) {
    // The bound of the speeds is taken with the copy (Prepare), before the pass.
    const int n = static_cast<int>(objects.size());
    CheckRange(*this, c * chunkSize, std::min(n, (c + 1) * chunkSize), c);
}

bool PassGuard::SavedChunks(const MassList& list) {
    if (std::all_of(chunkLinked.begin(), chunkLinked.end(), [](uint8_t ok) { return ok == 1; }))
        return true;
    holding = false;
    seenChanges = ~uint64_t{0}; // walked afresh
    Save(list);
    return false;
}

void PassGuard::Keep(Mass* o) {
    removed.push_back(o);
}

const Mass* PassGuard::FirstNonFinite() {
    // The objects a pass unlinked are still alive and unchanged; the others are in the
    // same order as before it.
    if (!checkedByPass) {
        maxSpeed = SpeedBound();
        ForChunks(&CheckRange);
    }
    checkedByPass = false;
    for (size_t c = 0; c < chunkFirst.size(); ++c) {
        const int last =
            std::min(static_cast<int>(objects.size()), static_cast<int>(c + 1) * chunkSize);
        if (chunkFirst[c] < last)
            return objects[static_cast<size_t>(chunkFirst[c])];
    }
    return nullptr;
}

int32_t PassGuard::FirstNonFiniteMerge(const MassList& list) const {
    for (size_t i = merges; i < list.merges.size(); ++i) {
        const MergeRecord& r = list.merges[i];
        for (double v : {r.absorbedMass, r.absorberMass, r.x, r.y, r.z, r.energy})
            if (!std::isfinite(v))
                return static_cast<int32_t>(r.absorberId);
    }
    return 0;
}

void PassGuard::Commit() {
    holding = false;
    for (Mass* o : removed)
        delete o;
    removed.clear();
}

void PassGuard::Undo(MassList& list) {
    for (size_t i = 0; i < objects.size(); ++i) {
        Mass& o = *objects[i];
        const Saved& s = saved[i];
        o.next = s.next;
        o.absorber = s.absorber;
        o.pos = s.pos;
        o.prevPos = s.prevPos;
        o.nextPos = s.nextPos;
        o.vel = s.vel;
        o.mass = s.mass;
        o.size = s.size;
        o.condemned = s.condemned;
    }
    removed.clear(); // linked again above
    holding = false;
    list.head = head;
    list.count = count;
    list.passes = passes;
    list.fastPasses = fastPasses;
    list.merges.resize(merges); // the merges the undone pass logged
}
