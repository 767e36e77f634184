// The fast form of a pass of MassList::UpdateAll: gathered arrays, pair sums
// vectorised across bodies and spread over a thread pool, bit-identical to the
// literal sequential pass, merges and removals included.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/fast_kernels.h"
#include "core/gathered_bodies.h"
#include "core/method_table.h"

class Mass;
class MassList;
class PassGuard;
class ThreadPool;

// One pass over a list. Every body's new velocity is the sum over the other
// objects in list order, with each lane doing exactly the literal operations in
// the same order (no contraction, no reassociation), so positions, velocities
// and masses come out bit for bit as in the literal pass.
//
// Within a pass, the only state a body's step reads that an earlier step can
// change is what a merge writes (the absorber's mass and velocity, the condemned
// flag), and the bodies that touch are known from positions and radii alone. So
// the kernel runs over a window of targets ahead of the walk; the walk takes the
// steps in list order, deciding the touching bodies' collisions as the literal
// step does, and after a merge the targets behind it are summed again with the
// changed state. A body condemned in the previous pass is unlinked when the walk
// reaches it and is left out of the sums of the targets after it.
class FastPass : public PassState {
  public:
    // Runs one whole pass of list with row's method, one of PER_BODY_PASS (steps, moves,
    // counts the pass) and returns true; or returns false with nothing changed when the
    // pass needs the literal form: the list is empty, the fast form does not take an object
    // (FastFormTakes) or the object's integrator is not the row's own, or the arrays cannot
    // be allocated.
    bool Run(MassList& list, const MethodRow& row);

  private:
    // What the pass does with each object, in list order.
    enum Fate : uint8_t {
        STEP,    // a body whose step is still to be written back from the sums
        DONE,    // a body whose step is written (condemned, or written before a merge into it)
        REMOVE,  // condemned in the previous pass: unlinked when the walk reaches it
        REMOVED, // unlinked and destroyed
        TEXT,    // a text line: never stepped, never moved
    };
    // Targets [first, last) of one kernel call; sources leave out the first
    // `skipped` entries of `removals`.
    struct Block {
        int first;
        int last;
        int skipped;
    };

    // Takes the order of the list (the guard's, when the pass makes its copy) and sizes
    // every array for it, the blocks of the first window included; false if the fast
    // form cannot run (no kernel, an empty list). Reads no object.
    bool Prepare(MassList& list, const MethodRow& row, bool reuse);
    // Objects per chunk of the gather and the settling: two chunks per thread, or one for a
    // short list.
    static int ChunkFor(int n, int threads);
    // The blocks of targets [first, last) of one kernel call; `skipped` entries of
    // removals lie before first.
    void LayBlocks(int first, int last, size_t skipped);
    // The Checks of the whole gather: the AND of its chunks', with HAS_REMOVAL if any.
    uint8_t GatherChecks() const;
    // The gathered list may be summed and walked as it stands: every object linked and
    // known, and none awaiting removal.
    static bool Quiet(uint8_t checks);
    // Returns false: the pass needs the literal form. beforeCopy: the guard's copy, if
    // prepared, was not made, and is left to the literal form.
    bool Refuse(bool beforeCopy);
    // Sums the attractions of the targets [first, last): here, or over the processes of the
    // pass driver when one is set (core/pass_driver.h).
    void Compute(int first, int last);
    // Sums the attractions of the targets [first, last) on the thread pool.
    void ComputeHere(int first, int last);
    // End of the window of targets summed ahead of the walk from `from`, when
    // the touched flags are known below flagsKnown.
    int WindowEnd(int from, int flagsKnown) const;
    // First touching body in [from, to) that is not waiting for removal, or to.
    int NextTouching(int from, int to) const;
    // The walk: takes every step in list order, merges and removals included; the sums
    // and touched flags of the targets below `summed` are already made.
    void Walk(MassList& list, int summed);
    // Step of the touching body at index i (its sums are current); returns true
    // when it merged, so that the sums behind it are stale.
    bool StepTouching(int i);
    // Writes the summed step of body i (velocity, then the next position).
    void WriteStep(int i);
    // Index of o in objects (o is linked), or -1.
    int IndexOf(const Mass* o) const;
    // Writes the pending steps and moves every body, on the thread pool.
    void Settle();

    // Checks of a chunk of the gather, as bits: all set when every object passed.
    enum Checks : uint8_t {
        LINKED = 1,      // each object's next is the one after it in objects
        KNOWN = 2,       // the fast form reproduces each object's step
        SCREENABLE = 4,  // within the bounds of screened box tests
        HAS_REMOVAL = 8, // (set, not cleared) some object was condemned in the previous pass
    };

    static void RunBlock(void* self, int block);
    static void RunGather(void* self, int block);
    static void RunSettle(void* self, int block);
    // The stages of the job that follow the gather: the first window's blocks (run only
    // for a quiet gather), and the settling of a chunk (only when that window was the
    // whole list and nothing in it touches), with the guard's check of the chunk.
    static void RunFirstWindow(void* self, int block);
    static void RunQuietSettle(void* self, int block);

    std::vector<Mass*> objects;            // the list in order, text lines included
    Mass* const* order = nullptr;          // the order the gather reads: objects, or the guard's
    bool keptOrder = false;                // the order is that of an earlier pass
    PassGuard* guard = nullptr;            // whose copy this pass makes, or null
    int firstWindow = 0;                   // targets [0, firstWindow) summed in the gather's job
    std::atomic<bool> firstTouched{false}; // some target of the first window touches
    bool settledQuietly = false;           // the gather's job took every step
    std::vector<uint8_t> fates;            // Fate of each object
    std::vector<int> removals;             // indices of the objects condemned in the previous pass
    // Sources (every object) and targets (padded past the end by a widest vector): the
    // gathered bodies, their previous positions (system units) and collision radii (km;
    // -inf for text lines and padding, which never touch); the velocities after the step
    // and the touched flags.
    GatheredBodies bodies;
    AlignedDoubles qx, qy, qz, crad, ox, oy, oz;
    AlignedFlags touched;
    std::vector<Block> blocks;        // of the kernel call under way
    std::vector<uint8_t> chunkChecks; // Checks of each chunk of the gather
    uint64_t seenChanges = 0;         // MassList::changes when objects was last right
    MassList* gatherList = nullptr;   // the list of this pass
    const MethodRow* row = nullptr;   // method of this pass
    int lastMerges = 0;               // merges of the last pass
    PullArrays arrays{};
    PullKernel kernel = nullptr;
    ThreadPool* pool = nullptr; // of this pass
    double g = 0.0;             // G of this pass
    int width = 1;              // SIMD lanes of the kernel
    int threads = 1;            // of the pool, the caller's included
    int chunk = 1;              // objects per block of the gather and the settling
};

// Seams for tests and benchmarks; process-wide, set from the thread that runs passes. The
// width of the kernels is set in core/simd_width.h.

// Threads of the fast pass, the caller's included (0 = the default: GRAVITY_THREADS
// or the hardware threads; 1 = no pool). Replaces the pool when the count changes.
void SetFastPassThreads(int threads);
int FastPassThreads();

// The pool of the fast passes (made with the count above on first use), for the
// fast forms of the other methods and other work over a whole list between passes.
ThreadPool& FastPassPool();
