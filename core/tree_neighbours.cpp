// GravityTree::TouchingPairs: the collision search's box test, made only between a group of
// bodies and the leaves whose boxes come within the group's reach.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/gravity_tree.h"
#include "core/thread_pool.h"

namespace {

constexpr int GROUPS_PER_BLOCK = 16;

} // namespace

// Reaches into the tree for the search (a friend of GravityTree).
struct TreeNeighbourSearch {
    using Cell = GravityTree::Cell;
    using Box = GravityTree::Box;
    using Group = GravityTree::Group;

    // True when no body of a can touch one of b. Rounding is monotone, so for bodies p in a
    // and q in b, fl(fl(p - q) * cnv) is at least fl(fl(a.lo - b.hi) * cnv), and their
    // radii's sum at most fl(a.rmax + b.rmax): a separation that already reaches the
    // largest sum in the test's own arithmetic fails the test for every pair.
    static bool OutOfReach(const Box& a, const Box& b, double cnv) {
        const double radii = a.rmax + b.rmax;
        if (!(radii > 0.0))
            return true; // the test needs |separation| < radii
        for (int k = 0; k < 3; ++k) {
            if ((a.lo[k] - b.hi[k]) * cnv >= radii || (b.lo[k] - a.hi[k]) * cnv >= radii)
                return true;
        }
        return false;
    }

    static void SearchGroup(const GravityTree& t, const Group& group, std::vector<int>& stack,
                            std::vector<TouchingPair>& out) {
        const double cnv = t.settings.kmPerUnit;
        stack.clear();
        stack.push_back(0);
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            const Cell& cell = t.cells[static_cast<size_t>(c)];
            if (OutOfReach(group.box, t.boxes[static_cast<size_t>(c)], cnv))
                continue;
            if (cell.children > 0) {
                for (int i = cell.children - 1; i >= 0; --i)
                    stack.push_back(cell.child + i);
                continue;
            }
            for (int a = group.first; a < group.first + group.count; ++a) {
                const size_t ua = static_cast<size_t>(a);
                const int ia = t.order[ua];
                for (int b = cell.first; b < cell.first + cell.count; ++b) {
                    const size_t ub = static_cast<size_t>(b);
                    const int ib = t.order[ub];
                    // Each pair once, from the side of its first body in the list.
                    if (ib <= ia)
                        continue;
                    // MassList::CheckForCollision's test, whose magnitudes are the same
                    // from either body.
                    const TreeBodySource& pa = t.bodies[ua];
                    const TreeBodySource& pb = t.bodies[ub];
                    const double dx = (pa.x - pb.x) * cnv;
                    const double dy = (pa.y - pb.y) * cnv;
                    const double dz = (pa.z - pb.z) * cnv;
                    const double r = t.brad[ua] + t.brad[ub];
                    if (r > std::fabs(dx) && r > std::fabs(dy) && r > std::fabs(dz))
                        out.push_back({ia, ib});
                }
            }
        }
    }

    static void Search(const GravityTree& t, std::vector<TouchingPair>& pairs, ThreadPool& pool) {
        const int count = static_cast<int>(t.groups.size());
        const int blocks = (count + GROUPS_PER_BLOCK - 1) / GROUPS_PER_BLOCK;
        std::vector<std::vector<TouchingPair>> found(static_cast<size_t>(blocks));
        struct Job {
            const GravityTree* tree;
            std::vector<std::vector<TouchingPair>>* found;
            int count;
        } job{&t, &found, count};
        auto run = [](void* context, int block) {
            Job& j = *static_cast<Job*>(context);
            thread_local std::vector<int> stack;
            const int first = block * GROUPS_PER_BLOCK;
            const int last = std::min(j.count, first + GROUPS_PER_BLOCK);
            std::vector<TouchingPair>& out = (*j.found)[static_cast<size_t>(block)];
            for (int i = first; i < last; ++i)
                SearchGroup(*j.tree, j.tree->groups[static_cast<size_t>(i)], stack, out);
        };
        if (blocks == 1)
            run(&job, 0);
        else if (blocks > 1)
            pool.Run(blocks, run, &job);
        size_t total = 0;
        for (const auto& f : found)
            total += f.size();
        pairs.reserve(total);
        for (const auto& f : found)
            pairs.insert(pairs.end(), f.begin(), f.end());
        std::sort(pairs.begin(), pairs.end(), [](const TouchingPair& a, const TouchingPair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    }
};

void GravityTree::TouchingPairs(std::vector<TouchingPair>& pairs, ThreadPool& pool) const {
    pairs.clear();
    if (inTree > 0)
        TreeNeighbourSearch::Search(*this, pairs, pool);
}
