// GravityTree: the settings' checks, the build (keys, sort, subdivision, moments) and the
// tree's groups of targets.
#include "core/gravity_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/morton.h"
#include "core/thread_pool.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

bool Finite(double v) {
    return v - v == 0.0;
}

// Runs f(first, last) over [0, n) in blocks on the pool; the blocks' bounds depend on n
// alone, never on the threads.
template <class F> void ForBlocks(ThreadPool& pool, int n, F f) {
    constexpr int BLOCK = 8192;
    const int blocks = (n + BLOCK - 1) / BLOCK;
    if (blocks <= 1) {
        if (n > 0)
            f(0, n);
        return;
    }
    struct Job {
        F* f;
        int n;
    } job{&f, n};
    pool.Run(
        blocks,
        [](void* context, int block) {
            Job& j = *static_cast<Job*>(context);
            const int first = block * BLOCK;
            (*j.f)(first, std::min(j.n, first + BLOCK));
        },
        &job);
}

} // namespace

const char* TreeSettingsProblem(const TreeSettings& s) {
    if (!(s.theta >= TREE_MIN_THETA && s.theta <= TREE_MAX_THETA))
        return "The opening angle theta must be a number from 0 to 1.5.";
    if (!(s.softening >= 0.0 && Finite(s.softening)))
        return "The softening must be a finite number of distance units, 0 or more.";
    if (!Finite(s.g))
        return "G must be a finite number.";
    if (!(s.kmPerUnit > 0.0 && Finite(s.kmPerUnit)))
        return "The kilometres per distance unit must be a finite number above 0.";
    return nullptr;
}

bool GravityTree::Build(const TreeBodies& bodies, const TreeSettings& s, ThreadPool& pool) {
    Clear();
    if (TreeSettingsProblem(s) || bodies.count < 0)
        return false;
    if (bodies.count > 0 && !(bodies.x && bodies.y && bodies.z && bodies.mass && bodies.radius))
        return false;
    settings = s;
    e2 = s.softening * s.softening;
    try {
        const int count = bodies.count;
        order.resize(static_cast<size_t>(count));
        // The bodies with finite positions, in list order, and their bounding box.
        double lo[3] = {INF, INF, INF}, hi[3] = {-INF, -INF, -INF};
        for (int i = 0; i < count; ++i) {
            const double p[3] = {bodies.x[i], bodies.y[i], bodies.z[i]};
            if (!(Finite(p[0]) && Finite(p[1]) && Finite(p[2]))) {
                poisoned = true;
                continue;
            }
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
            order[static_cast<size_t>(inTree++)] = i;
        }
        n = count;
        if (inTree == 0)
            return true;
        const MortonCube cube = CubeOfBox(lo, hi);
        keys.resize(static_cast<size_t>(inTree));
        ForBlocks(pool, inTree, [&](int first, int last) {
            for (int k = first; k < last; ++k) {
                const int i = order[static_cast<size_t>(k)];
                keys[static_cast<size_t>(k)] =
                    MortonKey(cube, bodies.x[i], bodies.y[i], bodies.z[i]);
            }
        });
        SortByKey(keys.data(), order.data(), inTree, tmpKeys, tmpIds);
        Subdivide(bodies);
        // The bodies in the tree's order.
        this->bodies.resize(static_cast<size_t>(inTree));
        bm.resize(static_cast<size_t>(inTree));
        brad.resize(static_cast<size_t>(inTree));
        const double g = s.g;
        ForBlocks(pool, inTree, [&](int first, int last) {
            for (int k = first; k < last; ++k) {
                const size_t u = static_cast<size_t>(k);
                const int i = order[u];
                this->bodies[u] = {bodies.x[i], bodies.y[i], bodies.z[i], g * bodies.mass[i]};
                bm[u] = bodies.mass[i];
                brad[u] = bodies.radius[i];
            }
        });
        // Children follow their parents: from the last cell back, every child is done
        // before its parent.
        boxes.resize(cells.size());
        cellSources.resize(cells.size());
        cellMass.resize(cells.size());
        cellSecond.resize(6 * cells.size());
        for (int c = static_cast<int>(cells.size()) - 1; c >= 0; --c)
            ComputeCell(c);
        FindGroups();
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    return true;
}

void GravityTree::Clear() {
    n = inTree = depth = 0;
    poisoned = false;
    cells.clear();
    boxes.clear();
    cellSources.clear();
    groups.clear();
    blocks.clear();
}

bool GravityTree::Rekey(const TreeBodies& b, int first, int count) {
    double lo[3] = {INF, INF, INF}, hi[3] = {-INF, -INF, -INF};
    for (int k = first; k < first + count; ++k) {
        const int i = order[static_cast<size_t>(k)];
        const double p[3] = {b.x[i], b.y[i], b.z[i]};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    const MortonCube cube = CubeOfBox(lo, hi);
    if (!(cube.halfSide > 0.0))
        return false;
    bool split = false;
    for (int k = first; k < first + count; ++k) {
        const int i = order[static_cast<size_t>(k)];
        keys[static_cast<size_t>(k)] = MortonKey(cube, b.x[i], b.y[i], b.z[i]);
        split = split || keys[static_cast<size_t>(k)] != keys[static_cast<size_t>(first)];
    }
    // Points closer than a step of their own cube, yet not all equal (halves of
    // subnormal differences): nothing more to tell apart.
    if (!split)
        return false;
    // The places are in list order among equal old keys, and the sort keeps that order.
    SortByKey(keys.data() + first, order.data() + first, count, tmpKeys, tmpIds);
    return true;
}

void GravityTree::Subdivide(const TreeBodies& b) {
    struct Pending {
        int cell, level, depth;
    };
    std::vector<Pending> stack;
    Cell root{};
    root.first = 0;
    root.count = inTree;
    cells.push_back(root);
    stack.push_back({0, 0, 0});
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        depth = std::max(depth, p.depth);
        const int first = cells[static_cast<size_t>(p.cell)].first;
        const int count = cells[static_cast<size_t>(p.cell)].count;
        if (count <= LEAF_BODIES)
            continue;
        // The first level at which the keys differ: the keys of a cell share every octant
        // above its level, and being sorted, they all share one when the ends do.
        int level = p.level;
        const uint64_t head = keys[static_cast<size_t>(first)];
        const uint64_t tail = keys[static_cast<size_t>(first + count - 1)];
        while (level < MORTON_LEVELS && MortonOctant(head, level) == MortonOctant(tail, level))
            ++level;
        if (level == MORTON_LEVELS) {
            // Closer than the keys tell apart: keys of their own, or a leaf of bodies at
            // one point.
            if (Rekey(b, first, count))
                stack.push_back({p.cell, 0, p.depth});
            continue;
        }
        const int child = static_cast<int>(cells.size());
        int k = first;
        const int end = first + count;
        while (k < end) {
            const int octant = MortonOctant(keys[static_cast<size_t>(k)], level);
            // The first place of a later octant, by bisection (octants ascend).
            int lo = k + 1, hi = end;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (MortonOctant(keys[static_cast<size_t>(mid)], level) == octant)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            Cell c{};
            c.first = k;
            c.count = lo - k;
            cells.push_back(c);
            k = lo;
        }
        const int children = static_cast<int>(cells.size()) - child;
        cells[static_cast<size_t>(p.cell)].child = child;
        cells[static_cast<size_t>(p.cell)].children = children;
        for (int i = children - 1; i >= 0; --i)
            stack.push_back({child + i, level + 1, p.depth + 1});
    }
}

void GravityTree::ComputeCell(int index) {
    Cell& c = cells[static_cast<size_t>(index)];
    double lo[3] = {INF, INF, INF}, hi[3] = {-INF, -INF, -INF};
    double mass = 0.0, mx = 0.0, my = 0.0, mz = 0.0;
    double rmax = -INF;
    // Second moments about the centre of mass: S = sum m x x^T.
    double sxx = 0.0, sxy = 0.0, sxz = 0.0, syy = 0.0, syz = 0.0, szz = 0.0;
    double com[3];
    auto centre = [&]() {
        if (mass != 0.0) {
            com[0] = mx / mass;
            com[1] = my / mass;
            com[2] = mz / mass;
        } else {
            for (int a = 0; a < 3; ++a)
                com[a] = lo[a] * 0.5 + hi[a] * 0.5;
        }
    };
    if (c.children == 0) {
        for (int k = c.first; k < c.first + c.count; ++k) {
            const size_t u = static_cast<size_t>(k);
            const TreeBodySource& b = bodies[u];
            const double p[3] = {b.x, b.y, b.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
            mass += bm[u];
            mx += bm[u] * p[0];
            my += bm[u] * p[1];
            mz += bm[u] * p[2];
            if (brad[u] > rmax)
                rmax = brad[u];
        }
        centre();
        for (int k = c.first; k < c.first + c.count; ++k) {
            const size_t u = static_cast<size_t>(k);
            const TreeBodySource& b = bodies[u];
            const double dx = b.x - com[0], dy = b.y - com[1], dz = b.z - com[2];
            const double m = bm[u];
            sxx += m * dx * dx;
            sxy += m * dx * dy;
            sxz += m * dx * dz;
            syy += m * dy * dy;
            syz += m * dy * dz;
            szz += m * dz * dz;
        }
    } else {
        for (int j = c.child; j < c.child + c.children; ++j) {
            const size_t u = static_cast<size_t>(j);
            const Box& b = boxes[u];
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], b.lo[a]);
                hi[a] = std::max(hi[a], b.hi[a]);
            }
            if (b.rmax > rmax)
                rmax = b.rmax;
            const double m = cellMass[u];
            mass += m;
            mx += m * cells[u].com[0];
            my += m * cells[u].com[1];
            mz += m * cells[u].com[2];
        }
        centre();
        // The parallel-axis theorem: each child's moments moved from its centre to this one.
        for (int j = c.child; j < c.child + c.children; ++j) {
            const size_t u = static_cast<size_t>(j);
            const double m = cellMass[u];
            const double* s = &cellSecond[6 * u];
            const double dx = cells[u].com[0] - com[0], dy = cells[u].com[1] - com[1],
                         dz = cells[u].com[2] - com[2];
            sxx += s[0] + m * dx * dx;
            sxy += s[1] + m * dx * dy;
            sxz += s[2] + m * dx * dz;
            syy += s[3] + m * dy * dy;
            syz += s[4] + m * dy * dz;
            szz += s[5] + m * dz * dz;
        }
    }
    Box& box = boxes[static_cast<size_t>(index)];
    for (int a = 0; a < 3; ++a) {
        box.lo[a] = lo[a];
        box.hi[a] = hi[a];
        c.com[a] = com[a];
    }
    box.rmax = rmax;
    c.rmaxUnits = rmax / settings.kmPerUnit;
    cellMass[static_cast<size_t>(index)] = mass;
    double* second = &cellSecond[6 * static_cast<size_t>(index)];
    second[0] = sxx;
    second[1] = sxy;
    second[2] = sxz;
    second[3] = syy;
    second[4] = syz;
    second[5] = szz;
    // Beyond reach the cell is taken whole: its size over the distance below theta, and
    // never nearer than its farthest point, where the expansion stops converging (that
    // bound matters only above theta = 2 / sqrt(3)). Measured from the centre of mass,
    // plus its offset from the box's centre, so that a lopsided cell opens sooner.
    const double lx = hi[0] - lo[0], ly = hi[1] - lo[1], lz = hi[2] - lo[2];
    const double side = std::max(lx, std::max(ly, lz));
    const double halfDiagonal = 0.5 * std::sqrt(lx * lx + ly * ly + lz * lz);
    const double ox = com[0] - (lo[0] * 0.5 + hi[0] * 0.5);
    const double oy = com[1] - (lo[1] * 0.5 + hi[1] * 0.5);
    const double oz = com[2] - (lo[2] * 0.5 + hi[2] * 0.5);
    const double offset = std::sqrt(ox * ox + oy * oy + oz * oz);
    c.extent = halfDiagonal + offset;
    const double theta = settings.theta;
    const double reach = (theta > 0.0 ? std::max(side / theta, halfDiagonal) : INF) + offset;
    c.reach2 = reach * reach;
    const double g = settings.g;
    const double trace = sxx + syy + szz;
    TreeCellSource& q = cellSources[static_cast<size_t>(index)];
    q.x = com[0];
    q.y = com[1];
    q.z = com[2];
    q.gm = g * mass;
    q.qxx = g * (3.0 * sxx - trace);
    q.qxy = g * (3.0 * sxy);
    q.qxz = g * (3.0 * sxz);
    q.qyy = g * (3.0 * syy - trace);
    q.qyz = g * (3.0 * syz);
    q.qzz = g * (3.0 * szz - trace);
    q.et = g * (e2 * trace);
    q.unused = 0.0;
}

template <class Emit> void GravityTree::Pack(int first, int count, int limit, Emit emit) {
    struct Frame {
        int next, end; // siblings still to look at
    };
    std::vector<Frame> stack{{first, first + count}};
    int runFirst = 0, runCells = 0, runBodies = 0;
    auto flush = [&]() {
        if (runCells > 0)
            emit(runFirst, runCells);
        runCells = runBodies = 0;
    };
    while (!stack.empty()) {
        if (stack.back().next == stack.back().end) {
            flush(); // a run never leaves its parent
            stack.pop_back();
            continue;
        }
        const int j = stack.back().next++;
        const Cell& c = cells[static_cast<size_t>(j)];
        if (c.count <= limit || c.children == 0) {
            if (runCells > 0 && runBodies + c.count > limit)
                flush();
            if (runCells == 0)
                runFirst = j;
            ++runCells;
            runBodies += c.count;
        } else {
            flush();
            stack.push_back({c.child, c.child + c.children});
        }
    }
}

void GravityTree::FindGroups() {
    // The run of sibling cells [cell, cell + count) as targets walked together.
    auto spanOf = [&](int cell, int count) {
        Group g;
        g.box = boxes[static_cast<size_t>(cell)];
        for (int j = cell + 1; j < cell + count; ++j) {
            const Box& b = boxes[static_cast<size_t>(j)];
            for (int a = 0; a < 3; ++a) {
                g.box.lo[a] = std::min(g.box.lo[a], b.lo[a]);
                g.box.hi[a] = std::max(g.box.hi[a], b.hi[a]);
            }
            g.box.rmax = std::max(g.box.rmax, b.rmax);
        }
        g.rmaxUnits = g.box.rmax / settings.kmPerUnit;
        g.first = cells[static_cast<size_t>(cell)].first;
        const Cell& last = cells[static_cast<size_t>(cell + count - 1)];
        g.count = last.first + last.count - g.first;
        return g;
    };
    Pack(0, 1, BLOCK_BODIES, [&](int cell, int count) {
        Block b;
        b.span = spanOf(cell, count);
        b.group = static_cast<int>(groups.size());
        Pack(cell, count, GROUP_BODIES, [&](int groupCell, int groupCount) {
            groups.push_back(spanOf(groupCell, groupCount));
        });
        b.groups = static_cast<int>(groups.size()) - b.group;
        blocks.push_back(b);
    });
}

TreeStats GravityTree::Stats() const {
    TreeStats s;
    s.bodies = inTree;
    s.cells = static_cast<int>(cells.size());
    for (const Cell& c : cells)
        s.leaves += c.children == 0 ? 1 : 0;
    s.groups = static_cast<int>(groups.size());
    s.depth = depth;
    s.memoryBytes = order.capacity() * sizeof(int) + keys.capacity() * sizeof(uint64_t) +
                    tmpKeys.capacity() * sizeof(uint64_t) + tmpIds.capacity() * sizeof(int) +
                    bodies.capacity() * sizeof(TreeBodySource) +
                    (bm.capacity() + brad.capacity()) * sizeof(double) +
                    cells.capacity() * sizeof(Cell) + boxes.capacity() * sizeof(Box) +
                    cellSources.capacity() * sizeof(TreeCellSource) +
                    (cellMass.capacity() + cellSecond.capacity()) * sizeof(double) +
                    groups.capacity() * sizeof(Group) + blocks.capacity() * sizeof(Block);
    return s;
}
