// Gauss-Radau's pass: steps planned to end on the pass's end, each a predictor-corrector
// iteration over seven substeps, its length judged from the acceleration polynomial it
// found, and the positions and velocities moved on with compensated sums.
#include "core/gauss_radau.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/gauss_radau_kernels.h"
#include "core/gauss_radau_spacing.h"
#include "core/simd_width.h"

namespace {

constexpr int S = GAUSS_RADAU_SUBSTEPS;
constexpr const GaussRadauTables& T = GAUSS_RADAU_TABLES;

// A step whose criterion asks for less than this share of it is taken again, shorter; and
// no step is more than 1 / SAFETY times the one before.
constexpr double SAFETY = 0.25;
// A round whose largest change of b[6] is below this share of the largest acceleration
// changes nothing the doubles could show: the iteration has converged.
constexpr double CONVERGED = 0x1p-53;

// y^(1/7) for a finite y > 0, from +, -, *, / alone (the same bits on every machine):
// Newton's method on x^7 = m 2^r, with y = m 2^(7q + r), m in [0.5, 1), 0 <= r < 7.
double SeventhRoot(double y) {
    int exponent = 0;
    const double m = std::frexp(y, &exponent);
    int q = exponent / 7, r = exponent % 7;
    if (r < 0) {
        r += 7;
        --q;
    }
    const double z = std::ldexp(m, r); // in [0.5, 64): its root in [0.9, 1.9)
    double x = 1.3;
    for (int i = 0; i < 8; ++i) {
        const double x3 = x * x * x;
        x = (6.0 * x + z / (x3 * x3)) / 7.0;
    }
    return std::ldexp(x, q);
}

// Of the pass's remaining time r (passes), the next step for a natural step of `natural`:
// r itself when it fits, else an equal share of r in as few steps as fit, so that no step
// is left much shorter than the others.
struct Plan {
    double dt;  // passes
    bool final; // the step ends the pass
};
Plan PlanStep(double r, double natural) {
    if (natural >= r)
        return {r, true};
    return {r / std::ceil(r / natural), false};
}

// True when state belongs to n bodies and holds values a pass can continue from: a state
// restored from elsewhere that does not is a fresh start.
bool Fits(const GaussRadauState& state, int n) {
    const size_t values = 3 * static_cast<size_t>(n);
    return state.n == n && state.step > 0.0 && state.step <= 1.0 && state.lastStep >= 0.0 &&
           state.lastStep <= 1.0 && state.b.size() == S * values && state.e.size() == S * values &&
           state.cx.size() == values && state.cv.size() == values;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameRows(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameBits);
}

} // namespace

bool GaussRadauEpsilonValid(double epsilon) {
    return epsilon > 0.0 && epsilon <= GAUSS_RADAU_EPSILON_MAX;
}

bool GaussRadau::SetEpsilon(double value) {
    if (!GaussRadauEpsilonValid(value))
        return false;
    if (value != epsilon)
        underway.active = false; // its steps were chosen for the other tolerance
    epsilon = value;
    scale = 0.0;
    return true;
}

void GaussRadau::Reserve(int bodies) {
    const size_t one = 3 * static_cast<size_t>(bodies > 0 ? bodies : 0), seven = S * one;
    for (std::vector<double>* row : {&x, &v, &cx, &cv, &a0, &absorbed, &startX, &startV})
        row->reserve(one);
    startState.Reserve(bodies);
    for (std::vector<double>* rows : {&b, &g, &e, &as, &xs, &vs})
        rows->reserve(seven);
}

void GaussRadau::Resize(int bodies) {
    n = bodies;
    values = 3 * bodies;
    const size_t one = static_cast<size_t>(values), seven = S * one;
    for (std::vector<double>* row : {&x, &v, &cx, &cv, &a0, &absorbed, &startX, &startV})
        row->resize(one);
    for (std::vector<double>* rows : {&b, &g, &e, &as, &xs, &vs})
        rows->resize(seven);
}

void GaussRadau::StartStep(const double* at, const double* moving, double* a) {
    forces[0]->StepStarts();
    if (forces[1])
        forces[1]->StepStarts();
    Evaluate(at, moving, a);
}

void GaussRadau::Evaluate(const double* at, const double* moving, double* a) {
    std::fill(a, a + values, 0.0);
    forces[0]->Add(at, velocities ? moving : nullptr, a);
    if (forces[1])
        forces[1]->Add(at, velocities ? moving : nullptr, a);
    ++evaluations;
}

GaussRadauRows GaussRadau::Rows() {
    GaussRadauRows rows;
    rows.count = static_cast<size_t>(values);
    rows.x = x.data();
    rows.v = v.data();
    rows.cx = cx.data();
    rows.cv = cv.data();
    rows.a0 = a0.data();
    rows.b = b.data();
    rows.g = g.data();
    rows.e = e.data();
    return rows;
}

void GaussRadau::Predict(double q) {
    double power[S];
    power[0] = q;
    for (int k = 1; k < S; ++k)
        power[k] = power[k - 1] * q;
    kernels->predict(Rows(), power);
}

void GaussRadau::Rescale(double q) {
    double power = 1.0;
    const size_t N = static_cast<size_t>(values);
    for (int k = 0; k < S; ++k) {
        power *= q;
        for (size_t i = 0; i < N; ++i) {
            b[k * N + i] *= power;
            e[k * N + i] *= power;
        }
    }
}

int GaussRadau::Iterate(double dt) {
    const GaussRadauRows rows = Rows();
    kernels->toNewton(rows);
    const size_t N = static_cast<size_t>(values);
    // A substep whose positions and velocities keep every bit from the last round has the
    // accelerations it had then (the forces are functions of them within a step): they are
    // taken again instead of evaluated. Every substep is evaluated in the first round.
    bool known[S] = {};
    double before = std::numeric_limits<double>::infinity();
    int round = 1;
    for (;; ++round) {
        double largestChange = 0.0, largestA = 0.0;
        for (int s = 1; s <= S; ++s) {
            double* at = xs.data() + (s - 1) * N;
            double* moving = vs.data() + (s - 1) * N;
            double* a = as.data() + (s - 1) * N;
            const bool moved = kernels->substep(rows, GAUSS_RADAU_SPACING[s], dt, at,
                                                velocities ? moving : nullptr);
            if (moved || !known[s - 1]) {
                Evaluate(at, moving, a);
                known[s - 1] = true;
            } else {
                ++reused;
            }
            kernels->absorb[s - 1](rows, a, absorbed.data());
            if (s == S)
                for (size_t i = 0; i < N; ++i) {
                    largestChange = std::max(largestChange, std::fabs(absorbed[i]));
                    largestA = std::max(largestA, std::fabs(a[i]));
                }
        }
        // The change of b[6] (its coefficient in the last row is 1) over the largest
        // acceleration; stop when it is below the doubles' precision, at the cap, or when it
        // has stopped shrinking: the rounding of the accelerations then makes it, not the
        // iteration. The second round may change more than the first after a poor
        // prediction (none at a fresh start, or forces that depend on the velocities), so
        // that test waits for the third.
        const double change = largestChange == 0.0 ? 0.0 : largestChange / largestA;
        if (!(change > CONVERGED) || round == GAUSS_RADAU_ROUNDS || (round > 2 && change >= before))
            break;
        before = change;
    }
    return round;
}

GaussRadau::Verdict GaussRadau::Judge(double dt) const {
    // Every body's time scale at the end of the step from its acceleration a, jerk j and
    // snap s there:  tau^2 = 2 |a|^2 / (|j|^2 + |a| |s|), and the same one order up from j,
    // s and the crackle c: tau^2 = 2 |j|^2 / (|s|^2 + |j| |c|). Each estimate goes to 0
    // where its own leading derivative does, the first where a body's acceleration passes
    // through zero (the middle body of three in a line), where the steps would shrink
    // without end: the body's time scale is the first, but never below half the second.
    // With dt factored out of the polynomial's derivatives at h = 1, j dt = sum (k+1) b[k],
    // s dt^2 = sum (k+1) k b[k], c dt^3 = sum (k+1) k (k-1) b[k].
    const size_t N = static_cast<size_t>(values);
    const double infinity = std::numeric_limits<double>::infinity();
    double least = infinity; // tau^2 / dt^2
    int body = -1;
    for (int i = 0; i < n; ++i) {
        double y2 = 0.0, y3 = 0.0, y4 = 0.0, y5 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const size_t at = static_cast<size_t>(c * n + i);
            double sum = 0.0, jerk = 0.0, snap = 0.0, crackle = 0.0;
            for (int k = S - 1; k >= 0; --k) {
                const double bk = b[k * N + at];
                sum += bk;
                jerk += (k + 1) * bk;
                snap += (k + 1) * k * bk;
                crackle += (k + 1) * k * (k - 1) * bk;
            }
            const double end = a0[at] + sum;
            y2 += end * end;
            y3 += jerk * jerk;
            y4 += snap * snap;
            y5 += crackle * crackle;
        }
        if (!std::isfinite(y2 + y3 + y4 + y5))
            return {std::numeric_limits<double>::quiet_NaN(), i};
        const double below = y3 + std::sqrt(y2 * y4);
        const double belowUp = y4 + std::sqrt(y3 * y5);
        const double ratio = std::max(below > 0.0 ? 2.0 * y2 / below : infinity,
                                      belowUp > 0.0 ? 0.5 * y3 / belowUp : infinity);
        if (ratio < least) {
            least = ratio;
            body = i;
        }
    }
    if (body < 0)
        return {infinity, -1}; // nothing accelerates
    return {dt * std::sqrt(least) * scale, body};
}

void GaussRadau::Finish(double dt) {
    kernels->finish(Rows(), dt);
}

int GaussRadau::Nearest(int body) const {
    if (body < 0)
        return -1;
    int nearest = -1;
    double least = std::numeric_limits<double>::infinity();
    for (int j = 0; j < n; ++j) {
        if (j == body)
            continue;
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = x[c * n + j] - x[c * n + body];
            d2 += d * d;
        }
        if (d2 < least || nearest < 0) {
            least = d2;
            nearest = j;
        }
    }
    return nearest;
}

bool GaussRadau::Resumes(const GaussRadauState& state, const GaussRadauBodies& bodies) const {
    if (!underway.active || underway.n != bodies.n)
        return false;
    const size_t one = static_cast<size_t>(values);
    return std::equal(bodies.x, bodies.x + one, startX.begin(), SameBits) &&
           std::equal(bodies.v, bodies.v + one, startV.begin(), SameBits) &&
           SameBits(state.step, startState.step) && SameBits(state.lastStep, startState.lastStep) &&
           state.n == startState.n && SameRows(state.b, startState.b) &&
           SameRows(state.e, startState.e) && SameRows(state.cx, startState.cx) &&
           SameRows(state.cv, startState.cv);
}

GaussRadauOutcome GaussRadau::Pass(GaussRadauState& state, const GaussRadauBodies& bodies,
                                   GaussRadauForce& gravity, GaussRadauForce* extra,
                                   std::chrono::steady_clock::time_point deadline) {
    if (bodies.n <= 0) {
        underway.active = false;
        return GaussRadauOutcome{};
    }
    forces[0] = &gravity;
    forces[1] = extra;
    velocities = gravity.UsesVelocities() || (extra && extra->UsesVelocities());
    kernels = &GaussRadauKernelsOf(FastPassWidth());
    Run& run = underway;
    if (Resumes(state, bodies)) {
        // The pass that stopped at its deadline goes on from the step where it stopped.
        run.active = false;
    } else {
        run = Run{};
        run.n = bodies.n;
        Resize(bodies.n);
        if (scale == 0.0)
            scale = SeventhRoot(5040.0 * std::max(epsilon, GAUSS_RADAU_EPSILON_FLOOR));
        evaluations = 0;
        reused = 0;
        std::copy(bodies.x, bodies.x + values, x.begin());
        std::copy(bodies.v, bodies.v + values, v.begin());
        // A state of another number of bodies is a fresh start (and is replaced only when
        // the pass succeeds).
        const bool kept = Fits(state, bodies.n);
        if (kept) {
            cx = state.cx;
            cv = state.cv;
            b = state.b;
            e = state.e;
        } else {
            for (std::vector<double>* row : {&cx, &cv, &b, &e})
                std::fill(row->begin(), row->end(), 0.0);
        }
        run.natural = kept ? state.step : 1.0;
        run.last = kept ? state.lastStep : 0.0;
        // A fresh start knows no time scale: its first step is a trial, taken only when its
        // own criterion asks for at least as much.
        run.trial = run.last == 0.0;
    }
    GaussRadauOutcome& out = run.out;
    double& natural = run.natural;
    double& last = run.last;
    const bool limited = deadline != std::chrono::steady_clock::time_point::max();

    StartStep(x.data(), v.data(), a0.data());
    for (;;) {
        const double r = 1.0 - run.t;
        Plan plan = PlanStep(r, natural);
        bool predicted = last > 0.0;
        if (predicted)
            Predict(plan.dt / last);
        double next = 0.0;
        for (;;) {
            out.rounds += Iterate(plan.dt);
            const Verdict verdict = Judge(plan.dt);
            bool again;
            bool unusable = std::isnan(verdict.next);
            if (unusable) {
                // Values out of range: a much shorter step from nothing predicted.
                next = plan.dt * SAFETY * SAFETY;
                again = true;
            } else {
                next = std::min({verdict.next, std::max(plan.dt, natural) / SAFETY, 1.0});
                again = run.trial ? next < plan.dt : next < SAFETY * plan.dt;
                if (run.trial && again)
                    next *= 0.9; // its estimate again, with room for rounding
            }
            if (next < GAUSS_RADAU_SHORTEST_STEP) {
                GaussRadauOutcome failed;
                failed.ok = false;
                failed.steps = out.steps;
                failed.rejected = out.rejected + 1;
                failed.rounds = out.rounds;
                failed.evaluations = evaluations;
                failed.reused = reused;
                failed.step = next;
                failed.body = verdict.body;
                failed.other = Nearest(verdict.body);
                failed.notFinite = unusable;
                return failed;
            }
            if (!again)
                break;
            ++out.rejected;
            natural = next;
            const Plan shorter = PlanStep(r, natural);
            if (unusable) {
                std::fill(b.begin(), b.end(), 0.0);
                std::fill(e.begin(), e.end(), 0.0);
                predicted = false;
            } else {
                Rescale(shorter.dt / plan.dt);
            }
            plan = shorter;
        }
        if (!predicted)
            e = b; // nothing was predicted, so the next prediction has no error to correct
        Finish(plan.dt);
        ++out.steps;
        run.trial = false;
        natural = next;
        last = plan.dt;
        if (plan.final)
            break;
        run.t += plan.dt;
        if (limited && std::chrono::steady_clock::now() >= deadline) {
            // Between two steps: everything the next step starts from is kept, with what
            // the pass began from, so that the same pass asked again continues here.
            run.active = true;
            std::copy(bodies.x, bodies.x + values, startX.begin());
            std::copy(bodies.v, bodies.v + values, startV.begin());
            startState = state;
            GaussRadauOutcome stopped = out;
            stopped.unfinished = true;
            stopped.evaluations = evaluations;
            stopped.reused = reused;
            return stopped;
        }
        StartStep(x.data(), v.data(), a0.data());
    }

    std::copy(x.begin(), x.begin() + values, bodies.x);
    std::copy(v.begin(), v.begin() + values, bodies.v);
    state.n = bodies.n;
    state.cx.swap(cx);
    state.cv.swap(cv);
    state.b.swap(b);
    state.e.swap(e);
    state.step = natural;
    state.lastStep = last;
    out.evaluations = evaluations;
    out.reused = reused;
    return out;
}
