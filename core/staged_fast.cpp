// StagedFastPass: the gathering of the survivors, the evaluations on the thread pool,
// the kept accelerations, and the stages of Leapfrog and RK4 on the arrays.
#include "core/staged_fast.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <thread>

#include "core/fast_kernels.h"
#include "core/fast_pass.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/pass_driver.h"
#include "core/relativity.h"
#include "core/simd_width.h"
#include "core/staged_steps.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

// Up to this many threads share the rows of tiles whatever their number; more share
// them when there are at least ROWS_PER_THREAD rows of large tiles a thread, else
// independent blocks of targets. A row follows the one above a tile behind, waiting on
// it tile by tile: measured at 1440 bodies (45 rows of 32), the rows are as fast as the
// blocks on six threads and half as fast on fifteen (90 rows of 16), so they pay only
// where each thread has many rows, from about 4000 bodies on fifteen threads.
constexpr int PIPELINED_THREADS = 4;
constexpr int ROWS_PER_THREAD = 8;

template <class V> bool SameBits(const V& a, const V& b, int n) {
    return std::memcmp(a.data(), b.data(), static_cast<size_t>(n) * sizeof(double)) == 0;
}

} // namespace

bool StagedFastPass::Gather(MassList& list) {
    width = FastPassWidth();
    kernels = StagedKernelsForWidth(width);
    if (!kernels.tile)
        return false;
    pool = &FastPassPool();
    g = G;
    kmPerUnit = cnv;
    // Room for every object of the list, so that one walk fills the arrays.
    const size_t room = (static_cast<size_t>(list.count) + STAGED_TILE_LARGE - 1) /
                        STAGED_TILE_LARGE * STAGED_TILE_LARGE;
    gathered.Resize(room);
    for (AlignedDoubles* a :
         {&ax, &ay, &az, &sx, &sy, &sz, &svx, &svy, &svz, &wx, &wy, &wz, &wax, &way, &waz})
        a->resize(room);
    touched.resize(room);
    bodies.resize(room);
    removals.clear();
    removals.reserve(room); // later holds the bodies condemned in this pass too
    const int tilesRoom = static_cast<int>(room / STAGED_TILE_SMALL);
    if (progressSize < tilesRoom) {
        progress = std::make_unique<Progress[]>(static_cast<size_t>(tilesRoom));
        progressSize = tilesRoom;
    }
    size_t k = 0;
    for (Mass* o = list.head; o; o = o->next) {
        if (!FastFormTakes(*o, list))
            return false;
        if (o->IsTextLine())
            continue;
        if (k + removals.size() == room)
            return false; // more objects than the list counts: relinked by hand
        if (o->condemned) {
            removals.push_back(o);
            continue;
        }
        LoadSurvivor(k++, o);
    }
    SetSurvivors(static_cast<int>(k));
    return true;
}

void StagedFastPass::SetSurvivors(int count) {
    n = count;
    // One thread takes the larger blocks; a pool the smaller ones unless there are
    // rows enough for every thread with the larger ones too.
    const int threads = alone ? 1 : pool->Threads();
    const int large = (n + STAGED_TILE_LARGE - 1) / STAGED_TILE_LARGE;
    tile = threads == 1 || large >= 6 * threads || threads > PIPELINED_THREADS ? STAGED_TILE_LARGE
                                                                               : STAGED_TILE_SMALL;
    tiles = (n + tile - 1) / tile;
    // The rows of tiles follow each other, each a tile behind the one above: with rows
    // enough for every thread several times over that costs little and the tiles halve
    // the square roots. With fewer, the rows' lag is most of the time on many threads,
    // and blocks of targets that need no one (each pair's root found twice) are faster.
    independent = threads > PIPELINED_THREADS && tiles < ROWS_PER_THREAD * threads;
    // Several blocks of targets per thread, so that a thread that falls behind takes fewer.
    const int groups = (n + width - 1) / width;
    const int perBlock = groups / (threads * 4);
    targetBlock = (perBlock > 1 ? perBlock : 1) * width;
    targetBlocks = (n + targetBlock - 1) / targetBlock;
    // The per-body steps of a job on the pool: two chunks a thread, at least 32 bodies.
    const int perThread = (n + threads * 2 - 1) / (threads * 2);
    chunk = std::max(perThread, 32);
    chunks = (n + chunk - 1) / chunk;
    chunkScreenable.assign(static_cast<size_t>(chunks), 1);
    finiteMasses = true;
    screenableRadii = ScreenableCnv(kmPerUnit);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        finiteMasses = finiteMasses && std::isfinite(gathered.mg[i]);
        screenableRadii = screenableRadii && ScreenableRadius(gathered.rad[i]);
    }
    // The padding of the last block.
    gathered.Pad(static_cast<size_t>(n), static_cast<size_t>(tiles) * tile);
}

bool StagedFastPass::Screenable(const double* x, const double* y, const double* z) const {
    if (!screenableRadii)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!ScreenablePosition(x[i], y[i], z[i]))
            return false;
    }
    return true;
}

bool StagedFastPass::KeptStillHolds() const {
    return keptN == n && std::memcmp(&keptCnv, &kmPerUnit, sizeof kmPerUnit) == 0 &&
           SameBits(keptX, gathered.px, n) && SameBits(keptY, gathered.py, n) &&
           SameBits(keptZ, gathered.pz, n) && SameBits(keptMg, gathered.mg, n) &&
           SameBits(keptRad, gathered.rad, n);
}

void StagedFastPass::FlagTouchingRemovals() {
    // The collision search's box test, for the bodies the walk still meets before it
    // removes them.
    for (const Mass* c : removals) {
        for (int i = 0; i < n; ++i) {
            const Mass* b = bodies[static_cast<size_t>(i)];
            const double r = b->radius + c->radius;
            const double dx = (b->pos.fx - c->pos.fx) * kmPerUnit;
            const double dy = (b->pos.fy - c->pos.fy) * kmPerUnit;
            const double dz = (b->pos.fz - c->pos.fz) * kmPerUnit;
            if (r > std::fabs(dx) && r > std::fabs(dy) && r > std::fabs(dz))
                touched[static_cast<size_t>(i)] = 1;
        }
    }
}

void StagedFastPass::DropCondemned() {
    // The removals are gone; the list now holds the bodies condemned in this pass.
    removals.clear();
    size_t kept = 0;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        Mass* o = bodies[i];
        if (o->condemned) {
            removals.push_back(o); // reserved by Gather: nothing is allocated
            continue;
        }
        // Merges changed the absorbers' masses and velocities.
        LoadSurvivor(kept++, o);
    }
    SetSurvivors(static_cast<int>(kept));
}

void StagedFastPass::LoadSurvivor(size_t k, Mass* o) {
    bodies[k] = o;
    gathered.Load(k, *o, g);
}

StagedArrays StagedFastPass::ArraysNow() const {
    StagedArrays a = arrays;
    if (screenFromChunks) {
        // Positions written by the stage before: screened when every chunk found them so.
        bool ok = a.box && !evaluationRadii;
        for (uint8_t c : chunkScreenable)
            ok = ok && c;
        a.screened = ok;
    }
    return a;
}

void StagedFastPass::RunRow(void* self, int row) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    const StagedArrays a = f.ArraysNow();
    alignas(64) double scratch[STAGED_SCRATCH];
    // How far the row above was seen to be: read again only when this row catches up,
    // so that its counter's cache line is not pulled over at every tile.
    int above = row > 0 ? row : f.tiles;
    for (int B = row; B < f.tiles; ++B) {
        // The rows are handed out in order, so the row above is under way.
        for (int spins = 0; above <= B; ++spins) {
            above = f.progress[row - 1].next.load(std::memory_order_acquire);
            if (above > B)
                break;
            if (spins < 4096)
                ThreadPool::Relax();
            else
                std::this_thread::yield();
        }
        f.kernels.tile(a, row, B, scratch);
        f.progress[row].next.store(B + 1, std::memory_order_release);
    }
}

void StagedFastPass::RunTargets(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    const int first = block * f.targetBlock;
    const int end = (f.n + f.width - 1) / f.width * f.width; // whole vectors
    f.kernels.targets(f.ArraysNow(), first,
                      first + f.targetBlock < end ? first + f.targetBlock : end);
}

ThreadPool::Stage StagedFastPass::EvaluationStage(const double* x, const double* y, const double* z,
                                                  bool box, bool screened) {
    arrays = StagedArrays{x,
                          y,
                          z,
                          gathered.mg.data(),
                          evaluationRadii ? evaluationRadii : gathered.rad.data(),
                          ax.data(),
                          ay.data(),
                          az.data(),
                          touched.data(),
                          n,
                          kmPerUnit,
                          box,
                          box && !evaluationRadii && screened,
                          finiteMasses,
                          tile};
    screenFromChunks = false;
    if (independent)
        return {targetBlocks, &RunTargets, false};
    return {tiles, &RunRow, false}; // handed out in order: see RunRow
}

void StagedFastPass::ClearSums(size_t from, size_t to, bool box) {
    std::fill(ax.data() + from, ax.data() + to, 0.0);
    std::fill(ay.data() + from, ay.data() + to, 0.0);
    std::fill(az.data() + from, az.data() + to, 0.0);
    if (box)
        std::fill(touched.data() + from, touched.data() + to, uint8_t{0});
}

void StagedFastPass::ClearRows(int from, int to) {
    for (int r = from; r < to; ++r)
        progress[r].next.store(r, std::memory_order_relaxed);
}

void StagedFastPass::Evaluate(const double* x, const double* y, const double* z, bool box) {
    if (tiles == 0)
        return;
    ClearSums(0, static_cast<size_t>(tiles) * tile, box);
    ClearRows(0, tiles);
    const ThreadPool::Stage stage =
        EvaluationStage(x, y, z, box, box && !evaluationRadii && Screenable(x, y, z));
    if (PassDriver* driver = CurrentPassDriver()) {
        EvaluateShared(*driver, box);
        return;
    }
    if (alone) {
        // Row after row: each finds the row above done.
        for (int r = 0; r < tiles; ++r)
            RunRow(this, r);
        return;
    }
    pool->RunStages(std::span<const ThreadPool::Stage>(&stage, 1), this);
}

void StagedFastPass::EvaluateShared(PassDriver& driver, bool box) {
    const std::vector<int>& bounds = driver.Split(0, n);
    const size_t part = static_cast<size_t>(driver.Part());
    // Whole vectors: a block that ends inside one ends at n, and runs on into the padding.
    shareFrom = bounds[part];
    shareEnd = bounds[part + 1] == n ? (n + width - 1) / width * width : bounds[part + 1];
    if (shareEnd > shareFrom) {
        const int threads = alone ? 1 : pool->Threads();
        const int perBlock = (shareEnd - shareFrom) / width / (threads * 4);
        shareBlock = (perBlock > 1 ? perBlock : 1) * width;
        const int blocks = (shareEnd - shareFrom + shareBlock - 1) / shareBlock;
        if (alone) {
            for (int b = 0; b < blocks; ++b)
                RunShare(this, b);
        } else {
            pool->Run(blocks, &RunShare, this);
        }
    }
    driver.Exchange(
        bounds, TargetResults{{ax.data(), ay.data(), az.data()}, box ? touched.data() : nullptr});
}

void StagedFastPass::RunShare(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    const int first = f.shareFrom + block * f.shareBlock;
    f.kernels.targets(f.arrays, first,
                      first + f.shareBlock < f.shareEnd ? first + f.shareBlock : f.shareEnd);
}

void StagedFastPass::ChunkRange(int block, size_t& first, size_t& last, size_t& clearTo) const {
    first = static_cast<size_t>(block) * static_cast<size_t>(chunk);
    last = std::min(first + static_cast<size_t>(chunk), static_cast<size_t>(n));
    // The last chunk also clears the padding of the last block.
    clearTo = block + 1 == chunks ? static_cast<size_t>(tiles) * tile : last;
}

void StagedFastPass::ClearChunk(int block, size_t first, size_t to, bool box) {
    ClearSums(first, to, box);
    // Its share of the rows' progress, for the evaluation of the next stage.
    ClearRows(static_cast<int>(static_cast<long>(tiles) * block / chunks),
              static_cast<int>(static_cast<long>(tiles) * (block + 1) / chunks));
}

void StagedFastPass::NoteScreenable(int block, size_t first, size_t last) {
    bool ok = screenableRadii;
    for (size_t i = first; i < last && ok; ++i)
        ok = ScreenablePosition(sx[i], sy[i], sz[i]);
    chunkScreenable[static_cast<size_t>(block)] = ok ? 1 : 0;
}

void StagedFastPass::RunLeapfrogDrift(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    size_t first, last, clearTo;
    f.ChunkRange(block, first, last, clearTo);
    const AlignedDoubles &px = f.gathered.px, &py = f.gathered.py, &pz = f.gathered.pz;
    AlignedDoubles &vx = f.gathered.vx, &vy = f.gathered.vy, &vz = f.gathered.vz;
    for (size_t i = first; i < last; ++i) {
        vx[i] = HalfStep(vx[i], f.ax[i]);
        vy[i] = HalfStep(vy[i], f.ay[i]);
        vz[i] = HalfStep(vz[i], f.az[i]);
        f.sx[i] = WholeStep(px[i], vx[i]);
        f.sy[i] = WholeStep(py[i], vy[i]);
        f.sz[i] = WholeStep(pz[i], vz[i]);
    }
    f.ClearChunk(block, first, clearTo, true);
    f.NoteScreenable(block, first, last);
}

void StagedFastPass::RunLeapfrogKick(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    size_t first, last, clearTo;
    f.ChunkRange(block, first, last, clearTo);
    AlignedDoubles &vx = f.gathered.vx, &vy = f.gathered.vy, &vz = f.gathered.vz;
    for (size_t i = first; i < last; ++i) {
        vx[i] = HalfStep(vx[i], f.ax[i]);
        vy[i] = HalfStep(vy[i], f.ay[i]);
        vz[i] = HalfStep(vz[i], f.az[i]);
    }
}

void StagedFastPass::Leapfrog() {
    if (tiles == 0)
        return;
    // Split over processes, the evaluation is shared out between the kicks (Evaluate).
    if (alone || CurrentPassDriver()) {
        SerialLeapfrog();
        return;
    }
    // One hand-out: the kick and the drift, the accelerations at the new positions, the
    // second kick; the write-back follows on the caller's thread (End).
    const ThreadPool::Stage evaluation =
        EvaluationStage(sx.data(), sy.data(), sz.data(), true, false);
    screenFromChunks = true; // the drift finds whether the new positions may be screened
    const ThreadPool::Stage stages[] = {
        {chunks, &RunLeapfrogDrift, true},
        evaluation,
        {chunks, &RunLeapfrogKick, true},
    };
    pool->RunStages(stages, this);
}

void StagedFastPass::SerialLeapfrog() {
    const AlignedDoubles &px = gathered.px, &py = gathered.py, &pz = gathered.pz;
    AlignedDoubles &vx = gathered.vx, &vy = gathered.vy, &vz = gathered.vz;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        vx[i] = HalfStep(vx[i], ax[i]);
        vy[i] = HalfStep(vy[i], ay[i]);
        vz[i] = HalfStep(vz[i], az[i]);
        sx[i] = WholeStep(px[i], vx[i]);
        sy[i] = WholeStep(py[i], vy[i]);
        sz[i] = WholeStep(pz[i], vz[i]);
    }
    Evaluate(sx.data(), sy.data(), sz.data(), true);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        vx[i] = HalfStep(vx[i], ax[i]);
        vy[i] = HalfStep(vy[i], ay[i]);
        vz[i] = HalfStep(vz[i], az[i]);
    }
}

long StagedFastPass::TermStar() const {
    long star = -1;
    for (int i = 0; i < n; ++i) {
        const Mass& b = *bodies[static_cast<size_t>(i)];
        if (b.kind == KIND_STAR && (star < 0 || b.mass > bodies[static_cast<size_t>(star)]->mass))
            star = i;
    }
    return star;
}

void StagedFastPass::AddRelativity(long star, double c, const double* x, const double* y,
                                   const double* z, const double* vx, const double* vy,
                                   const double* vz) {
    if (star < 0)
        return;
    const size_t s = static_cast<size_t>(star);
    const double gm = gathered.mg[s];
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        if (i == s)
            continue;
        AddStarTerm(x[i] - x[s], y[i] - y[s], z[i] - z[s], vx[i] - vx[s], vy[i] - vy[s],
                    vz[i] - vz[s], gm, c, ax[i], ay[i], az[i]);
    }
}

void StagedFastPass::Rk4() {
    AlignedDoubles &vx = gathered.vx, &vy = gathered.vy, &vz = gathered.vz;
    // With the relativistic term in force, each evaluation adds it as the literal pass does.
    const long star = relativity == RELATIVITY_SUN ? TermStar() : -1;
    const double c = star >= 0 ? LightSpeedInUnits() : 0.0;
    AddRelativity(star, c, gathered.px.data(), gathered.py.data(), gathered.pz.data(), vx.data(),
                  vy.data(), vz.data());
    const Rk4Arrays r{gathered.px.data(), gathered.py.data(),
                      gathered.pz.data(), vx.data(),
                      vy.data(),          vz.data(),
                      ax.data(),          ay.data(),
                      az.data(),          sx.data(),
                      sy.data(),          sz.data(),
                      svx.data(),         svy.data(),
                      svz.data(),         wx.data(),
                      wy.data(),          wz.data(),
                      wax.data(),         way.data(),
                      waz.data(),         static_cast<size_t>(n)};
    Rk4Stages(r, [&] {
        Evaluate(sx.data(), sy.data(), sz.data(), false);
        AddRelativity(star, c, sx.data(), sy.data(), sz.data(), svx.data(), svy.data(), svz.data());
    });
}

void StagedFastPass::Settle() {
    // On the caller's thread: the next pass's gather then finds the bodies in its cache.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        Mass* b = bodies[i];
        b->vel.fx = gathered.vx[i];
        b->vel.fy = gathered.vy[i];
        b->vel.fz = gathered.vz[i];
        b->nextPos.fx = sx[i];
        b->nextPos.fy = sy[i];
        b->nextPos.fz = sz[i];
        b->prevPos = b->pos;
        b->pos = b->nextPos;
    }
    // The bodies condemned in this pass stay where they are, as MassList::MoveAll
    // leaves them; text lines never move.
    if (mergedNow) {
        for (Mass* b : removals) {
            b->prevPos = b->pos;
            b->pos = b->nextPos;
        }
    }
}

bool StagedFastPass::Begin(MassList& list, bool useKept) {
    try {
        if (!Gather(list))
            return false;
    } catch (const std::exception&) {
        return false; // nothing of the list has changed yet
    }
    // The accelerations at the start, and the survivors that may touch another.
    if (useKept && KeptStillHolds()) {
        ax.swap(keptAx);
        ay.swap(keptAy);
        az.swap(keptAz);
        touched.swap(keptTouched);
    } else {
        Evaluate(gathered.px.data(), gathered.py.data(), gathered.pz.data(), true);
    }
    FlagTouchingRemovals();
    const bool mayTouch =
        !removals.empty() ||
        (n > 0 && std::memchr(touched.data(), 1, static_cast<size_t>(n)) != nullptr);
    // The collision walk, deciding only where a body may touch another.
    mergedNow = mayTouch && list.CollisionWalk(touched.data());
    if (mergedNow) {
        DropCondemned();
        Evaluate(gathered.px.data(), gathered.py.data(), gathered.pz.data(), false);
    }
    return true;
}

void StagedFastPass::End(MassList& list) {
    Settle();
    ++list.passes;
}

bool StagedFastPass::Run(MassList& list, int m) {
    const bool leapfrog = m == METHOD_LEAPFROG;
    if (!Begin(list, leapfrog))
        return false;
    if (leapfrog)
        Leapfrog();
    else
        Rk4();
    End(list);
    if (leapfrog) {
        // The last evaluation's inputs and results, for the next pass.
        keptX.swap(sx);
        keptY.swap(sy);
        keptZ.swap(sz);
        keptMg.swap(gathered.mg);
        keptRad.swap(gathered.rad);
        keptAx.swap(ax);
        keptAy.swap(ay);
        keptAz.swap(az);
        keptTouched.swap(touched);
        keptCnv = kmPerUnit;
        keptN = n;
    }
    return true;
}
