// A system of many bodies held as arrays, for gravity-batch's runs under the tree gravity: the
// bodies of a system in list order, about a hundred bytes each where a body list takes some
// seven hundred (its objects, the pass guard's copy of them, the pass's own arrays), and passes
// that give what the body list's passes under the tree give (core/tree_pass.h), bit for bit:
// the same collision decisions and merges in list order, the same merge records, the same
// stages, the same undo of a pass that would leave the range a system holds. It runs the
// per-body methods, Leapfrog and RK4; Gauss-Radau, whose carried state takes dozens of values
// a body, runs on the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/conservation.h"
#include "core/merge_log.h"
#include "core/pass_guard.h"
#include "core/system_description.h"

class GravityTree;
class ThreadPool;
struct TouchingPair;

// True when a pass of `method` under the gravity in force runs as CompactSystem runs it: the
// tree gravity, and a method other than Gauss-Radau.
bool CompactSystemRuns(int method);

class CompactSystem {
  public:
    CompactSystem();
    ~CompactSystem();
    CompactSystem(const CompactSystem&) = delete;
    CompactSystem& operator=(const CompactSystem&) = delete;

    // Takes a checked description (CheckSystem finds nothing) and puts its process-wide values
    // in force as ApplySystem does (units, method, gravity, the counters, the view's offsets);
    // the camera and the pass count are kept here. Throws std::bad_alloc without the memory,
    // with nothing taken.
    void Take(const SystemDescription& d);
    // The system as CaptureSystem gives the body list this stands for, with the window's values
    // in run.
    SystemDescription Capture(const RunSettings& run) const;

    // One pass of the method in force under the tree gravity in force, on pool (a pool of one
    // thread: the literal form; the same bits either way). A pass that would leave a value
    // beyond what a system holds, or that finds no memory, is undone: passRefused, refusedFor
    // and refusedBody say why, as the body list's say.
    void UpdateAll(ThreadPool& pool);
    bool passRefused = false;
    PassRefusal refusedFor = PassRefusal::OUT_OF_RANGE;
    int32_t refusedBody = 0;

    int64_t passes = 0;              // passes of the system, as MassList::passes
    std::vector<MergeRecord> merges; // its merge log, oldest first
    int LiveBodies() const;          // neither text lines nor condemned
    size_t Bodies() const { return id.size(); }
    // The conserved sums, as the meter gives them of the body list.
    ConservedTotals Measure(ConservationMeter& meter) const;
    // The readout's view of the system now.
    SystemReading Reading(ConservationMeter& meter) const;

    // Memory the arrays hold now, in bytes (the tree's included).
    size_t MemoryBytes() const;
    // Gives back the memory of the tree and of the pass's scratch (the next pass takes it again).
    void ReleaseScratch();

  private:
    // The walk of a pass over every body in list order: each body condemned before the pass
    // removed when the walk reaches it, every other one handed to step(k, i) (k: its place
    // among those bodies, i: its index).
    template <class Step> void WalkRemoving(Step step);
    void Remove(size_t i);
    // The design's collision decision of body i and, when condemned, its merge.
    void Decide(size_t i);
    size_t PartnerOf(size_t i) const; // the first object touching i, in list order; npos: none
    void MergeIntoAbsorber(size_t i);
    size_t MergeTarget(size_t i) const;
    void Merge(size_t absorbed, size_t target);
    double MergeTerms(size_t b, bool bCounts, size_t a) const;
    double PairPotential(size_t a, size_t b) const;
    // What the walk changes of body i, kept for an undo before it changes.
    void Keep(size_t i);

    // The survivors' accelerations into ax, ay, az (and their touching flags), from the arrays
    // or from a gathering of the survivors when some body is not one.
    bool Evaluate(bool flags, ThreadPool& pool);
    void FlagRemovals();
    bool PerBodyPass(ThreadPool& pool);
    bool StagedPass(int method, ThreadPool& pool);
    void Rk4(ThreadPool& pool);
    // The move of the bodies condemned in this pass, which stay where they are: each one's
    // previous position becomes its position.
    void StayPut();
    // The first body out of the range a system holds, or of the merges the pass logged (its
    // absorber's id); 0 when all are in range.
    int32_t FirstOutOfRange() const;
    void Save();
    void Undo();

    // The view and what else the header holds that the body list would keep.
    SystemHeader header;
    // The text lines and where they stand: before body index `at` (Bodies() at the end).
    std::vector<std::pair<size_t, SystemObject>> texts;
    // The bodies in list order.
    std::vector<int32_t> id;
    std::vector<uint8_t> kind, condemned, removed;
    std::vector<int32_t> absorber; // index, -1: none
    std::vector<double> mass, radius, size;
    std::vector<double> x, y, z, px, py, pz, vx, vy, vz; // position, previous, velocity
    std::vector<std::pair<int32_t, std::string>> names;  // by id, ascending
    bool anyCondemned = false;                           // some body is condemned or removed

    // Of a pass: the survivors' accelerations, their flags, and when some body is not one, the
    // survivors' indices and gathered arrays.
    std::unique_ptr<GravityTree> tree;
    std::vector<TouchingPair>* pairs = nullptr;
    std::vector<double> ax, ay, az;
    std::vector<uint8_t> mayTouch;
    std::vector<uint32_t> survivors; // indices (a system holds at most a million bodies)
    std::vector<double> sx, sy, sz, sm, sr;
    bool keptHolds = false; // ax, ay, az are the survivors' at the positions now
    std::vector<double> svx, svy, svz, wx, wy, wz, wax, way, waz; // RK4's stages and sums

    // The undo of a pass: the previous positions and the velocities before it, and what the
    // walk changed of each body (in the order it changed them).
    struct Changed {
        size_t i;
        double mass, size, vx, vy, vz;
        uint8_t condemned, removed;
        int32_t absorber;
    };
    std::vector<double> savedPx, savedPy, savedPz, savedVx, savedVy, savedVz;
    std::vector<Changed> changed;
    size_t savedMerges = 0;
    int64_t savedPasses = 0;
    bool savedAny = false;
    bool moved = false; // the pass under way has moved the bodies
    double maxSpeed = 0.0;
};
