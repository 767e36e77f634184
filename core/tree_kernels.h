// The sums of the gravity tree for one group of targets over its interaction lists, written
// once and compiled for each SIMD width (core/tree_kernels.cpp). Every target adds its terms
// in the lists' order with separately rounded operations, so the widths agree bit for bit.
#pragma once

// Partial sums of the exact reference sum, whatever the width: its bits do not depend on it.
inline constexpr int TREE_EXACT_PARTS = 8;

// A cell taken whole: its centre of mass (su), G M, G times its traceless quadrupole
// Q = sum m (3 x x^T - |x|^2 I) about the centre (the six entries of the symmetric matrix)
// and G eps^2 tr S, the trace term of the softened expansion (S = sum m x x^T).
struct TreeCellSource {
    double x, y, z, gm;
    double qxx, qxy, qxz, qyy, qyz, qzz;
    double et;
    double unused; // to a whole number of cache lines per pair of cells
};

// A body as a source: position (su) and G m.
struct TreeBodySource {
    double x, y, z, mg;
};

// Bodies at consecutive places of the tree.
struct TreeRange {
    int first;
    int count;
};

// The interaction lists of one group, in the order of the walk.
struct TreeSources {
    const TreeCellSource* cellSources; // every cell of the tree
    const int* cells;                  // the cells taken whole
    int cellCount;
    const TreeBodySource* bodies; // every body, in the tree's order
    const double* radii;          // km, of every body
    const TreeRange* far;         // bodies too far from every target for the overlap rule
    int farCount;
    const TreeRange* near; // bodies near the group, the targets' own among them
    int nearCount;
};

// The targets: count bodies from the tree's place `first` on, with the settings of the
// evaluation.
struct TreeTargets {
    int first;
    int count;
    double e2;  // softening squared, su^2
    double cnv; // km per distance unit
};

// Writes the acceleration (su per time unit^2) of every target into ax[0, count) ...:
// for a cell at d = com - p, D^2 = |d|^2 + eps^2,
//   G M d / D^3 - (G Q d) / D^5 + 5/2 (d.(G Q) d - G eps^2 tr S) d / D^7,
// or 0 when |d|^2 overflows;
// for a body, (G m) / (D D D) d, except that a near body exerts nothing when it is the
// target, coincides with it or overlaps it (radii's sum above cnv |d|), as the exact pass.
using TreeAccelerateFn = void (*)(const TreeSources& s, const TreeTargets& t, double* ax,
                                  double* ay, double* az);
// Writes the potential (energy per unit mass) of every target into phi[0, count): for a
// cell -(G M / D + (d.(G Q) d - G eps^2 tr S) / (2 D^5)); for a body -(G m) / D with D taken
// at no less than the touching distance (radii's sum / cnv), nothing for the target itself
// or for a coincident body that never touches (D = 0).
using TreePotentialFn = void (*)(const TreeSources& s, const TreeTargets& t, double* phi);
// The exact acceleration of one target at (px, py, pz) with radius pr (km) from the n
// sources (positions su, G m, radii km), leaving out the source `self`, with the pair of the
// kernels above; source j adds to partial sum j % TREE_EXACT_PARTS, and the partial sums
// are added in order. Writes the sum into a[0, 3). The reference of the tree's error.
using TreeExactFn = void (*)(const double* x, const double* y, const double* z, const double* mg,
                             const double* rad, int n, int self, double px, double py, double pz,
                             double pr, double e2, double cnv, double* a);

struct TreeKernels {
    TreeAccelerateFn accelerate = nullptr;
    TreePotentialFn potential = nullptr;
    TreeExactFn exact = nullptr;
};

// The kernels compiled for vectors of that many doubles (2: the baseline instruction set, on
// x86-64 SSE2; 4: AVX2; 8: AVX-512) if this build and processor run them, else nulls. Every
// width gives the same bits.
TreeKernels TreeKernelsForWidth(int lanes);
// The kernels of the widest width this processor runs.
TreeKernels BestTreeKernels();
// The kernels the tree and the exact reference sum use: the widest, or those of the width
// SetTreeSimdWidth (core/gravity_tree.h) chose.
const TreeKernels& TreeKernelsInUse();
