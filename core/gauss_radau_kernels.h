// The arithmetic of a Gauss-Radau step over all the coordinates of a pass at once: the states
// at the substeps, the new accelerations taken into the polynomial, the prediction of the next
// step and the end of the step. Each value is found alone, by the same operations in the same
// order at every SIMD width, so the kernels of every width give the same bits; only the
// number of values computed together differs.
#pragma once

#include <cstddef>

// The rows a step works on, `count` values each (3n, coordinate-major as GaussRadauBodies).
struct GaussRadauRows {
    size_t count = 0;
    double* x = nullptr;        // positions at the step's start, su
    double* v = nullptr;        // velocities there, su per pass
    double* cx = nullptr;       // what the positions lack (their compensations), su
    double* cv = nullptr;       // what the velocities lack, su per pass
    const double* a0 = nullptr; // accelerations at the start, su per pass^2
    double* b = nullptr;        // 7 rows: the acceleration polynomial's coefficients
    double* g = nullptr;        // 7 rows: the same in divided differences
    double* e = nullptr;        // 7 rows: the prediction the step started from
};

struct GaussRadauKernels {
    // g from b (toNewton of core/gauss_radau_spacing.h).
    void (*toNewton)(const GaussRadauRows& rows);
    // The positions at fraction h of a step of dt into xs and, with vs, the velocities into
    // vs. True when some value's bits differ from those xs and vs held.
    bool (*substep)(const GaussRadauRows& rows, double h, double dt, double* xs, double* vs);
    // absorb[s - 1], with the accelerations `as` at substep s: g[s - 1] found again from the
    // divided differences and b[0 .. s-1] moved by its change, which goes into `change`.
    void (*absorb[7])(const GaussRadauRows& rows, const double* as, double* change);
    // b and e become the prediction of a step q times as long as the last one (q^1 ... q^7
    // in `powers`) from the last one's b and the prediction e it started from.
    void (*predict)(const GaussRadauRows& rows, const double* powers);
    // x, v and their compensations moved to the end of a step of dt, by Kahan's sums.
    void (*finish)(const GaussRadauRows& rows, double dt);
};

// The kernels of a SIMD width (1, 2, 4 or 8 lanes); those of the baseline for a width the
// processor does not run (ProcessorRunsLanes, core/simd_width.h).
const GaussRadauKernels& GaussRadauKernelsOf(int lanes);
