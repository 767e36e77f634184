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
    const int threads = pool->Threads();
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
    // The per-body steps: two chunks a thread, of whole vectors, at least 32 bodies.
    const int perThread = (n + threads * 2 - 1) / (threads * 2);
    chunk = (std::max(perThread, 32) + width - 1) / width * width;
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
        bool ok = a.box;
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
                          gathered.rad.data(),
                          ax.data(),
                          ay.data(),
                          az.data(),
                          touched.data(),
                          n,
                          kmPerUnit,
                          box,
                          box && screened,
                          finiteMasses,
                          tile};
    screenFromChunks = false;
    if (independent)
        return {targetBlocks, &RunTargets, false};
    return {tiles, &RunRow, false}; // handed out in order: see RunRow
}

void StagedFastPass::ClearRows(int from, int to) {
    for (int r = from; r < to; ++r)
        progress[r].next.store(r, std::memory_order_relaxed);
}

void StagedFastPass::ClearSums(size_t from, size_t to, bool box) {
    std::fill(ax.data() + from, ax.data() + to, 0.0);
    std::fill(ay.data() + from, ay.data() + to, 0.0);
    std::fill(az.data() + from, az.data() + to, 0.0);
    if (box)
        std::fill(touched.data() + from, touched.data() + to, uint8_t{0});
}

void StagedFastPass::Evaluate(const double* x, const double* y, const double* z, bool box) {
    if (tiles == 0)
        return;
    ClearSums(0, static_cast<size_t>(tiles) * tile, box);
    ClearRows(0, tiles);
    const ThreadPool::Stage stage = EvaluationStage(x, y, z, box, box && Screenable(x, y, z));
    pool->RunStages(std::span<const ThreadPool::Stage>(&stage, 1), this);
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
    // One hand-out: the kick and the drift, the accelerations at the new positions,
    // the second kick with the write-back.
    const ThreadPool::Stage evaluation =
        EvaluationStage(sx.data(), sy.data(), sz.data(), true, false);
    screenFromChunks = true; // the drift finds whether the new positions may be screened
    const ThreadPool::Stage stages[] = {
        {chunks, &RunLeapfrogDrift, true},
        evaluation,
        {chunks, &RunLeapfrogKick, true},
    };
    pool->RunStages(stages, this);
    SettleRange(0, static_cast<size_t>(n));
}

void StagedFastPass::RunRk4First(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    size_t first, last, clearTo;
    f.ChunkRange(block, first, last, clearTo);
    const AlignedDoubles &px = f.gathered.px, &py = f.gathered.py, &pz = f.gathered.pz;
    const AlignedDoubles &vx = f.gathered.vx, &vy = f.gathered.vy, &vz = f.gathered.vz;
    for (size_t i = first; i < last; ++i) {
        f.wx[i] = vx[i];
        f.wy[i] = vy[i];
        f.wz[i] = vz[i];
        f.wax[i] = f.ax[i];
        f.way[i] = f.ay[i];
        f.waz[i] = f.az[i];
        f.sx[i] = HalfStep(px[i], vx[i]);
        f.sy[i] = HalfStep(py[i], vy[i]);
        f.sz[i] = HalfStep(pz[i], vz[i]);
        f.svx[i] = HalfStep(vx[i], f.ax[i]);
        f.svy[i] = HalfStep(vy[i], f.ay[i]);
        f.svz[i] = HalfStep(vz[i], f.az[i]);
    }
    f.ClearChunk(block, first, clearTo, false);
}

template <bool Half> void StagedFastPass::RunRk4Middle(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    size_t first, last, clearTo;
    f.ChunkRange(block, first, last, clearTo);
    const AlignedDoubles &px = f.gathered.px, &py = f.gathered.py, &pz = f.gathered.pz;
    const AlignedDoubles &vx = f.gathered.vx, &vy = f.gathered.vy, &vz = f.gathered.vz;
    auto step = [](double y, double k) { return Half ? HalfStep(y, k) : WholeStep(y, k); };
    for (size_t i = first; i < last; ++i) {
        f.wx[i] = Weigh(f.wx[i], f.svx[i], 2.0);
        f.wy[i] = Weigh(f.wy[i], f.svy[i], 2.0);
        f.wz[i] = Weigh(f.wz[i], f.svz[i], 2.0);
        f.wax[i] = Weigh(f.wax[i], f.ax[i], 2.0);
        f.way[i] = Weigh(f.way[i], f.ay[i], 2.0);
        f.waz[i] = Weigh(f.waz[i], f.az[i], 2.0);
        f.sx[i] = step(px[i], f.svx[i]);
        f.sy[i] = step(py[i], f.svy[i]);
        f.sz[i] = step(pz[i], f.svz[i]);
        f.svx[i] = step(vx[i], f.ax[i]);
        f.svy[i] = step(vy[i], f.ay[i]);
        f.svz[i] = step(vz[i], f.az[i]);
    }
    f.ClearChunk(block, first, clearTo, false);
}

void StagedFastPass::RunRk4Last(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    size_t first, last, clearTo;
    f.ChunkRange(block, first, last, clearTo);
    const AlignedDoubles &px = f.gathered.px, &py = f.gathered.py, &pz = f.gathered.pz;
    AlignedDoubles &vx = f.gathered.vx, &vy = f.gathered.vy, &vz = f.gathered.vz;
    for (size_t i = first; i < last; ++i) {
        f.wx[i] = Weigh(f.wx[i], f.svx[i], 1.0);
        f.wy[i] = Weigh(f.wy[i], f.svy[i], 1.0);
        f.wz[i] = Weigh(f.wz[i], f.svz[i], 1.0);
        f.wax[i] = Weigh(f.wax[i], f.ax[i], 1.0);
        f.way[i] = Weigh(f.way[i], f.ay[i], 1.0);
        f.waz[i] = Weigh(f.waz[i], f.az[i], 1.0);
        f.sx[i] = Rk4Step(px[i], f.wx[i]);
        f.sy[i] = Rk4Step(py[i], f.wy[i]);
        f.sz[i] = Rk4Step(pz[i], f.wz[i]);
        vx[i] = Rk4Step(vx[i], f.wax[i]);
        vy[i] = Rk4Step(vy[i], f.way[i]);
        vz[i] = Rk4Step(vz[i], f.waz[i]);
    }
}

void StagedFastPass::Rk4() {
    // One hand-out for the three evaluations of the stages and the steps between them;
    // every evaluation reads the positions of every body, written in the stage before.
    const ThreadPool::Stage stages[] = {
        {chunks, &RunRk4First, true},
        EvaluationStage(sx.data(), sy.data(), sz.data(), false, false),
        {chunks, &RunRk4Middle<true>, true},
        EvaluationStage(sx.data(), sy.data(), sz.data(), false, false),
        {chunks, &RunRk4Middle<false>, true},
        EvaluationStage(sx.data(), sy.data(), sz.data(), false, false),
        {chunks, &RunRk4Last, true},
    };
    pool->RunStages(stages, this);
    SettleRange(0, static_cast<size_t>(n));
}

void StagedFastPass::SettleRange(size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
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
}

void StagedFastPass::MoveCondemned() {
    // The bodies condemned in this pass stay where they are, as MassList::MoveAll
    // leaves them; text lines never move.
    if (mergedNow) {
        for (Mass* b : removals) {
            b->prevPos = b->pos;
            b->pos = b->nextPos;
        }
    }
}

bool StagedFastPass::Run(MassList& list, int m) {
    try {
        if (!Gather(list))
            return false;
    } catch (const std::exception&) {
        return false; // nothing of the list has changed yet
    }
    const bool leapfrog = m == METHOD_LEAPFROG;
    // The accelerations at the start, and the survivors that may touch another.
    if (leapfrog && KeptStillHolds()) {
        ax.swap(keptAx);
        ay.swap(keptAy);
        az.swap(keptAz);
        touched.swap(keptTouched);
    } else {
        Evaluate(gathered.px.data(), gathered.py.data(), gathered.pz.data(), true);
    }
    FlagTouchingRemovals();
    const bool mayTouch =
        !removals.empty() || std::memchr(touched.data(), 1, static_cast<size_t>(n)) != nullptr;
    // The collision walk, deciding only where a body may touch another.
    mergedNow = mayTouch && list.CollisionWalk(touched.data());
    if (mergedNow) {
        DropCondemned();
        Evaluate(gathered.px.data(), gathered.py.data(), gathered.pz.data(), false);
    }
    if (n > 0) {
        if (leapfrog)
            Leapfrog();
        else
            Rk4();
    }
    MoveCondemned();
    ++list.passes;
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
