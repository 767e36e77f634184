// The fast form of a Leapfrog or RK4 pass: the survivors gathered into arrays, their
// accelerations summed by the SIMD tiles of core/staged_kernels.h over the thread
// pool, each method's stages on the arrays with the literal form's own arithmetic
// (core/staged_steps.h). The results are StagedPassLiteral's, bit for bit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/gathered_bodies.h"
#include "core/method_table.h"
#include "core/staged_kernels.h"
#include "core/thread_pool.h"

class Mass;
class MassList;
class PassDriver;
class ThreadPool;

class StagedFastPass : public PassState {
  public:
    // Runs one whole pass of list with method m (METHOD_LEAPFROG or METHOD_RK4) and
    // returns true; or returns false with nothing changed when the pass needs the
    // literal form: an object not owned by list, of a class or kind the fast form does
    // not know (FastFormTakes), or no memory for the arrays.
    //
    // Leapfrog's accelerations at the end of a pass are the next pass's accelerations
    // at its start: they are kept, with the touched flags found with them, and used
    // when the survivors' positions, G * masses and radii, their number and cnv are
    // bit for bit those they were computed from. A merge, a removal, a new body or a
    // change of units makes a fresh evaluation; either way the values are the same.
    bool Run(MassList& list, int m);

  protected:
    // The pass up to the stages of its method: the survivors gathered, their accelerations
    // at the start evaluated (with useKept, Leapfrog's kept ones when they still hold), the
    // collision walk with its merges and, after a merge, the survivors gathered and
    // evaluated again. ax, ay, az then hold the accelerations of the survivors at their
    // positions. False, with nothing changed, when the pass needs the literal form.
    bool Begin(MassList& list, bool useKept);
    // The pass after the stages, which left each survivor's velocity in gathered and its
    // next position in sx, sy, sz: the bodies written back and moved, the pass counted.
    void End(MassList& list);
    // The accelerations of every survivor with the survivors at (x, y, z), on the
    // pool (on the caller's thread alone with `alone`); with box, the touched flags too.
    void Evaluate(const double* x, const double* y, const double* z, bool box);

    std::vector<Mass*> bodies; // the survivors, in list order
    int n = 0;                 // survivors
    // The survivors' arrays, padded past n: the gathered bodies (positions at the start of
    // the pass), the accelerations of the last evaluation (su per time unit^2) and its
    // touched flags (below).
    GatheredBodies gathered;
    AlignedDoubles ax, ay, az;
    // Positions of the next evaluation (Leapfrog: the new positions; RK4: each stage's,
    // then the new ones), RK4's stage velocities and its weighted sums of the rates.
    AlignedDoubles sx, sy, sz, svx, svy, svz, wx, wy, wz, wax, way, waz;
    AlignedFlags touched;
    bool mergedNow = false; // the collision walk condemned a body in this pass
    // Every evaluation on the caller's thread: for a method of many evaluations a pass
    // on few bodies, where handing them to the pool costs more than it saves.
    bool alone = false;
    // The radii the evaluations read, padded as the survivors' arrays; null: the survivors'.
    const double* evaluationRadii = nullptr;

  private:
    // Checks that the fast form applies, sorts the objects into survivors and bodies
    // awaiting removal, sizes every array and fills the survivors' positions, G * masses
    // and radii. Nothing of the list changes; false if the pass needs the literal form.
    bool Gather(MassList& list);
    // True when the kept accelerations hold for the survivors just gathered.
    bool KeptStillHolds() const;
    // True when the box tests of an evaluation at (x, y, z) may be screened by distance
    // (every survivor within the bounds of SCREENED_* of core/fast_kernels.h).
    bool Screenable(const double* x, const double* y, const double* z) const;
    // Flags the survivors that a body awaiting removal may touch.
    void FlagTouchingRemovals();
    // n becomes count, and the last block is padded.
    void SetSurvivors(int count);
    // After merges: the survivors that are left, with their new masses and velocities;
    // removals then holds the bodies condemned in this pass.
    void DropCondemned();
    // Entry k becomes survivor o.
    void LoadSurvivor(size_t k, Mass* o);
    // The evaluation of Evaluate as a stage of a job whose earlier stages have cleared the
    // sums and the rows (ClearChunk); screened: the box tests may be screened by distance.
    ThreadPool::Stage EvaluationStage(const double* x, const double* y, const double* z, bool box,
                                      bool screened);
    // The accelerations (and with box the touched flags) of entries [from, to) become 0.
    void ClearSums(size_t from, size_t to, bool box);
    // Rows [from, to) of the tiles have done none of their tiles.
    void ClearRows(int from, int to);
    // ClearSums for the entries of chunk `block` of a job's steps (to: the end of the
    // padding for the last one) and ClearRows for its share of the rows: what the
    // evaluation of the job's next stage starts from.
    void ClearChunk(int block, size_t first, size_t to, bool box);
    // The arrays of the evaluation under way, as its tiles read them.
    StagedArrays ArraysNow() const;
    // The survivors of chunk `block` of the per-body steps, and the entries it clears.
    void ChunkRange(int block, size_t& first, size_t& last, size_t& clearTo) const;
    // Whether the positions of the next evaluation in chunk `block` may be screened.
    void NoteScreenable(int block, size_t first, size_t last);
    // Leapfrog's stages on the pool, a chunk of survivors each: the kick and the drift,
    // and the second kick.
    static void RunLeapfrogDrift(void* self, int block);
    static void RunLeapfrogKick(void* self, int block);
    // Row A of the tiles of an evaluation: the tiles (A, B), B = A, A + 1, ..., each
    // once the row above has done its tile (A - 1, B), which adds to the same targets.
    static void RunRow(void* self, int row);
    // Leapfrog's kick, drift, evaluation and kick as one job on the pool (SerialLeapfrog
    // with `alone`); the write-back is End's.
    void Leapfrog();
    void SerialLeapfrog();
    void Rk4();
    // The survivor whose field the relativistic term is, as the literal pass chooses it (the
    // most massive star, the first of equal masses); -1 when none is a star.
    long TermStar() const;
    // Adds the term (AddStarTerm) to ax, ay, az of every survivor but the star, with the
    // survivors at (x, y, z) moving at (vx, vy, vz); nothing when star is -1.
    void AddRelativity(long star, double c, const double* x, const double* y, const double* z,
                       const double* vx, const double* vy, const double* vz);
    // Writes each survivor's velocity and next position (sx, sy, sz), and moves every
    // body as MassList::MoveAll does.
    void Settle();

    std::vector<Mass*> removals; // bodies condemned in the previous pass, still linked
    double g = 0.0;              // G of this pass
    double kmPerUnit = 0.0;      // cnv of this pass
    bool finiteMasses = true;    // every survivor's G * mass is finite
    bool screenableRadii = true; // every survivor's radius, and cnv, within SCREENED_*
    // Kept at the end of the last Leapfrog pass: the inputs of its last evaluation and
    // what that evaluation gave.
    AlignedDoubles keptX, keptY, keptZ, keptMg, keptRad, keptAx, keptAy, keptAz;
    AlignedFlags keptTouched;
    double keptCnv = 0.0;
    int keptN = -1; // -1: nothing kept

    StagedArrays arrays{};
    StagedKernels kernels;
    int width = 1;            // SIMD lanes of the kernels
    bool independent = false; // every target sums every source itself, in blocks
    int targetBlock = 0;      // targets per block then, a multiple of width
    int targetBlocks = 0;
    static void RunTargets(void* self, int block);
    // An evaluation split by a pass driver: this process's block of targets, each summing
    // every source itself, then the blocks exchanged.
    void EvaluateShared(PassDriver& driver, bool box);
    static void RunShare(void* self, int block);
    int shareFrom = 0, shareEnd = 0, shareBlock = 0; // of the evaluation under way
    // Survivors per chunk of a job's per-body steps, their number, and of each chunk
    // whether the positions it wrote for the next evaluation may be screened.
    int chunk = 32;
    int chunks = 0;
    std::vector<uint8_t> chunkScreenable;
    bool screenFromChunks = false; // the evaluation under way screens by chunkScreenable
    ThreadPool* pool = nullptr;
    int tile = STAGED_TILE_LARGE; // survivors per block of this pass
    int tiles = 0;                // blocks of the survivors, the last one padded
    // Of each row of tiles under way: the first block B whose tile it has not done;
    // a cache line each, as each is written by one thread and watched by another.
    struct alignas(64) Progress {
        std::atomic<int> next{0};
    };
    std::unique_ptr<Progress[]> progress;
    int progressSize = 0;
};
