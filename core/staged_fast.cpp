// StagedFastPass: the gathering of the survivors, the evaluations on the thread pool,
// the kept accelerations, and the stages of Leapfrog and RK4 on the arrays.
#include "core/staged_fast.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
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

// Most threads that share the rows of tiles; more share independent blocks of targets.
constexpr int PIPELINED_THREADS = 4;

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
    tile = threads == 1 || large >= 6 * threads ? STAGED_TILE_LARGE : STAGED_TILE_SMALL;
    tiles = (n + tile - 1) / tile;
    // The rows of tiles follow each other: on a few threads that costs little and the
    // tiles halve the square roots; on many, one thread held up holds up the rows
    // behind it, and blocks of targets that need no one are faster.
    independent = threads > PIPELINED_THREADS;
    // Several blocks of targets per thread, so that a thread that falls behind takes fewer.
    const int groups = (n + width - 1) / width;
    const int perBlock = groups / (threads * 4);
    targetBlock = (perBlock > 1 ? perBlock : 1) * width;
    targetBlocks = (n + targetBlock - 1) / targetBlock;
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

void StagedFastPass::RunRow(void* self, int row) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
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
        f.kernels.tile(f.arrays, row, B, scratch);
        f.progress[row].next.store(B + 1, std::memory_order_release);
    }
}

void StagedFastPass::RunTargets(void* self, int block) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    const int first = block * f.targetBlock;
    const int end = (f.n + f.width - 1) / f.width * f.width; // whole vectors
    f.kernels.targets(f.arrays, first, first + f.targetBlock < end ? first + f.targetBlock : end);
}

void StagedFastPass::Evaluate(const double* x, const double* y, const double* z, bool box) {
    if (tiles == 0)
        return;
    const size_t padded = static_cast<size_t>(tiles) * tile;
    std::fill_n(ax.data(), padded, 0.0);
    std::fill_n(ay.data(), padded, 0.0);
    std::fill_n(az.data(), padded, 0.0);
    if (box)
        std::fill_n(touched.data(), padded, uint8_t{0});
    for (int r = 0; r < tiles; ++r)
        progress[r].next.store(r, std::memory_order_relaxed);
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
                          box && !evaluationRadii && Screenable(x, y, z),
                          finiteMasses,
                          tile};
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
    if (independent) {
        pool->Run(targetBlocks, &RunTargets, this);
        return;
    }
    pool->Run(tiles, &RunRow, this);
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

void StagedFastPass::Leapfrog() {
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
    const AlignedDoubles &px = gathered.px, &py = gathered.py, &pz = gathered.pz;
    AlignedDoubles &vx = gathered.vx, &vy = gathered.vy, &vz = gathered.vz;
    const size_t count = static_cast<size_t>(n);
    // With the relativistic term in force, each evaluation adds it as the literal pass does.
    const long star = relativity == RELATIVITY_SUN ? TermStar() : -1;
    const double c = star >= 0 ? LightSpeedInUnits() : 0.0;
    AddRelativity(star, c, px.data(), py.data(), pz.data(), vx.data(), vy.data(), vz.data());
    for (size_t i = 0; i < count; ++i) {
        wx[i] = vx[i];
        wy[i] = vy[i];
        wz[i] = vz[i];
        wax[i] = ax[i];
        way[i] = ay[i];
        waz[i] = az[i];
        sx[i] = HalfStep(px[i], vx[i]);
        sy[i] = HalfStep(py[i], vy[i]);
        sz[i] = HalfStep(pz[i], vz[i]);
        svx[i] = HalfStep(vx[i], ax[i]);
        svy[i] = HalfStep(vy[i], ay[i]);
        svz[i] = HalfStep(vz[i], az[i]);
    }
    for (bool half : {true, false}) {
        Evaluate(sx.data(), sy.data(), sz.data(), false);
        AddRelativity(star, c, sx.data(), sy.data(), sz.data(), svx.data(), svy.data(), svz.data());
        auto step = [half](double y, double k) { return half ? HalfStep(y, k) : WholeStep(y, k); };
        for (size_t i = 0; i < count; ++i) {
            wx[i] = Weigh(wx[i], svx[i], 2.0);
            wy[i] = Weigh(wy[i], svy[i], 2.0);
            wz[i] = Weigh(wz[i], svz[i], 2.0);
            wax[i] = Weigh(wax[i], ax[i], 2.0);
            way[i] = Weigh(way[i], ay[i], 2.0);
            waz[i] = Weigh(waz[i], az[i], 2.0);
            sx[i] = step(px[i], svx[i]);
            sy[i] = step(py[i], svy[i]);
            sz[i] = step(pz[i], svz[i]);
            svx[i] = step(vx[i], ax[i]);
            svy[i] = step(vy[i], ay[i]);
            svz[i] = step(vz[i], az[i]);
        }
    }
    Evaluate(sx.data(), sy.data(), sz.data(), false);
    AddRelativity(star, c, sx.data(), sy.data(), sz.data(), svx.data(), svy.data(), svz.data());
    for (size_t i = 0; i < count; ++i) {
        wx[i] = Weigh(wx[i], svx[i], 1.0);
        wy[i] = Weigh(wy[i], svy[i], 1.0);
        wz[i] = Weigh(wz[i], svz[i], 1.0);
        wax[i] = Weigh(wax[i], ax[i], 1.0);
        way[i] = Weigh(way[i], ay[i], 1.0);
        waz[i] = Weigh(waz[i], az[i], 1.0);
        sx[i] = Rk4Step(px[i], wx[i]);
        sy[i] = Rk4Step(py[i], wy[i]);
        sz[i] = Rk4Step(pz[i], wz[i]);
        vx[i] = Rk4Step(vx[i], wax[i]);
        vy[i] = Rk4Step(vy[i], way[i]);
        vz[i] = Rk4Step(vz[i], waz[i]);
    }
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
        !removals.empty() || std::memchr(touched.data(), 1, static_cast<size_t>(n)) != nullptr;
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
