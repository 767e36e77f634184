// The undo of one pass: what a pass may change, kept before it runs, so that a pass that
// would leave a value outside the range of numbers (infinite or not a number, or beyond the
// bounds a system file holds) is not committed and the system stands as it was. Every form of the
// pass (fast or literal, any method) runs inside MassList::UpdateAll, which keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/vectors.h"

class Mass;
class MassList;
class ThreadPool;

// What the window and gravity-batch say when pass `step` (counted from the system's build)
// is undone: "step 1234: body 17 would leave the range of numbers; the motion is paused".
std::string OutOfRangeMessage(int64_t step, int32_t body);

// The most passes a list counts (MassList::passes) and a run counts (its step count): a pass
// that would count beyond it is not made, so no count wraps around.
inline constexpr int64_t MAX_PASS_COUNT = INT64_MAX;
// What they say when the count is there: "the step count has reached its limit,
// 9223372036854775807 passes; the motion is paused".
std::string PassCountLimitMessage();

// Why a pass was refused and undone (MassList::refusedFor).
enum class PassRefusal : uint8_t {
    OUT_OF_RANGE,  // a value of refusedBody would have left the range a system holds
    STEP_VANISHED, // the method's step would have shrunk below its least (refusedStep)
    NO_MEMORY,     // no memory for the arrays the pass needs
    COUNT_LIMIT,   // the pass count is at MAX_PASS_COUNT: no pass was made
};

// What the window and gravity-batch say when pass `step` of list was refused, for whichever
// reason list gives: OutOfRangeMessage, PassCountLimitMessage, or "step 1234: bodies 17 and
// 18 come so close that the Gauss-Radau step would shrink to 3.2e-13 of a pass; the motion
// is paused".
std::string PassRefusedMessage(int64_t step, const MassList& list);
// The same for a refusal given by its parts (the bodies by id; the step in passes).
std::string PassRefusedMessage(int64_t step, PassRefusal why, int32_t body, int32_t other,
                               double stepLength);

class PassGuard {
  public:
    PassGuard() = default;
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;
    ~PassGuard(); // destroys bodies still kept

    // Keeps the state of every object (positions, velocity, mass, size, condemnation,
    // absorber, link) and of the list (head, count, pass counters, merge log length) before a pass.
    // A large list of the fast form is copied on the fast pass's threads. False, with nothing kept,
    // when there is no memory for the copy (only a list that grew needs more).
    bool Save(const MassList& list);
    // The same copy made by a pass on its own threads, in chunks of its choosing, as it
    // reads the objects anyway. Prepare keeps the list's header and order (Order()) and
    // makes room, copying nothing (false without memory: nothing is kept); SaveChunk
    // copies chunk c of the order (from any thread, each chunk once); before the pass
    // changes anything, SavedChunks takes the copy as made when every chunk was linked as
    // the order says, and otherwise copies the list again from a fresh walk and returns
    // false: the pass's order was stale. Once the pass is written, CheckChunk looks for a
    // value that is not finite in chunk c, and CheckedChunks hands those findings to
    // FirstNonFinite.
    bool Prepare(const MassList& list, int chunkObjects);
    const std::vector<Mass*>& Order() const { return objects; }
    int Chunks() const { return static_cast<int>(chunkFirst.size()); }
    int ChunkObjects() const { return chunkSize; }
    void SaveChunk(int c);
    bool SavedChunks(const MassList& list);
    void CheckChunk(int c);
    void CheckedChunks() { checkedByPass = true; }
    // A prepared copy that the pass will not make after all: nothing stands.
    void Abandon() { holding = false; }
    // A copy stands for the pass under way (Save or Prepare succeeded; Commit and Undo end it).
    bool Holding() const { return holding; }

    // A body the pass unlinked: kept alive until Commit destroys it or Undo links it again.
    void Keep(Mass* removed);
    // After the pass: the first object saved, in list order, with a value that is not
    // finite, or a place or velocity beyond what a system file holds (a coordinate beyond
    // MAX_COORDINATE, a velocity component beyond the speed of light); text lines hold none.
    // Null when every value is in range.
    const Mass* FirstNonFinite();
    // After the pass: the absorber of the first merge the pass logged with a value that is not
    // finite (a merged mass, a place or the energy change), which no save could keep; 0 when
    // every merge is finite.
    int32_t FirstNonFiniteMerge(const MassList& list) const;
    // The pass stands: the bodies it unlinked are destroyed.
    void Commit();
    // The list as Save found it, bit for bit, the bodies the pass unlinked included.
    void Undo(MassList& list);

  private:
    struct Saved {
        Mass* next;
        Mass* absorber;
        JexPoint pos, prevPos, nextPos, vel;
        double mass;
        double size;
        bool condemned;
    };
    // Runs task over chunks of the saved objects, on the pool when there is one.
    void ForChunks(void (*task)(PassGuard& self, int first, int last, int chunk));
    static void SaveRange(PassGuard& self, int first, int last, int chunk);
    static void CheckRange(PassGuard& self, int first, int last, int chunk);
    // The header, the room and the order of list; false without memory.
    bool Begin(const MassList& list, bool& kept, bool reuse);

    std::vector<Mass*> objects;  // the list in order at Save (its order is kept between passes)
    std::vector<Saved> saved;    // the state of objects[i]
    std::vector<int> chunkFirst; // per chunk: the first non-finite object (or its end)
    std::vector<uint8_t> chunkLinked; // per chunk: linked as objects says when copied
    std::vector<Mass*> removed;       // unlinked by the pass under way
    bool holding = false;             // a copy stands for the pass under way
    bool checkedByPass = false;       // chunkFirst holds the pass's own CheckChunk findings
    ThreadPool* pool = nullptr;       // of the pass under way, or null: the caller's thread alone
    int chunkSize = 1;
    uint64_t seenChanges = ~uint64_t{0}; // MassList::changes when objects was last right
    Mass* head = nullptr;
    int count = 0;
    int64_t passes = 0;
    int64_t fastPasses = 0;
    size_t merges = 0;     // MassList::merges.size() at Save
    double maxSpeed = 0.0; // distance units per time unit: the speed of light, at the check
};
