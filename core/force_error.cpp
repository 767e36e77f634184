// The tree's error against the exact sum, over every body or a seeded sample.
#include "core/force_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "core/seeded_random.h"
#include "core/thread_pool.h"
#include "core/tree_kernels.h"

namespace {

const TreeKernels& Kernels() {
    return TreeKernelsInUse();
}

double RelativeError(double tx, double ty, double tz, double ex, double ey, double ez) {
    const double dx = tx - ex, dy = ty - ey, dz = tz - ez;
    const double diff = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double size = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (size > 0.0)
        return diff / size;
    return diff == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
}

} // namespace

bool ExactAccelerations(const TreeBodies& b, const TreeSettings& s, const int* targets, int count,
                        double* ax, double* ay, double* az, ThreadPool& pool) {
    if (TreeSettingsProblem(s) || b.count < 0 || count < 0)
        return false;
    std::vector<double> mg(static_cast<size_t>(b.count));
    for (int j = 0; j < b.count; ++j)
        mg[static_cast<size_t>(j)] = s.g * b.mass[j];
    struct Job {
        const TreeBodies* b;
        const double* mg;
        const int* targets;
        double *ax, *ay, *az;
        double e2, cnv;
        int count;
    } job{&b, mg.data(), targets, ax, ay, az, s.softening * s.softening, s.kmPerUnit, count};
    constexpr int PER_BLOCK = 16;
    const int blocks = (count + PER_BLOCK - 1) / PER_BLOCK;
    auto run = [](void* context, int block) {
        const Job& j = *static_cast<Job*>(context);
        const int last = std::min(j.count, (block + 1) * PER_BLOCK);
        for (int k = block * PER_BLOCK; k < last; ++k) {
            const int i = j.targets[k];
            double a[3];
            Kernels().exact(j.b->x, j.b->y, j.b->z, j.mg, j.b->radius, j.b->count, i, j.b->x[i],
                            j.b->y[i], j.b->z[i], j.b->radius[i], j.e2, j.cnv, a);
            j.ax[k] = a[0];
            j.ay[k] = a[1];
            j.az[k] = a[2];
        }
    };
    if (blocks > 0)
        pool.Run(blocks, run, &job);
    return true;
}

ForceErrorSummary SummariseErrors(std::vector<double>& errors) {
    ForceErrorSummary s;
    s.bodies = static_cast<int>(errors.size());
    if (errors.empty())
        return s;
    for (double& e : errors)
        if (e != e)
            e = std::numeric_limits<double>::infinity();
    std::sort(errors.begin(), errors.end());
    auto rank = [&](double share) {
        // The smallest k with k >= share * count, as a place from 0.
        const size_t count = errors.size();
        size_t k = static_cast<size_t>(std::ceil(share * static_cast<double>(count)));
        k = std::max<size_t>(k, 1);
        return errors[std::min(k, count) - 1];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.max = errors.back();
    return s;
}

bool MeasureForceError(const TreeBodies& b, const TreeSettings& s, int sample, uint64_t seed,
                       ThreadPool& pool, ForceErrorSummary& summary) {
    GravityTree tree;
    if (!tree.Build(b, s, pool))
        return false;
    const size_t n = static_cast<size_t>(b.count);
    std::vector<double> tx(n), ty(n), tz(n);
    tree.Accelerations(tx.data(), ty.data(), tz.data(), pool);
    // The sample: the first `sample` places of a shuffle drawn from the seed, taken in
    // ascending order.
    std::vector<int> targets(n);
    std::iota(targets.begin(), targets.end(), 0);
    if (sample > 0 && static_cast<size_t>(sample) < n) {
        SeededRandom random(seed);
        for (size_t k = 0; k < static_cast<size_t>(sample); ++k) {
            const size_t pick = k + static_cast<size_t>(random.Below(n - k));
            std::swap(targets[k], targets[pick]);
        }
        targets.resize(static_cast<size_t>(sample));
        std::sort(targets.begin(), targets.end());
    }
    const size_t count = targets.size();
    std::vector<double> ex(count), ey(count), ez(count);
    ExactAccelerations(b, s, targets.data(), static_cast<int>(count), ex.data(), ey.data(),
                       ez.data(), pool);
    std::vector<double> errors(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = static_cast<size_t>(targets[k]);
        errors[k] = RelativeError(tx[i], ty[i], tz[i], ex[k], ey[k], ez[k]);
    }
    summary = SummariseErrors(errors);
    return true;
}
