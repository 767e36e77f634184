// Approximate gravity for many bodies: an octree of the bodies, built afresh for each
// evaluation in a fixed order (Morton keys, ties by list order), whose distant cells act
// through their monopole and quadrupole moments and whose near bodies pull as the exact pair
// does. Every body sums its terms in an order fixed by the tree alone, so the results are
// the same bits for any number of threads, any SIMD width and every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/tree_kernels.h"

class ThreadPool;

// The opening angle's range and default, and the default softening (none: the exact pair).
inline constexpr double TREE_MIN_THETA = 0.0;
inline constexpr double TREE_MAX_THETA = 1.5;
inline constexpr double TREE_DEFAULT_THETA = 0.5;
inline constexpr double TREE_DEFAULT_SOFTENING = 0.0; // distance units

// The bodies of an evaluation: count entries in each array, in list order. The tree copies
// what it needs while it is built.
struct TreeBodies {
    const double* x = nullptr; // positions, system distance units
    const double* y = nullptr;
    const double* z = nullptr;
    const double* mass = nullptr;   // system mass units
    const double* radius = nullptr; // km
    int count = 0;
};

struct TreeSettings {
    double g = 0.0;                            // G, distance^3 / (mass * time unit^2)
    double theta = TREE_DEFAULT_THETA;         // opening angle: cell size over distance
    double softening = TREE_DEFAULT_SOFTENING; // Plummer softening length eps, distance units
    double kmPerUnit = 1.0;                    // km per distance unit (cnv), for the radii
};

// Why settings cannot be used, as a sentence for the user, or nullptr when they can: theta
// outside [0, 1.5] or not a number, a negative or non-finite softening, a G or cnv that is
// not a finite number.
const char* TreeSettingsProblem(const TreeSettings& settings);

// A pair of bodies (indices into the arrays, first < second) that touch in the collision
// search's box test: every coordinate separation, in km, below the sum of their radii.
struct TouchingPair {
    int first;
    int second;
    bool operator==(const TouchingPair&) const = default;
};

// Sizes of a built tree, for benchmarks and the documentation.
struct TreeStats {
    int bodies = 0; // in the tree (those with finite positions)
    int cells = 0;  // leaves included
    int leaves = 0;
    int groups = 0;         // groups of targets walked together
    int depth = 0;          // levels below the root
    size_t memoryBytes = 0; // held by the tree's arrays
};

// How many interactions a walk made, per body.
struct TreeWork {
    double cellsPerBody = 0.0;  // multipoles
    double bodiesPerBody = 0.0; // exact pairs
};

// Every call shares its work out on the pool it is given, and returns when the work is done;
// it must not be made from within one of that pool's own jobs. The results depend on the
// bodies and the settings alone, so every process that builds from the same arrays (the
// ranks of a distributed run, say) has the same tree and the same bits.
class GravityTree {
  public:
    // Builds the tree of the bodies with the settings, on the pool. Returns false, with an
    // empty tree, when the settings are refused (TreeSettingsProblem), count is negative or
    // an array is missing, or the memory runs out. A body whose position is not finite makes
    // every acceleration and potential not a number, as it does in the exact sum; it is
    // left out of the tree and touches nothing.
    bool Build(const TreeBodies& bodies, const TreeSettings& settings, ThreadPool& pool);

    // The acceleration of every body (su per time unit^2), into ax[0, count) ... in list
    // order. With theta 0 every cell is opened and each body sums the exact pairs of all
    // others, in the tree's order rather than the list's.
    void Accelerations(double* ax, double* ay, double* az, ThreadPool& pool) const;
    // The potential of every body (energy per unit mass), into phi[0, count).
    void Potentials(double* phi, ThreadPool& pool) const;
    // The potential energy, sum of m phi / 2 in list order.
    double PotentialEnergy(ThreadPool& pool) const;
    // Every pair of bodies that touch in the collision search's box test, computed with its
    // arithmetic, sorted by first and then second.
    void TouchingPairs(std::vector<TouchingPair>& pairs, ThreadPool& pool) const;

    TreeStats Stats() const;
    // The interactions the walk makes (walks the tree once, without summing).
    TreeWork Work(ThreadPool& pool) const;

    // A cell of the tree as the walk reads it: one cache line.
    struct Cell {
        double com[3];       // centre of mass, su (the box's centre when the mass is 0)
        double reach2;       // su^2: beyond this squared distance from com it is taken whole
        double extent;       // su: every body of the cell lies within this distance of com
        double rmaxUnits;    // su: its largest radius over cnv (-inf when none is a number)
        int first, count;    // its bodies, places in the tree's order
        int child, children; // its first child and how many (0 for a leaf)
    };
    // The bounding box of a cell's bodies and their largest radius.
    struct Box {
        double lo[3], hi[3]; // su
        double rmax;         // km (-inf when no radius is a number)
    };
    // Targets walked together: consecutive places of the tree, with their box.
    struct Group {
        Box box;
        double rmaxUnits; // su, rmax over cnv
        int first, count;
    };
    // Groups whose walks share the far part of the tree: the cells every one of them takes
    // whole, and the cells every one of them opens, are found once for the block.
    struct Block {
        Group span;        // the block's bodies and their box
        int group, groups; // its groups, [group, group + groups) of the tree's
    };

    // At most this many bodies in a leaf, unless they sit closer than keys tell apart.
    static constexpr int LEAF_BODIES = 16;
    // Targets walked together: runs of sibling cells of at most this many bodies.
    static constexpr int GROUP_BODIES = 32;
    // Groups sharing the far part of their walks: runs of sibling cells of at most this many.
    static constexpr int BLOCK_BODIES = 256;
    // A cell of at most this many bodies that is far enough is summed body by body:
    // exact, and no dearer than its moments.
    static constexpr int DIRECT_BODIES = 2;

  private:
    using Doubles = std::vector<double>;

    // Empties the tree: no bodies, no cells.
    void Clear();
    // Splits the cells until each holds at most a leaf's worth of bodies or bodies at one
    // point; reorders order[] (and keys[]) where a cell's keys are taken again.
    void Subdivide(const TreeBodies& bodies);
    // Takes new keys for the places [first, first + count) within their own bounding
    // cube and sorts them; false when the bodies all sit at one point.
    bool Rekey(const TreeBodies& bodies, int first, int count);
    // Box, mass, centre of mass, moments and reach of cell c from its bodies or children.
    void ComputeCell(int c);
    // Packs the sibling cells [first, first + count) into runs of at most `limit` bodies, in
    // the tree's order: a cell of at most limit bodies (or a leaf) joins the run of the
    // siblings before it while they fit, a larger one is opened. Calls emit(cell, cells)
    // for each run.
    template <class Emit> void Pack(int first, int count, int limit, Emit emit);
    // The blocks and, within each, its groups.
    void FindGroups();

    int n = 0;             // bodies given
    int inTree = 0;        // bodies in the tree
    bool poisoned = false; // a position not finite: every result is NaN
    TreeSettings settings;
    double e2 = 0.0;                    // softening squared
    std::vector<int> order;             // place in the tree -> index in the list
    std::vector<TreeBodySource> bodies; // in the tree's order: su, G m
    Doubles bm, brad;                   // in the tree's order: mass, radius (km)
    std::vector<Cell> cells;            // the root first; a cell's children follow it, side by side
    std::vector<Box> boxes;             // of each cell
    std::vector<TreeCellSource> cellSources; // of each cell
    // Of each cell, for its parent's moments: its mass and second moments S about its
    // centre of mass (xx, xy, xz, yy, yz, zz), without G.
    std::vector<double> cellMass, cellSecond;
    std::vector<Group> groups; // every body in exactly one
    std::vector<Block> blocks; // every group in exactly one
    int depth = 0;
    // Scratch of the build.
    std::vector<uint64_t> keys, tmpKeys;
    std::vector<int> tmpIds;

    friend struct TreeWalker;
    friend struct TreeNeighbourSearch;
};

// Seam for tests and benchmarks, process-wide: the SIMD width of the tree's kernels (as
// TreeKernelsForWidth counts it; 0 = the widest this processor runs, the default). False,
// with nothing changed, for a width this build or processor cannot run. Every width gives
// the same bits.
bool SetTreeSimdWidth(int lanes);
int TreeSimdWidth();
