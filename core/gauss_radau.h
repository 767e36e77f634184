// Gauss-Radau: an adaptive integrator of order 15 that advances a whole system by one pass
// in steps of its own choosing, each ending where the pass ends, with an accuracy near the
// precision of the doubles. docs/integrators.md gives its equations and its step control.
#pragma once

#include <chrono>
#include <vector>

#include "core/gauss_radau_force.h"
#include "core/gauss_radau_kernels.h"
#include "core/gauss_radau_state.h"

// The step tolerance: the bounds a setting may take and the value a system starts with.
inline constexpr double GAUSS_RADAU_EPSILON = 1e-9;
inline constexpr double GAUSS_RADAU_EPSILON_MAX = 1e-2;
// The tightest tolerance the step control works to: the doubles' own rounding. A tighter one
// would only shorten the steps without end (up to millions a pass) for no better result.
inline constexpr double GAUSS_RADAU_EPSILON_FLOOR = 1e-16;
// Passes: a step the control would make shorter than this fails the pass.
inline constexpr double GAUSS_RADAU_SHORTEST_STEP = 1e-12;
// Rounds of the predictor-corrector iteration a step takes at most.
inline constexpr int GAUSS_RADAU_ROUNDS = 12;

// True for a tolerance in (0, GAUSS_RADAU_EPSILON_MAX]: not NaN, not 0 or below.
bool GaussRadauEpsilonValid(double epsilon);

// The bodies of one pass: arrays of 3n values, coordinate-major (x[c * n + i]).
struct GaussRadauBodies {
    int n = 0;
    double* x = nullptr; // su
    double* v = nullptr; // su per pass
};

struct GaussRadauOutcome {
    bool ok = true;
    int steps = 0;       // steps taken
    int rejected = 0;    // steps tried and taken again shorter
    int rounds = 0;      // rounds of the iteration, over all steps tried
    int evaluations = 0; // of the forces
    int reused = 0;      // substeps whose accelerations of the round before were taken again
    // When the pass failed (ok false): the step the control asked for (passes), the body
    // with the shortest time scale and the body nearest to it (indices; -1: none).
    double step = 0.0;
    int body = -1;
    int other = -1;
    // The step shrank because body's values were not finite, not for its time scale.
    bool notFinite = false;
    // The pass stopped at its deadline between two of its steps (ok stays true): the bodies
    // and state are as they were, and the counts are those of the steps taken so far.
    bool unfinished = false;
};

class GaussRadau {
  public:
    // Sets the step tolerance; false, with the tolerance unchanged, for one that is not
    // valid (GaussRadauEpsilonValid).
    bool SetEpsilon(double epsilon);
    double Epsilon() const { return epsilon; }
    // Room for passes of up to `bodies` bodies, so that such a pass allocates nothing (and
    // throws nothing); throws std::bad_alloc without the memory.
    void Reserve(int bodies);

    // Advances the bodies by one pass under gravity and, when given, extra (added after
    // gravity). state carries the run from pass to pass; one with another number of bodies
    // starts afresh. On failure (a step shorter than GAUSS_RADAU_SHORTEST_STEP) the bodies
    // and state are as they were.
    //
    // A pass that finds the steady clock past `deadline` after one of its steps, with steps
    // still to take, stops there (unfinished), the bodies and state as they were. The next
    // pass handed the same bodies and state (bit for bit, n equal) goes on from that step
    // and ends as the pass would have ended without the stop; any other is a pass of its own.
    // The caller keeps the forces as they were (Forget when they change).
    GaussRadauOutcome Pass(GaussRadauState& state, const GaussRadauBodies& bodies,
                           GaussRadauForce& gravity, GaussRadauForce* extra = nullptr,
                           std::chrono::steady_clock::time_point deadline =
                               std::chrono::steady_clock::time_point::max());
    // True while an unfinished pass waits to go on.
    bool Unfinished() const { return underway.active; }
    // The unfinished pass is dropped: the next pass starts where its bodies are.
    void Forget() { underway.active = false; }

  private:
    // What the control decides after the rounds of one step.
    struct Verdict {
        double next;   // passes: the step the criterion asks for, unlimited; NaN when unusable
        int body = -1; // with the shortest time scale, or the first whose values are not finite
    };
    // What a pass carries from one step to the next, kept when it stops at its deadline.
    struct Run {
        bool active = false;  // an unfinished pass waits in the working copies
        int n = 0;            // its bodies
        double t = 0.0;       // passes done of it
        double natural = 1.0; // passes: the step the control asks for next
        double last = 0.0;    // passes: the last step taken, which b and e describe; 0: none
        bool trial = true;    // the next step is the trial of a fresh start
        GaussRadauOutcome out;
    };
    // True when bodies and state are those the unfinished pass began from.
    bool Resumes(const GaussRadauState& state, const GaussRadauBodies& bodies) const;
    void Resize(int n);
    void Evaluate(const double* x, const double* v, double* a);
    // The evaluation at the start of a step, the forces told first.
    void StartStep(const double* x, const double* v, double* a);
    // The rows of the step under way, for the kernels.
    GaussRadauRows Rows();
    // b and e become the prediction for a step of dt from the last one (lastStep).
    void Predict(double q);
    // b and e describe the same polynomial over a step q times as long.
    void Rescale(double q);
    // The rounds of one step of dt; returns the rounds taken.
    int Iterate(double dt);
    Verdict Judge(double dt) const;
    // Positions and velocities at the end of the step, with their compensations.
    void Finish(double dt);
    int Nearest(int body) const;

    double epsilon = GAUSS_RADAU_EPSILON;
    double scale = 0.0; // (7! epsilon)^(1/7), the step over the time scale; 0: to compute

    GaussRadauForce* forces[2] = {};
    bool velocities = false; // some force reads them
    int n = 0;
    int values = 0;      // 3n
    int evaluations = 0; // of the forces, in the pass under way
    int reused = 0;      // substeps not evaluated again, in the pass under way
    const GaussRadauKernels* kernels = nullptr; // of the fast passes' SIMD width
    // The pass's working copies: positions and velocities at the start of the step under
    // way, their compensations, and the coefficients b, g, e (7 rows of 3n).
    std::vector<double> x, v, cx, cv, b, g, e;
    // Accelerations at the start of the step; at each substep (7 rows of 3n) the
    // accelerations, positions and velocities of the last round; the changes of g that the
    // last substep's accelerations made.
    std::vector<double> a0, as, xs, vs, absorbed;
    Run underway;
    // What the unfinished pass began from: the bodies' positions and velocities, the state.
    std::vector<double> startX, startV;
    GaussRadauState startState;
};
