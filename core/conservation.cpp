// Conserved quantities of a body list, their drift since a reference, and the merges' share.
#include "core/conservation.h"

#include <cmath>
#include <limits>
#include <new>

#include "core/fast_pass.h"
#include "core/gravity_setting.h"
#include "core/gravity_tree.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/merge_log.h"
#include "core/simd_width.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

// Below this many bodies the pair sum is not worth waking the pool.
constexpr int POOL_THRESHOLD = 64;
// Blocks per thread: rows are dealt out round-robin, so blocks carry about equal work.
constexpr int BLOCKS_PER_THREAD = 8;

// The distance a pair's energy is taken at: the separation d, or the touching distance
// (radii in km over cnv) where the pass exerts no force. The energy is continuous there, so
// comparing in distance units rather than the pass's kilometres changes nothing but rounding.
// 0 when the pass skips the pair.
inline double EffectiveDistance(double d, double touching) {
    return d < touching ? touching : d;
}

// Lanes of the row sums: partial sums that vectorise at any SIMD width and add up in one
// fixed order, so every build and processor gives the same bits.
constexpr int LANES = 8;

// Sum over j in (i, n) of m[j] / EffectiveDistance(d_ij, t[i] + t[j]); inlined into one
// function per SIMD width below.
__attribute__((always_inline)) inline double RowSumBody(const double* x, const double* y,
                                                        const double* z, const double* m,
                                                        const double* t, int i, int n) {
    const double xi = x[i], yi = y[i], zi = z[i], ti = t[i];
    double lane[LANES] = {};
    int j = i + 1;
    for (; j + LANES <= n; j += LANES) {
        for (int l = 0; l < LANES; ++l) {
            const double dx = x[j + l] - xi, dy = y[j + l] - yi, dz = z[j + l] - zi;
            const double e =
                EffectiveDistance(std::sqrt(dx * dx + dy * dy + dz * dz), ti + t[j + l]);
            const double q = m[j + l] / e;
            lane[l] += e > 0.0 ? q : 0.0;
        }
    }
    for (int l = 0; j < n; ++j, ++l) {
        const double dx = x[j] - xi, dy = y[j] - yi, dz = z[j] - zi;
        const double e = EffectiveDistance(std::sqrt(dx * dx + dy * dy + dz * dz), ti + t[j]);
        lane[l] += e > 0.0 ? m[j] / e : 0.0;
    }
    double sum = 0.0;
    for (int l = 0; l < LANES; ++l)
        sum += lane[l];
    return sum;
}

using RowSumFn = double (*)(const double*, const double*, const double*, const double*,
                            const double*, int, int);

double RowSumDefault(const double* x, const double* y, const double* z, const double* m,
                     const double* t, int i, int n) {
    return RowSumBody(x, y, z, m, t, i, n);
}

// The widest the processor runs of these (core/simd_width.h) is taken.
#if defined(__x86_64__)
__attribute__((target("avx2"))) double RowSumAvx2(const double* x, const double* y, const double* z,
                                                  const double* m, const double* t, int i, int n) {
    return RowSumBody(x, y, z, m, t, i, n);
}

__attribute__((target("avx512f"))) double RowSumAvx512(const double* x, const double* y,
                                                       const double* z, const double* m,
                                                       const double* t, int i, int n) {
    return RowSumBody(x, y, z, m, t, i, n);
}
#endif

RowSumFn PickRowSum() {
#if defined(__x86_64__)
    const int lanes = WidestLanes();
    if (lanes >= 8)
        return &RowSumAvx512;
    if (lanes >= 4)
        return &RowSumAvx2;
#endif
    return &RowSumDefault;
}

double RowSum(const double* x, const double* y, const double* z, const double* m, const double* t,
              int i, int n) {
    static const RowSumFn rowSum = PickRowSum();
    return rowSum(x, y, z, m, t, i, n);
}

inline double Length(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

// change / scale; NaN for what has no value: a change or scale beyond the range of numbers
// (0 over an infinite scale is no drift of 0), or a change without a scale.
double Relative(double change, double scale) {
    if (!std::isfinite(change) || !std::isfinite(scale))
        return std::numeric_limits<double>::quiet_NaN();
    if (scale > 0.0)
        return change / scale;
    return change == 0.0 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

bool CountsInTotals(const Mass& o) {
    return !o.IsTextLine() && !o.condemned;
}

double PairPotential(const Mass& a, const Mass& b) {
    const double d = Length(b.pos.fx - a.pos.fx, b.pos.fy - a.pos.fy, b.pos.fz - a.pos.fz);
    const double e = EffectiveDistance(d, a.radius / cnv + b.radius / cnv);
    if (!(e > 0.0))
        return 0.0;
    return -(G * a.mass) * b.mass / e;
}

ConservationMeter::ConservationMeter() = default;
ConservationMeter::~ConservationMeter() = default;
ConservationMeter::ConservationMeter(ConservationMeter&&) noexcept = default;
ConservationMeter& ConservationMeter::operator=(ConservationMeter&&) noexcept = default;

void ConservationMeter::Release() {
    for (std::vector<double>* a : {&x, &y, &z, &m, &t, &rowSum, &km})
        std::vector<double>().swap(*a);
    tree.reset();
}

double ConservationMeter::TreePotential() {
    try {
        if (!tree)
            tree = std::make_unique<GravityTree>();
        const TreeBodies bodies{x.data(), y.data(), z.data(), m.data(), km.data(), n};
        const TreeSettings settings{G, gravitySetting.theta, gravitySetting.softening, cnv};
        ThreadPool& pool = FastPassPool();
        if (tree->Build(bodies, settings, pool))
            return tree->PotentialEnergy(pool);
    } catch (const std::bad_alloc&) {
    }
    return std::numeric_limits<double>::quiet_NaN();
}

void ConservationMeter::SumRows(void* self, int block) {
    ConservationMeter& s = *static_cast<ConservationMeter*>(self);
    for (int i = block; i < s.n; i += s.blocks)
        s.rowSum[i] = RowSum(s.x.data(), s.y.data(), s.z.data(), s.m.data(), s.t.data(), i, s.n);
}

namespace {

// The counted bodies of a list, one by one in list order.
struct ListBodies {
    const MassList& list;
    template <class F> void Each(F f) const {
        for (const Mass* o = list.head; o; o = o->next)
            if (CountsInTotals(*o))
                f(o->pos.fx, o->pos.fy, o->pos.fz, o->vel.fx, o->vel.fy, o->vel.fz, o->mass,
                  o->radius);
    }
};

// The counted bodies of arrays, in their order.
struct ArrayBodies {
    const CountedArrays& a;
    template <class F> void Each(F f) const {
        for (size_t i = 0; i < a.n; ++i)
            if (!a.skip || !a.skip[i])
                f(a.x[i], a.y[i], a.z[i], a.vx[i], a.vy[i], a.vz[i], a.mass[i], a.radius[i]);
    }
};

} // namespace

ConservedTotals ConservationMeter::Measure(const MassList& list) {
    return MeasureBodies(ListBodies{list});
}

ConservedTotals ConservationMeter::Measure(const CountedArrays& bodies) {
    return MeasureBodies(ArrayBodies{bodies});
}

template <class Bodies> ConservedTotals ConservationMeter::MeasureBodies(const Bodies& bodies) {
    ConservedTotals sums;
    n = 0;
    bodies.Each([this](double, double, double, double, double, double, double, double) { ++n; });
    const bool byTree = gravitySetting.mode == GRAVITY_TREE;
    for (std::vector<double>* a : {&x, &y, &z, &m, &t, &rowSum})
        if (a->size() < static_cast<size_t>(n))
            a->resize(static_cast<size_t>(n));
    if (byTree && km.size() < static_cast<size_t>(n))
        km.resize(static_cast<size_t>(n));

    // Momentum, mass and the centre of mass first: the angular momentum is taken about it.
    double cx = 0.0, cy = 0.0, cz = 0.0;
    int i = 0;
    bodies.Each([&](double px, double py, double pz, double vx, double vy, double vz, double mass,
                    double radius) {
        x[i] = px, y[i] = py, z[i] = pz;
        m[i] = mass, t[i] = radius / cnv;
        if (byTree)
            km[i] = radius;
        sums.mass += mass;
        sums.kinetic += 0.5 * mass * (vx * vx + vy * vy + vz * vz);
        sums.px += mass * vx, sums.py += mass * vy, sums.pz += mass * vz;
        sums.momentumSum += mass * Length(vx, vy, vz);
        cx += mass * px, cy += mass * py, cz += mass * pz;
        ++i;
    });
    sums.bodies = n;
    if (sums.mass > 0.0) {
        cx /= sums.mass, cy /= sums.mass, cz /= sums.mass;
        sums.cx = cx, sums.cy = cy, sums.cz = cz;
        const double ux = sums.px / sums.mass, uy = sums.py / sums.mass, uz = sums.pz / sums.mass;
        bodies.Each([&](double px, double py, double pz, double bx, double by, double bz,
                        double mass, double) {
            const double rx = px - cx, ry = py - cy, rz = pz - cz;
            const double vx = bx - ux, vy = by - uy, vz = bz - uz;
            sums.lx += mass * (ry * vz - rz * vy);
            sums.ly += mass * (rz * vx - rx * vz);
            sums.lz += mass * (rx * vy - ry * vx);
            sums.angularSum += mass * Length(rx, ry, rz) * Length(vx, vy, vz);
        });
    }

    if (byTree)
        sums.potential = TreePotential();
    else if (potential)
        sums.potential = potential(BodyArrays{x.data(), y.data(), z.data(), m.data(), t.data(), n});
    else
        sums.potential = DirectPotential();
    sums.energy = sums.kinetic + sums.potential;
    return sums;
}

double ConservationMeter::DirectPotential() {
    if (n < POOL_THRESHOLD) {
        blocks = 1;
        SumRows(this, 0);
    } else {
        ThreadPool& pool = FastPassPool();
        blocks = pool.Threads() * BLOCKS_PER_THREAD;
        if (blocks > n)
            blocks = n;
        pool.Run(blocks, &ConservationMeter::SumRows, this);
    }
    double pairs = 0.0;
    for (int k = 0; k < n; ++k)
        pairs += (G * m[k]) * rowSum[k];
    return -pairs;
}

void ConservationReadout::Reset(const MassList& l) {
    Reset(SystemReading{meter.Measure(l), l.passes, &l.merges, &l});
}

const ConservationDrift& ConservationReadout::Update(const MassList& l) {
    return Update(SystemReading{meter.Measure(l), l.passes, &l.merges, &l});
}

void ConservationReadout::Reset(const SystemReading& r) {
    list = r.system;
    referenced = true;
    start = now = r.totals;
    drift = ConservationDrift{};
    startPass = r.passes;
    startMerge = summedMerges = r.merges->size();
    mergeEnergy = 0.0;
}

const ConservationDrift& ConservationReadout::Update(const SystemReading& r) {
    const std::vector<MergeRecord>& merges = *r.merges;
    if (!referenced || list != r.system || r.passes < startPass || merges.size() < startMerge) {
        Reset(r);
        return drift;
    }
    // A log cut back (a rewind without a reset) sums its merges again.
    if (merges.size() < summedMerges) {
        summedMerges = startMerge;
        mergeEnergy = 0.0;
    }
    for (; summedMerges < merges.size(); ++summedMerges)
        mergeEnergy += merges[summedMerges].energy;

    now = r.totals;
    const double scale = std::fabs(start.energy);
    drift.energy = Relative(now.energy - start.energy - mergeEnergy, scale);
    drift.mergeShare = Relative(mergeEnergy, scale);
    drift.momentum =
        Relative(Length(now.px - start.px, now.py - start.py, now.pz - start.pz), now.momentumSum);
    // A start without angular momentum (every body at rest, or moving along lines through the
    // centre) gives it no scale of its own: the motions now give one.
    const double l0 = Length(start.lx, start.ly, start.lz);
    drift.angularMomentum =
        Relative(Length(now.lx - start.lx, now.ly - start.ly, now.lz - start.lz),
                 l0 > 0.0 ? l0 : now.angularSum);
    drift.merges = static_cast<int64_t>(merges.size() - startMerge);
    drift.passes = r.passes - startPass;
    return drift;
}
