// Conserved quantities of a body list, their drift since a reference, and the merges' share.
#include "core/conservation.h"

#include <cmath>
#include <limits>

#include "core/fast_pass.h"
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

void ConservationMeter::SumRows(void* self, int block) {
    ConservationMeter& s = *static_cast<ConservationMeter*>(self);
    for (int i = block; i < s.n; i += s.blocks)
        s.rowSum[i] = RowSum(s.x.data(), s.y.data(), s.z.data(), s.m.data(), s.t.data(), i, s.n);
}

ConservedTotals ConservationMeter::Measure(const MassList& list) {
    ConservedTotals sums;
    n = 0;
    for (const Mass* o = list.head; o; o = o->next)
        n += CountsInTotals(*o) ? 1 : 0;
    for (std::vector<double>* a : {&x, &y, &z, &m, &t, &rowSum})
        if (a->size() < static_cast<size_t>(n))
            a->resize(static_cast<size_t>(n));

    // Momentum, mass and the centre of mass first: the angular momentum is taken about it.
    double cx = 0.0, cy = 0.0, cz = 0.0;
    int i = 0;
    for (const Mass* o = list.head; o; o = o->next) {
        if (!CountsInTotals(*o))
            continue;
        x[i] = o->pos.fx, y[i] = o->pos.fy, z[i] = o->pos.fz;
        m[i] = o->mass, t[i] = o->radius / cnv;
        const double vx = o->vel.fx, vy = o->vel.fy, vz = o->vel.fz;
        sums.mass += o->mass;
        sums.kinetic += 0.5 * o->mass * (vx * vx + vy * vy + vz * vz);
        sums.px += o->mass * vx, sums.py += o->mass * vy, sums.pz += o->mass * vz;
        sums.momentumSum += o->mass * Length(vx, vy, vz);
        cx += o->mass * o->pos.fx, cy += o->mass * o->pos.fy, cz += o->mass * o->pos.fz;
        ++i;
    }
    sums.bodies = n;
    if (sums.mass > 0.0) {
        cx /= sums.mass, cy /= sums.mass, cz /= sums.mass;
        sums.cx = cx, sums.cy = cy, sums.cz = cz;
        const double ux = sums.px / sums.mass, uy = sums.py / sums.mass, uz = sums.pz / sums.mass;
        for (const Mass* o = list.head; o; o = o->next) {
            if (!CountsInTotals(*o))
                continue;
            const double rx = o->pos.fx - cx, ry = o->pos.fy - cy, rz = o->pos.fz - cz;
            const double vx = o->vel.fx - ux, vy = o->vel.fy - uy, vz = o->vel.fz - uz;
            sums.lx += o->mass * (ry * vz - rz * vy);
            sums.ly += o->mass * (rz * vx - rx * vz);
            sums.lz += o->mass * (rx * vy - ry * vx);
            sums.angularSum += o->mass * Length(rx, ry, rz) * Length(vx, vy, vz);
        }
    }

    sums.potential =
        potential ? potential(BodyArrays{x.data(), y.data(), z.data(), m.data(), t.data(), n})
                  : DirectPotential();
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
    list = &l;
    referenced = true;
    start = now = meter.Measure(l);
    drift = ConservationDrift{};
    startPass = l.passes;
    startMerge = summedMerges = l.merges.size();
    mergeEnergy = 0.0;
}

const ConservationDrift& ConservationReadout::Update(const MassList& l) {
    if (!referenced || list != &l || l.passes < startPass || l.merges.size() < startMerge) {
        Reset(l);
        return drift;
    }
    // A log cut back (a rewind without a reset) sums its merges again.
    if (l.merges.size() < summedMerges) {
        summedMerges = startMerge;
        mergeEnergy = 0.0;
    }
    for (; summedMerges < l.merges.size(); ++summedMerges)
        mergeEnergy += l.merges[summedMerges].energy;

    now = meter.Measure(l);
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
    drift.merges = static_cast<int64_t>(l.merges.size() - startMerge);
    drift.passes = l.passes - startPass;
    return drift;
}
