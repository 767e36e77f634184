// StagedFastPass: the gathering of the survivors, the evaluations on the thread pool,
// the kept accelerations, and the stages of Leapfrog and RK4 on the arrays.
#include "core/staged_fast.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "core/fast_pass.h"
#include "core/kind_table.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/staged_steps.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

template <class V> bool SameBits(const V& a, const V& b, int n) {
    return std::memcmp(a.data(), b.data(), static_cast<size_t>(n) * sizeof(double)) == 0;
}

} // namespace

bool StagedFastPass::Gather(MassList& list) {
    kernel = StagedKernelForWidth(FastPassWidth());
    if (!kernel)
        return false;
    pool = &FastPassPool();
    g = G;
    kmPerUnit = cnv;
    bodies.clear();
    removals.clear();
    for (Mass* o = list.head; o; o = o->next) {
        if (o->owner != &list || !FastFormKnowsType(*o))
            return false;
        if (o->IsTextLine())
            continue;
        // The collision search tests each body's kind; an unknown one is the literal
        // pass's to report.
        if (!FindKind(o->kind))
            return false;
        (o->condemned ? removals : bodies).push_back(o);
    }
    n = static_cast<int>(bodies.size());
    tiles = (n + STAGED_TILE - 1) / STAGED_TILE;
    const size_t padded = static_cast<size_t>(tiles) * STAGED_TILE;
    for (Doubles* a : {&px, &py, &pz,  &mg,  &rad, &vx, &vy, &vz, &ax,  &ay,  &az, &sx,
                       &sy, &sz, &svx, &svy, &svz, &wx, &wy, &wz, &wax, &way, &waz})
        a->resize(padded);
    touched.resize(padded);
    if (progressSize < tiles) {
        progress = std::make_unique<Progress[]>(static_cast<size_t>(tiles));
        progressSize = tiles;
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        const Mass* b = bodies[i];
        px[i] = b->pos.fx;
        py[i] = b->pos.fy;
        pz[i] = b->pos.fz;
        mg[i] = g * b->mass;
        rad[i] = b->radius;
    }
    // The padding: bodies at the origin, of no mass and no radius.
    for (size_t i = bodies.size(); i < padded; ++i)
        px[i] = py[i] = pz[i] = mg[i] = rad[i] = 0.0;
    return true;
}

bool StagedFastPass::KeptStillHolds() const {
    return keptN == n && std::memcmp(&keptCnv, &kmPerUnit, sizeof kmPerUnit) == 0 &&
           SameBits(keptX, px, n) && SameBits(keptY, py, n) && SameBits(keptZ, pz, n) &&
           SameBits(keptMg, mg, n) && SameBits(keptRad, rad, n);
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
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        Mass* b = bodies[static_cast<size_t>(i)];
        if (b->condemned)
            continue;
        const size_t k = static_cast<size_t>(kept++);
        bodies[k] = b;
        px[k] = b->pos.fx;
        py[k] = b->pos.fy;
        pz[k] = b->pos.fz;
        mg[k] = g * b->mass;
        rad[k] = b->radius;
    }
    bodies.resize(static_cast<size_t>(kept)); // never grows: nothing is allocated
    tiles = (kept + STAGED_TILE - 1) / STAGED_TILE;
    for (size_t i = static_cast<size_t>(kept); i < static_cast<size_t>(n); ++i)
        px[i] = py[i] = pz[i] = mg[i] = rad[i] = 0.0;
    n = kept;
}

void StagedFastPass::TakeVelocities() {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        const Mass* b = bodies[i];
        vx[i] = b->vel.fx;
        vy[i] = b->vel.fy;
        vz[i] = b->vel.fz;
    }
}

void StagedFastPass::RunRow(void* self, int row) {
    StagedFastPass& f = *static_cast<StagedFastPass*>(self);
    alignas(64) double scratch[STAGED_SCRATCH];
    for (int B = row; B < f.tiles; ++B) {
        if (row > 0) {
            // The rows are handed out in order, so the row above is under way.
            for (int spins = 0; f.progress[row - 1].next.load(std::memory_order_acquire) <= B;
                 ++spins) {
                if (spins < 4096)
                    ThreadPool::Relax();
                else
                    std::this_thread::yield();
            }
        }
        f.kernel(f.arrays, row, B, scratch);
        f.progress[row].next.store(B + 1, std::memory_order_release);
    }
}

void StagedFastPass::Evaluate(const double* x, const double* y, const double* z, bool box) {
    if (tiles == 0)
        return;
    const size_t padded = static_cast<size_t>(tiles) * STAGED_TILE;
    std::fill_n(ax.data(), padded, 0.0);
    std::fill_n(ay.data(), padded, 0.0);
    std::fill_n(az.data(), padded, 0.0);
    if (box)
        std::fill_n(touched.data(), padded, uint8_t{0});
    for (int r = 0; r < tiles; ++r)
        progress[r].next.store(r, std::memory_order_relaxed);
    arrays = StagedArrays{x,         y,         z,         mg.data(),      rad.data(),
                          ax.data(), ay.data(), az.data(), touched.data(), n,
                          kmPerUnit, box};
    pool->Run(tiles, &RunRow, this);
}

void StagedFastPass::Leapfrog() {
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

void StagedFastPass::Rk4() {
    const size_t count = static_cast<size_t>(n);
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

void StagedFastPass::WriteBack() {
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        Mass* b = bodies[i];
        b->vel.fx = vx[i];
        b->vel.fy = vy[i];
        b->vel.fz = vz[i];
        b->nextPos.fx = sx[i];
        b->nextPos.fy = sy[i];
        b->nextPos.fz = sz[i];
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
        Evaluate(px.data(), py.data(), pz.data(), true);
    }
    FlagTouchingRemovals();
    const bool mayTouch =
        !removals.empty() || std::memchr(touched.data(), 1, static_cast<size_t>(n)) != nullptr;
    // The collision walk, deciding only where a body may touch another.
    if (mayTouch && list.CollisionWalk(touched.data())) {
        DropCondemned();
        Evaluate(px.data(), py.data(), pz.data(), false);
    }
    TakeVelocities();
    if (leapfrog)
        Leapfrog();
    else
        Rk4();
    WriteBack();
    list.MoveAll();
    ++list.passes;
    if (leapfrog) {
        // The last evaluation's inputs and results, for the next pass.
        keptX.swap(sx);
        keptY.swap(sy);
        keptZ.swap(sz);
        keptMg.swap(mg);
        keptRad.swap(rad);
        keptAx.swap(ax);
        keptAy.swap(ay);
        keptAz.swap(az);
        keptTouched.swap(touched);
        keptCnv = kmPerUnit;
        keptN = n;
    }
    return true;
}
