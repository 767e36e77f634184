// Gauss-Radau's pass: steps planned to end on the pass's end, each a predictor-corrector
// iteration over seven substeps, its length judged from the acceleration polynomial it
// found, and the positions and velocities moved on with compensated sums.
#include "core/gauss_radau.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/gauss_radau_spacing.h"

namespace {

constexpr int S = GAUSS_RADAU_SUBSTEPS;
constexpr const GaussRadauTables& T = GAUSS_RADAU_TABLES;

// A step whose criterion asks for less than this share of it is taken again, shorter; and
// no step is more than 1 / SAFETY times the one before.
constexpr double SAFETY = 0.25;
// A round whose largest change of b[6] is below this share of the largest acceleration
// changes nothing the doubles could show: the iteration has converged.
constexpr double CONVERGED = 0x1p-53;

// 1 / ((k + 2)(k + 3)) and 1 / (k + 2): the weights of b[k] in the position and velocity
// polynomials, the twice and once integrated acceleration.
constexpr double POSITION_WEIGHT[S] = {1.0 / 6,  1.0 / 12, 1.0 / 20, 1.0 / 30,
                                       1.0 / 42, 1.0 / 56, 1.0 / 72};
constexpr double VELOCITY_WEIGHT[S] = {1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 5,
                                       1.0 / 6, 1.0 / 7, 1.0 / 8};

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

} // namespace

bool GaussRadauEpsilonValid(double epsilon) {
    return epsilon > 0.0 && epsilon <= GAUSS_RADAU_EPSILON_MAX;
}

bool GaussRadau::SetEpsilon(double value) {
    if (!GaussRadauEpsilonValid(value))
        return false;
    epsilon = value;
    scale = 0.0;
    return true;
}

void GaussRadau::Reserve(int bodies) {
    const size_t one = 3 * static_cast<size_t>(bodies > 0 ? bodies : 0), seven = S * one;
    for (std::vector<double>* row : {&x, &v, &cx, &cv, &a0, &as, &xs, &vs})
        row->reserve(one);
    for (std::vector<double>* rows : {&b, &g, &e})
        rows->reserve(seven);
}

void GaussRadau::Resize(int bodies) {
    n = bodies;
    values = 3 * bodies;
    const size_t one = static_cast<size_t>(values), seven = S * one;
    for (std::vector<double>* row : {&x, &v, &cx, &cv, &a0, &as, &xs, &vs})
        row->resize(one);
    for (std::vector<double>* rows : {&b, &g, &e})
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

void GaussRadau::Predict(double q) {
    double power[S];
    power[0] = q;
    for (int k = 1; k < S; ++k)
        power[k] = power[k - 1] * q;
    const size_t N = static_cast<size_t>(values);
    for (size_t i = 0; i < N; ++i) {
        double old[S];
        for (int k = 0; k < S; ++k)
            old[k] = b[k * N + i];
        for (int m = 0; m < S; ++m) {
            // The last step's polynomial, a(1 + q h') in the next step's h': the
            // coefficient of h'^(m+1), from the smallest terms up.
            double sum = 0.0;
            for (int k = S - 1; k >= m; --k)
                sum += T.binomial[k + 1][m + 1] * old[k];
            const double extrapolated = power[m] * sum;
            // Plus the error the same extrapolation made into the last step, in the next
            // step's h'.
            b[m * N + i] = extrapolated + power[m] * (old[m] - e[m * N + i]);
            e[m * N + i] = extrapolated;
        }
    }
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
    const size_t N = static_cast<size_t>(values);
    for (int k = 0; k < S; ++k)
        for (size_t i = 0; i < N; ++i) {
            double sum = 0.0;
            for (int j = S - 1; j >= k; --j)
                sum += T.toNewton[k][j] * b[j * N + i];
            g[k * N + i] = sum;
        }
    double before = std::numeric_limits<double>::infinity();
    int round = 1;
    for (;; ++round) {
        double largestChange = 0.0, largestA = 0.0;
        for (int s = 1; s <= S; ++s) {
            const double h = GAUSS_RADAU_SPACING[s];
            const double th = dt * h;
            for (size_t i = 0; i < N; ++i) {
                // x(h) = x0 + th v0 + th^2 (a0 / 2 + sum b[k] h^(k+1) / ((k+2)(k+3))), less
                // what the position lacks; v(h) = v0 + th (a0 + sum b[k] h^(k+1) / (k+2)).
                double p = b[(S - 1) * N + i] * POSITION_WEIGHT[S - 1];
                for (int k = S - 2; k >= 0; --k)
                    p = p * h + b[k * N + i] * POSITION_WEIGHT[k];
                p = a0[i] * 0.5 + p * h;
                xs[i] = x[i] + ((th * v[i] + (th * th) * p) - cx[i]);
                if (velocities) {
                    double w = b[(S - 1) * N + i] * VELOCITY_WEIGHT[S - 1];
                    for (int k = S - 2; k >= 0; --k)
                        w = w * h + b[k * N + i] * VELOCITY_WEIGHT[k];
                    w = a0[i] + w * h;
                    vs[i] = v[i] + (th * w - cv[i]);
                }
            }
            Evaluate(xs.data(), vs.data(), as.data());
            const double* gap = T.gap[s];
            const double* toPower = T.toPower[s - 1];
            for (size_t i = 0; i < N; ++i) {
                // The divided difference of substep s, from the accelerations at h_0 ... h_s.
                double gs = (as[i] - a0[i]) * gap[0];
                for (int m = 1; m < s; ++m)
                    gs = (gs - g[(m - 1) * N + i]) * gap[m];
                double& kept = g[(s - 1) * N + i];
                const double change = gs - kept;
                kept = gs;
                for (int j = 0; j < s; ++j)
                    b[j * N + i] += toPower[j] * change;
                if (s == S) {
                    largestChange = std::max(largestChange, std::fabs(change));
                    largestA = std::max(largestA, std::fabs(as[i]));
                }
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
    const size_t N = static_cast<size_t>(values);
    const double dt2 = dt * dt;
    for (size_t i = 0; i < N; ++i) {
        double p = b[(S - 1) * N + i] * POSITION_WEIGHT[S - 1];
        double w = b[(S - 1) * N + i] * VELOCITY_WEIGHT[S - 1];
        for (int k = S - 2; k >= 0; --k) {
            p += b[k * N + i] * POSITION_WEIGHT[k];
            w += b[k * N + i] * VELOCITY_WEIGHT[k];
        }
        const double dx = dt * v[i] + dt2 * (a0[i] * 0.5 + p);
        const double dv = dt * (a0[i] + w);
        // Kahan's sums: c keeps what the last addition rounded away, with its sign
        // reversed, and the next increment makes up for it.
        const double yx = dx - cx[i], tx = x[i] + yx;
        cx[i] = (tx - x[i]) - yx;
        x[i] = tx;
        const double yv = dv - cv[i], tv = v[i] + yv;
        cv[i] = (tv - v[i]) - yv;
        v[i] = tv;
    }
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

GaussRadauOutcome GaussRadau::Pass(GaussRadauState& state, const GaussRadauBodies& bodies,
                                   GaussRadauForce& gravity, GaussRadauForce* extra) {
    GaussRadauOutcome out;
    if (bodies.n <= 0)
        return out;
    Resize(bodies.n);
    if (scale == 0.0)
        scale = SeventhRoot(5040.0 * std::max(epsilon, GAUSS_RADAU_EPSILON_FLOOR));
    forces[0] = &gravity;
    forces[1] = extra;
    velocities = gravity.UsesVelocities() || (extra && extra->UsesVelocities());
    evaluations = 0;

    std::copy(bodies.x, bodies.x + values, x.begin());
    std::copy(bodies.v, bodies.v + values, v.begin());
    // A state of another number of bodies is a fresh start (and is replaced only when the
    // pass succeeds).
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
    double natural = kept ? state.step : 1.0;  // passes
    double last = kept ? state.lastStep : 0.0; // passes
    // A fresh start knows no time scale: its first step is a trial, taken only when its own
    // criterion asks for at least as much.
    bool trial = last == 0.0;

    StartStep(x.data(), v.data(), a0.data());
    double t = 0.0; // passes since the start of the pass
    for (;;) {
        const double r = 1.0 - t;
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
                again = trial ? next < plan.dt : next < SAFETY * plan.dt;
                if (trial && again)
                    next *= 0.9; // its estimate again, with room for rounding
            }
            if (next < GAUSS_RADAU_SHORTEST_STEP) {
                GaussRadauOutcome failed;
                failed.ok = false;
                failed.steps = out.steps;
                failed.rejected = out.rejected + 1;
                failed.rounds = out.rounds;
                failed.evaluations = evaluations;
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
        trial = false;
        natural = next;
        last = plan.dt;
        if (plan.final)
            break;
        t += plan.dt;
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
    return out;
}
