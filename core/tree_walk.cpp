// The walks of the gravity tree: for each group of targets, the lists of cells taken whole
// and of bodies summed exactly, then the group's sums by the SIMD kernels, on the pool.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/gravity_tree.h"
#include "core/pass_driver.h"
#include "core/thread_pool.h"
#include "core/tree_kernels.h"

namespace {

// The interaction lists of one group, and what its block's walk found for all its groups;
// one set per thread, kept from walk to walk.
struct WalkLists {
    std::vector<int> cells;
    std::vector<TreeRange> far, near;
    std::vector<int> shared;  // cells every group of the block takes whole
    std::vector<int> pending; // cells where each group's own walk starts
    std::vector<int> stack;
    std::vector<double> outX, outY, outZ;
};

thread_local WalkLists threadLists;

const TreeKernels& Kernels() {
    return TreeKernelsInUse();
}

} // namespace

// Reaches into the tree for its walks (a friend of GravityTree).
struct TreeWalker {
    using Cell = GravityTree::Cell;
    using Box = GravityTree::Box;
    using Group = GravityTree::Group;
    using Block = GravityTree::Block;

    // True when no body of a can overlap one of b (radii's sum above cnv times their
    // distance), with a margin of two for rounding: the gap between their boxes is positive
    // (no pair coincides) and, unless no radius is positive, at least twice the largest
    // radii's sum.
    static bool Apart(const Box& a, const Box& b, double cnv2) {
        double gap2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double g = std::max(std::max(a.lo[k] - b.hi[k], b.lo[k] - a.hi[k]), 0.0);
            gap2 += g * g;
        }
        if (!(gap2 > 0.0))
            return false;
        const double radii = a.rmax + b.rmax;
        return !(radii > 0.0) || cnv2 * gap2 > 4.0 * radii * radii;
    }

    static void AddBodies(const Group& group, const Cell& cell, const Box& box, double cnv2,
                          WalkLists& w) {
        std::vector<TreeRange>& list = Apart(group.box, box, cnv2) ? w.far : w.near;
        // Leaves that follow each other in the tree make one range.
        if (!list.empty() && list.back().first + list.back().count == cell.first)
            list.back().count += cell.count;
        else
            list.push_back({cell.first, cell.count});
    }

    // Squared distance from p to the nearest point of box b.
    static double NearestDistance2(const Box& b, const double p[3]) {
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            // Without a branch: the walk's tests go either way at random.
            const double d = std::max(std::max(b.lo[k] - p[k], p[k] - b.hi[k]), 0.0);
            d2 += d * d;
        }
        return d2;
    }

    // Squared distance from p to the farthest point of box b.
    static double FarthestDistance2(const Box& b, const double p[3]) {
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double d = std::max(p[k] - b.lo[k], b.hi[k] - p[k]);
            d2 += d * d;
        }
        return d2;
    }

    // A cell is taken whole by targets in a box when its centre of mass lies beyond its
    // reach from the box and no body of it can overlap a target (the distance from the box
    // less the cell's extent at least twice the radii's sum).
    static bool Whole(const Group& targets, const Cell& cell) {
        const double d2 = NearestDistance2(targets.box, cell.com);
        if (!(d2 > cell.reach2))
            return false;
        const double radii = targets.rmaxUnits + cell.rmaxUnits;
        if (!(radii > 0.0))
            return true;
        const double clear = cell.extent + 2.0 * radii;
        return d2 > clear * clear;
    }

    // The walk of a block, depth first from the root, children in order: the cells every
    // group of the block takes whole (shared), and those where each group's walk begins
    // (pending). A cell is opened here only when every group would open it: the farthest
    // point of the block's box lies within its reach.
    static void CollectShared(const GravityTree& t, const Block& block, WalkLists& w) {
        w.shared.clear();
        w.pending.clear();
        w.stack.clear();
        w.stack.push_back(0);
        while (!w.stack.empty()) {
            const int c = w.stack.back();
            w.stack.pop_back();
            const Cell& cell = t.cells[static_cast<size_t>(c)];
            if (cell.count > GravityTree::DIRECT_BODIES && Whole(block.span, cell))
                w.shared.push_back(c);
            else if (cell.children == 0 ||
                     !(FarthestDistance2(block.span.box, cell.com) <= cell.reach2))
                w.pending.push_back(c);
            else
                for (int i = cell.children - 1; i >= 0; --i)
                    w.stack.push_back(cell.child + i);
        }
    }

    // Fills the lists of a group of the block: the shared cells, then its own walk from
    // each pending cell in turn, depth first, children in order.
    static void Collect(const GravityTree& t, const Group& group, WalkLists& w) {
        w.cells.assign(w.shared.begin(), w.shared.end());
        w.far.clear();
        w.near.clear();
        const double cnv2 = t.settings.kmPerUnit * t.settings.kmPerUnit;
        w.stack.assign(w.pending.rbegin(), w.pending.rend());
        while (!w.stack.empty()) {
            const int c = w.stack.back();
            w.stack.pop_back();
            const Cell& cell = t.cells[static_cast<size_t>(c)];
            const bool whole = Whole(group, cell);
            if (whole && cell.count > GravityTree::DIRECT_BODIES) {
                w.cells.push_back(c);
            } else if (whole || cell.children == 0) {
                AddBodies(group, cell, t.boxes[static_cast<size_t>(c)], cnv2, w);
            } else {
                for (int i = cell.children - 1; i >= 0; --i)
                    w.stack.push_back(cell.child + i);
            }
        }
    }

    static TreeSources Sources(const GravityTree& t, const WalkLists& w) {
        TreeSources s;
        s.cellSources = t.cellSources.data();
        s.cells = w.cells.data();
        s.cellCount = static_cast<int>(w.cells.size());
        s.bodies = t.bodies.data();
        s.radii = t.brad.data();
        s.far = w.far.data();
        s.farCount = static_cast<int>(w.far.size());
        s.near = w.near.data();
        s.nearCount = static_cast<int>(w.near.size());
        return s;
    }

    static TreeTargets Targets(const GravityTree& t, const Group& group) {
        TreeTargets targets;
        targets.first = group.first;
        targets.count = group.count;
        targets.e2 = t.e2;
        targets.cnv = t.settings.kmPerUnit;
        return targets;
    }

    // One job over the blocks [firstBlock, firstBlock + count) (count -1: to the last): for
    // each, its shared walk, then each(tree, group, lists) for every group of it.
    template <class Each>
    static void RunGroups(const GravityTree& t, ThreadPool& pool, Each each, int firstBlock = 0,
                          int count = -1) {
        if (count < 0)
            count = static_cast<int>(t.blocks.size()) - firstBlock;
        struct Job {
            const GravityTree* tree;
            Each* each;
            int firstBlock;
        } job{&t, &each, firstBlock};
        auto run = [](void* context, int index) {
            Job& j = *static_cast<Job*>(context);
            const Block& block = j.tree->blocks[static_cast<size_t>(j.firstBlock + index)];
            WalkLists& w = threadLists;
            CollectShared(*j.tree, block, w);
            for (int i = block.group; i < block.group + block.groups; ++i)
                (*j.each)(*j.tree, j.tree->groups[static_cast<size_t>(i)], w);
        };
        if (count == 1)
            run(&job, 0);
        else if (count > 1)
            pool.Run(count, run, &job);
    }

    // The first block whose bodies start at or after place p (the count of blocks when none).
    static int BlockAt(const GravityTree& t, int p) {
        const auto at =
            std::lower_bound(t.blocks.begin(), t.blocks.end(), p,
                             [](const Block& b, int place) { return b.span.first < place; });
        return static_cast<int>(at - t.blocks.begin());
    }

    // Accelerations split by a pass driver over processes that built the same tree: each
    // walks the blocks of its share of the places, in the tree's order, and the shares are
    // exchanged in that order before they go to the bodies' places in the list.
    static void SharedAccelerations(const GravityTree& t, PassDriver& driver, double* ax,
                                    double* ay, double* az, ThreadPool& pool) {
        // The driver's split of the places, moved to the starts of blocks, alike everywhere.
        std::vector<int> bounds = driver.Split(0, t.inTree);
        std::vector<int> firstBlocks(bounds.size());
        for (size_t p = 0; p < bounds.size(); ++p) {
            firstBlocks[p] =
                p + 1 == bounds.size() ? static_cast<int>(t.blocks.size()) : BlockAt(t, bounds[p]);
            bounds[p] = firstBlocks[p] < static_cast<int>(t.blocks.size())
                            ? t.blocks[static_cast<size_t>(firstBlocks[p])].span.first
                            : t.inTree;
        }
        bounds.front() = 0;
        firstBlocks.front() = 0;
        // In the tree's order; kept from call to call (the passes run on one thread).
        static std::vector<double> byPlace[3];
        for (std::vector<double>& v : byPlace)
            v.resize(static_cast<size_t>(t.inTree));
        double* px = byPlace[0].data();
        double* py = byPlace[1].data();
        double* pz = byPlace[2].data();
        const size_t part = static_cast<size_t>(driver.Part());
        RunGroups(
            t, pool,
            [px, py, pz](const GravityTree& tree, const Group& g, WalkLists& w) {
                Collect(tree, g, w);
                for (std::vector<double>* v : {&w.outX, &w.outY, &w.outZ})
                    if (v->size() < static_cast<size_t>(g.count))
                        v->resize(static_cast<size_t>(g.count));
                Kernels().accelerate(Sources(tree, w), Targets(tree, g), px + g.first, py + g.first,
                                     pz + g.first);
            },
            firstBlocks[part], firstBlocks[part + 1] - firstBlocks[part]);
        driver.Exchange(bounds, TargetResults{{px, py, pz}, nullptr});
        for (int k = 0; k < t.inTree; ++k) {
            const size_t i = static_cast<size_t>(t.order[static_cast<size_t>(k)]);
            ax[i] = px[k];
            ay[i] = py[k];
            az[i] = pz[k];
        }
    }

    static void Accelerations(const GravityTree& t, double* ax, double* ay, double* az,
                              ThreadPool& pool) {
        if (PassDriver* driver = CurrentPassDriver(); driver && driver->Parts() > 1) {
            SharedAccelerations(t, *driver, ax, ay, az, pool);
            return;
        }
        RunGroups(t, pool, [ax, ay, az](const GravityTree& tree, const Group& g, WalkLists& w) {
            Collect(tree, g, w);
            for (std::vector<double>* v : {&w.outX, &w.outY, &w.outZ})
                if (v->size() < static_cast<size_t>(g.count))
                    v->resize(static_cast<size_t>(g.count));
            Kernels().accelerate(Sources(tree, w), Targets(tree, g), w.outX.data(), w.outY.data(),
                                 w.outZ.data());
            for (int k = 0; k < g.count; ++k) {
                const size_t i = static_cast<size_t>(tree.order[static_cast<size_t>(g.first + k)]);
                ax[i] = w.outX[static_cast<size_t>(k)];
                ay[i] = w.outY[static_cast<size_t>(k)];
                az[i] = w.outZ[static_cast<size_t>(k)];
            }
        });
    }

    static void Potentials(const GravityTree& t, double* phi, ThreadPool& pool) {
        RunGroups(t, pool, [phi](const GravityTree& tree, const Group& g, WalkLists& w) {
            Collect(tree, g, w);
            if (w.outX.size() < static_cast<size_t>(g.count))
                w.outX.resize(static_cast<size_t>(g.count));
            Kernels().potential(Sources(tree, w), Targets(tree, g), w.outX.data());
            for (int k = 0; k < g.count; ++k)
                phi[tree.order[static_cast<size_t>(g.first + k)]] = w.outX[static_cast<size_t>(k)];
        });
    }

    static TreeWork Work(const GravityTree& t, ThreadPool& pool) {
        // One slot per group, written by whichever thread walks it; summed in group order.
        std::vector<double> cellsOf(t.groups.size()), bodiesOf(t.groups.size());
        const Group* base = t.groups.data();
        RunGroups(t, pool, [&](const GravityTree& tree, const Group& g, WalkLists& w) {
            Collect(tree, g, w);
            double bodies = 0.0;
            for (const std::vector<TreeRange>* list : {&w.far, &w.near})
                for (const TreeRange& r : *list)
                    bodies += r.count;
            const size_t i = static_cast<size_t>(&g - base);
            cellsOf[i] = static_cast<double>(g.count) * static_cast<double>(w.cells.size());
            bodiesOf[i] = static_cast<double>(g.count) * bodies;
        });
        TreeWork work;
        for (size_t i = 0; i < t.groups.size(); ++i) {
            work.cellsPerBody += cellsOf[i];
            work.bodiesPerBody += bodiesOf[i];
        }
        if (t.inTree > 0) {
            work.cellsPerBody /= t.inTree;
            work.bodiesPerBody /= t.inTree;
        }
        return work;
    }
};

void GravityTree::Accelerations(double* ax, double* ay, double* az, ThreadPool& pool) const {
    if (poisoned) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::fill(ax, ax + n, nan);
        std::fill(ay, ay + n, nan);
        std::fill(az, az + n, nan);
        return;
    }
    TreeWalker::Accelerations(*this, ax, ay, az, pool);
}

void GravityTree::Potentials(double* phi, ThreadPool& pool) const {
    if (poisoned) {
        std::fill(phi, phi + n, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    TreeWalker::Potentials(*this, phi, pool);
}

double GravityTree::PotentialEnergy(ThreadPool& pool) const {
    if (poisoned)
        return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> phi(static_cast<size_t>(n));
    Potentials(phi.data(), pool);
    // In list order: the masses by list index.
    std::vector<double> massOf(static_cast<size_t>(n));
    for (int k = 0; k < inTree; ++k)
        massOf[static_cast<size_t>(order[static_cast<size_t>(k)])] = bm[static_cast<size_t>(k)];
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += massOf[static_cast<size_t>(i)] * phi[static_cast<size_t>(i)];
    return 0.5 * sum;
}

TreeWork GravityTree::Work(ThreadPool& pool) const {
    return TreeWalker::Work(*this, pool);
}
