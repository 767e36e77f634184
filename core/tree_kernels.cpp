// The group sums of the gravity tree: one body of code in lanes of TREE_LANES targets, which
// the compiler turns into vectors of each width; the widths are picked by a plain check of
// the processor (an ifunc resolver runs before a sanitizer's runtime is ready).
#include "core/tree_kernels.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr int L = TREE_LANES;

#define TREE_INLINE __attribute__((always_inline)) inline

// The targets [k, k + L) of a group; lanes past its end repeat its last target, so that
// they compute something finite, and are never written back.
struct Lanes {
    double x[L], y[L], z[L], r[L], id[L];
};

TREE_INLINE void LoadLanes(const TreeSources& s, const TreeTargets& t, int k, Lanes& v) {
    for (int l = 0; l < L; ++l) {
        const int i = t.first + (k + l < t.count ? k + l : t.count - 1);
        v.x[l] = s.bodies[i].x;
        v.y[l] = s.bodies[i].y;
        v.z[l] = s.bodies[i].z;
        v.r[l] = s.radii[i];
        v.id[l] = k + l < t.count ? static_cast<double>(i) : -1.0;
    }
}

TREE_INLINE void StoreLanes(const double* v, int k, int count, double* out) {
    const int lanes = count - k < L ? count - k : L;
    for (int l = 0; l < lanes; ++l)
        out[k + l] = v[l];
}

// Near bodies need the distance without softening for the overlap rule; without
// softening it is the distance of the pull itself.
template <bool Softened>
TREE_INLINE void AccelerateWith(const TreeSources& s, const TreeTargets& t, double* ax,
                                double* ay, double* az) {
    const double e2 = t.e2, cnv = t.cnv;
    for (int k = 0; k < t.count; k += L) {
        Lanes p;
        LoadLanes(s, t, k, p);
        double sx[L] = {}, sy[L] = {}, sz[L] = {};
        for (int c = 0; c < s.cellCount; ++c) {
            const TreeCellSource& q = s.cellSources[s.cells[c]];
            const double cx = q.x, cy = q.y, cz = q.z, gm = q.gm, et = q.et;
            const double qxx = q.qxx, qxy = q.qxy, qxz = q.qxz;
            const double qyy = q.qyy, qyz = q.qyz, qzz = q.qzz;
            for (int l = 0; l < L; ++l) {
                const double dx = cx - p.x[l], dy = cy - p.y[l], dz = cz - p.z[l];
                const double r2 = dx * dx + dy * dy + dz * dz;
                const double inv = 1.0 / std::sqrt(r2 + e2);
                // In u = d / D, so that a distance whose square overflows gives 0, as the
                // exact pair does, rather than infinity times 0.
                const double ux = dx * inv, uy = dy * inv, uz = dz * inv;
                const double inv2 = inv * inv;
                const double inv4 = inv2 * inv2;
                const double qx = qxx * ux + qxy * uy + qxz * uz;
                const double qy = qxy * ux + qyy * uy + qyz * uz;
                const double qz = qxz * ux + qyz * uy + qzz * uz;
                const double uqu = ux * qx + uy * qy + uz * qz;
                const double radial = gm * inv2 + 2.5 * (uqu - et * inv2) * inv4;
                sx[l] += radial * ux - qx * inv4;
                sy[l] += radial * uy - qy * inv4;
                sz[l] += radial * uz - qz * inv4;
            }
        }
        for (int r = 0; r < s.farCount; ++r) {
            const int end = s.far[r].first + s.far[r].count;
            for (int j = s.far[r].first; j < end; ++j) {
                const TreeBodySource& b = s.bodies[j];
                const double bx = b.x, by = b.y, bz = b.z, mg = b.mg;
                for (int l = 0; l < L; ++l) {
                    const double dx = bx - p.x[l], dy = by - p.y[l], dz = bz - p.z[l];
                    const double d = std::sqrt(dx * dx + dy * dy + dz * dz + e2);
                    const double f = mg / (d * d * d);
                    sx[l] += f * dx;
                    sy[l] += f * dy;
                    sz[l] += f * dz;
                }
            }
        }
        for (int r = 0; r < s.nearCount; ++r) {
            const int end = s.near[r].first + s.near[r].count;
            for (int j = s.near[r].first; j < end; ++j) {
                const TreeBodySource& b = s.bodies[j];
                const double bx = b.x, by = b.y, bz = b.z, mg = b.mg;
                const double br = s.radii[j], id = static_cast<double>(j);
                for (int l = 0; l < L; ++l) {
                    const double dx = bx - p.x[l], dy = by - p.y[l], dz = bz - p.z[l];
                    const double r2 = dx * dx + dy * dy + dz * dz;
                    const double d = std::sqrt(r2);
                    const double pull = Softened ? std::sqrt(r2 + e2) : d;
                    const bool skip = id == p.id[l] || p.r[l] + br > cnv * d || d == 0.0;
                    const double f = mg / (pull * pull * pull);
                    sx[l] += skip ? 0.0 : f * dx;
                    sy[l] += skip ? 0.0 : f * dy;
                    sz[l] += skip ? 0.0 : f * dz;
                }
            }
        }
        StoreLanes(sx, k, t.count, ax);
        StoreLanes(sy, k, t.count, ay);
        StoreLanes(sz, k, t.count, az);
    }
}

TREE_INLINE void AccelerateBody(const TreeSources& s, const TreeTargets& t, double* ax,
                                double* ay, double* az) {
    if (t.e2 == 0.0)
        AccelerateWith<false>(s, t, ax, ay, az);
    else
        AccelerateWith<true>(s, t, ax, ay, az);
}

TREE_INLINE void PotentialBody(const TreeSources& s, const TreeTargets& t, double* phi) {
    const double e2 = t.e2, cnv = t.cnv;
    for (int k = 0; k < t.count; k += L) {
        Lanes p;
        LoadLanes(s, t, k, p);
        double sum[L] = {};
        for (int c = 0; c < s.cellCount; ++c) {
            const TreeCellSource& q = s.cellSources[s.cells[c]];
            const double cx = q.x, cy = q.y, cz = q.z, gm = q.gm, et = q.et;
            const double qxx = q.qxx, qxy = q.qxy, qxz = q.qxz;
            const double qyy = q.qyy, qyz = q.qyz, qzz = q.qzz;
            for (int l = 0; l < L; ++l) {
                const double dx = cx - p.x[l], dy = cy - p.y[l], dz = cz - p.z[l];
                const double r2 = dx * dx + dy * dy + dz * dz;
                const double inv = 1.0 / std::sqrt(r2 + e2);
                const double ux = dx * inv, uy = dy * inv, uz = dz * inv;
                const double inv2 = inv * inv;
                const double qx = qxx * ux + qxy * uy + qxz * uz;
                const double qy = qxy * ux + qyy * uy + qyz * uz;
                const double qz = qxz * ux + qyz * uy + qzz * uz;
                const double uqu = ux * qx + uy * qy + uz * qz;
                sum[l] -= (gm + 0.5 * (uqu - et * inv2) * inv2) * inv;
            }
        }
        for (int r = 0; r < s.farCount; ++r) {
            const int end = s.far[r].first + s.far[r].count;
            for (int j = s.far[r].first; j < end; ++j) {
                const TreeBodySource& b = s.bodies[j];
                const double bx = b.x, by = b.y, bz = b.z, mg = b.mg;
                for (int l = 0; l < L; ++l) {
                    const double dx = bx - p.x[l], dy = by - p.y[l], dz = bz - p.z[l];
                    sum[l] -= mg / std::sqrt(dx * dx + dy * dy + dz * dz + e2);
                }
            }
        }
        for (int r = 0; r < s.nearCount; ++r) {
            const int end = s.near[r].first + s.near[r].count;
            for (int j = s.near[r].first; j < end; ++j) {
                const TreeBodySource& b = s.bodies[j];
                const double bx = b.x, by = b.y, bz = b.z, mg = b.mg;
                const double br = s.radii[j], id = static_cast<double>(j);
                for (int l = 0; l < L; ++l) {
                    const double dx = bx - p.x[l], dy = by - p.y[l], dz = bz - p.z[l];
                    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
                    const double touch = (p.r[l] + br) / cnv;
                    const double e = d < touch ? touch : d;
                    const double pull = std::sqrt(e * e + e2);
                    const bool skip = id == p.id[l] || !(pull > 0.0);
                    sum[l] -= skip ? 0.0 : mg / pull;
                }
            }
        }
        StoreLanes(sum, k, t.count, phi);
    }
}

TREE_INLINE void ExactBody(const double* x, const double* y, const double* z, const double* mg,
                           const double* rad, int n, int self, double px, double py, double pz,
                           double pr, double e2, double cnv, double* a) {
    double sx[L] = {}, sy[L] = {}, sz[L] = {};
    auto pair = [&](int j, int l) __attribute__((always_inline)) {
        const double dx = x[j] - px, dy = y[j] - py, dz = z[j] - pz;
        const double r2 = dx * dx + dy * dy + dz * dz;
        const double d = std::sqrt(r2);
        const double pull = std::sqrt(r2 + e2);
        const bool skip = j == self || pr + rad[j] > cnv * d || d == 0.0;
        const double f = mg[j] / (pull * pull * pull);
        sx[l] += skip ? 0.0 : f * dx;
        sy[l] += skip ? 0.0 : f * dy;
        sz[l] += skip ? 0.0 : f * dz;
    };
    int j = 0;
    for (; j + L <= n; j += L)
        for (int l = 0; l < L; ++l)
            pair(j + l, l);
    for (int l = 0; j < n; ++j, ++l)
        pair(j, l);
    a[0] = a[1] = a[2] = 0.0;
    for (int l = 0; l < L; ++l) {
        a[0] += sx[l];
        a[1] += sy[l];
        a[2] += sz[l];
    }
}

void AccelerateDefault(const TreeSources& s, const TreeTargets& t, double* ax, double* ay,
                       double* az) {
    AccelerateBody(s, t, ax, ay, az);
}

void PotentialDefault(const TreeSources& s, const TreeTargets& t, double* phi) {
    PotentialBody(s, t, phi);
}

void ExactDefault(const double* x, const double* y, const double* z, const double* mg,
                  const double* rad, int n, int self, double px, double py, double pz, double pr,
                  double e2, double cnv, double* a) {
    ExactBody(x, y, z, mg, rad, n, self, px, py, pz, pr, e2, cnv, a);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void ExactAvx2(const double* x, const double* y, const double* z,
                                               const double* mg, const double* rad, int n,
                                               int self, double px, double py, double pz,
                                               double pr, double e2, double cnv, double* a) {
    ExactBody(x, y, z, mg, rad, n, self, px, py, pz, pr, e2, cnv, a);
}

__attribute__((target("avx512f"))) void ExactAvx512(const double* x, const double* y,
                                                    const double* z, const double* mg,
                                                    const double* rad, int n, int self,
                                                    double px, double py, double pz, double pr,
                                                    double e2, double cnv, double* a) {
    ExactBody(x, y, z, mg, rad, n, self, px, py, pz, pr, e2, cnv, a);
}

__attribute__((target("avx2"))) void AccelerateAvx2(const TreeSources& s, const TreeTargets& t,
                                                    double* ax, double* ay, double* az) {
    AccelerateBody(s, t, ax, ay, az);
}

__attribute__((target("avx2"))) void PotentialAvx2(const TreeSources& s, const TreeTargets& t,
                                                   double* phi) {
    PotentialBody(s, t, phi);
}

__attribute__((target("avx512f"))) void AccelerateAvx512(const TreeSources& s,
                                                         const TreeTargets& t, double* ax,
                                                         double* ay, double* az) {
    AccelerateBody(s, t, ax, ay, az);
}

__attribute__((target("avx512f"))) void PotentialAvx512(const TreeSources& s,
                                                        const TreeTargets& t, double* phi) {
    PotentialBody(s, t, phi);
}
#endif

#undef TREE_INLINE

} // namespace

TreeKernels TreeKernelsForWidth(int lanes) {
    switch (lanes) {
    case 1:
    case 2: // the baseline: SSE2 on x86-64
        return {&AccelerateDefault, &PotentialDefault, &ExactDefault};
#if defined(__x86_64__)
    case 4:
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return {&AccelerateAvx2, &PotentialAvx2, &ExactAvx2};
        return {};
    case 8:
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f"))
            return {&AccelerateAvx512, &PotentialAvx512, &ExactAvx512};
        return {};
#endif
    default:
        return {};
    }
}

TreeKernels BestTreeKernels() {
    for (int lanes : {8, 4})
        if (const TreeKernels k = TreeKernelsForWidth(lanes); k.accelerate)
            return k;
    return TreeKernelsForWidth(2);
}
