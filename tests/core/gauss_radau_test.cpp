// Gauss-Radau: its spacings, its accuracy on Kepler orbits against the exact solution, its
// step control and the pass boundary, the energy's random walk, close encounters, an exact
// resume from a saved state, the pass length, the failure of a pass whose step would vanish,
// velocity-dependent forces and the tolerance refused at the edge.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "build/j2000.h"
#include "build/kepler.h"
#include "core/gauss_radau.h"
#include "core/gauss_radau_spacing.h"
#include "core/simd_width.h"
#include "core/staged_pass.h"
#include "core/system_state.h"
#include "core/system_totals.h"
#include "core_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// A system as the pass takes it: coordinate-major arrays.
struct Arrays {
    int n = 0;
    std::vector<double> x, v, mass, radius;
    double g = 1.0;
    double cnv = 1.0;
    GaussRadauBodies Bodies() { return {n, x.data(), v.data()}; }
};

double Energy(const Arrays& s) {
    double kinetic = 0.0, potential = 0.0;
    const int n = s.n;
    for (int i = 0; i < n; ++i) {
        double v2 = 0.0;
        for (int c = 0; c < 3; ++c)
            v2 += s.v[c * n + i] * s.v[c * n + i];
        kinetic += 0.5 * s.mass[i] * v2;
        for (int j = i + 1; j < n; ++j) {
            double d2 = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double d = s.x[c * n + j] - s.x[c * n + i];
                d2 += d * d;
            }
            potential -= s.g * s.mass[i] * s.mass[j] / std::sqrt(d2);
        }
    }
    return kinetic + potential;
}

// Two bodies about their centre of mass at rest at the origin: the second, of mass `light`
// (the first's is 1), at mean anomaly `start` (degrees) of an orbit of semi-major axis 1
// and eccentricity e, with G (1 + light) = 1 / passesPerUnit^2: a period of 2 pi
// passesPerUnit passes.
Arrays Kepler(double e, double passesPerUnit, double start, double light = 1e-12) {
    Arrays s;
    s.n = 2;
    s.mass = {1.0, light};
    s.radius = {0.0, 0.0};
    const double mu = 1.0 / (passesPerUnit * passesPerUnit);
    s.g = mu / (1.0 + light);
    const OrbitState o = StateFromElements(OrbitalElements{1.0, e, 0.0, 0.0, 0.0, start}, mu);
    const double rel[6] = {o.x, o.y, o.z, o.vx, o.vy, o.vz};
    const double share = light / (1.0 + light);
    s.x.resize(6);
    s.v.resize(6);
    for (int c = 0; c < 3; ++c) {
        s.x[c * 2] = -share * rel[c];
        s.x[c * 2 + 1] = (1.0 - share) * rel[c];
        s.v[c * 2] = -share * rel[3 + c];
        s.v[c * 2 + 1] = (1.0 - share) * rel[3 + c];
    }
    return s;
}

// Where the exact orbit of Kepler(e, passesPerUnit, start) puts the second body relative
// to the first after `passes` passes.
OrbitState KeplerAfter(double e, double passesPerUnit, double start, double passes) {
    const double mu = 1.0 / (passesPerUnit * passesPerUnit);
    const double turned = std::fmod(start + std::sqrt(mu) * passes * 180.0 / PI, 360.0);
    return StateFromElements(OrbitalElements{1.0, e, 0.0, 0.0, 0.0, turned}, mu);
}

double Separation(const Arrays& s, const OrbitState& exact) {
    const double want[3] = {exact.x, exact.y, exact.z};
    double d2 = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double d = (s.x[c * 2 + 1] - s.x[c * 2]) - want[c];
        d2 += d * d;
    }
    return std::sqrt(d2);
}

// The Solar System at J2000 in planetary units, with `days` days a pass: G times days^2,
// velocities times days, the same motion.
Arrays J2000(double days) {
    ApplyStartupPlanetaryUnits();
    const int ids = StarCount; // the build numbers its bodies; nothing else may see that
    MassList list;
    AddJ2000System(list);
    StarCount = ids;
    Arrays s;
    for (const Mass* b = list.head; b; b = b->next)
        ++s.n;
    const int n = s.n;
    s.x.resize(3 * n);
    s.v.resize(3 * n);
    int i = 0;
    for (const Mass* b = list.head; b; b = b->next, ++i) {
        const double p[3] = {b->pos.fx, b->pos.fy, b->pos.fz};
        const double u[3] = {b->vel.fx, b->vel.fy, b->vel.fz};
        for (int c = 0; c < 3; ++c) {
            s.x[c * n + i] = p[c];
            s.v[c * n + i] = u[c] * days;
        }
        s.mass.push_back(b->mass);
        s.radius.push_back(b->radius);
    }
    s.g = G * days * days;
    s.cnv = cnv;
    return s;
}

// One integration: the system, its pair, the integrator and its state.
struct Integration {
    explicit Integration(Arrays start, double epsilon = GAUSS_RADAU_EPSILON) : s(std::move(start)) {
        pair.Set(s.n, s.mass.data(), s.radius.data(), s.g, s.cnv);
        EXPECT_TRUE(integrator.SetEpsilon(epsilon));
    }
    GaussRadauOutcome Pass() { return integrator.Pass(state, s.Bodies(), pair); }
    // Runs passes; false at the first that fails.
    bool Passes(int passes) {
        for (int k = 0; k < passes; ++k)
            if (!Pass().ok)
                return false;
        return true;
    }
    Arrays s;
    GaussRadauPairForce pair;
    GaussRadau integrator;
    GaussRadauState state;
};

// Largest |E - E0| / |E0| after each of `passes` passes.
double LargestEnergyError(Integration& run, int passes) {
    const double e0 = Energy(run.s);
    double largest = 0.0;
    for (int k = 0; k < passes; ++k) {
        EXPECT_TRUE(run.Pass().ok);
        largest = std::fmax(largest, std::fabs((Energy(run.s) - e0) / e0));
    }
    return largest;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!::SameBits(a[i], b[i]))
            return false;
    return true;
}

bool SameState(const GaussRadauState& a, const GaussRadauState& b) {
    return a.n == b.n && ::SameBits(a.step, b.step) && ::SameBits(a.lastStep, b.lastStep) &&
           SameBits(a.b, b.b) && SameBits(a.e, b.e) && SameBits(a.cx, b.cx) && SameBits(a.cv, b.cv);
}

using GaussRadauTest = CoreTest;

// The seven fractions are the roots of P7 + P8 at 2h - 1, and the two tables that turn
// one form of the acceleration polynomial into the other are each other's inverse.
TEST(GaussRadauSpacing, RadauPointsAndTablesThatInvertEachOther) {
    for (int s = 1; s <= GAUSS_RADAU_SUBSTEPS; ++s) {
        const double x = 2.0 * GAUSS_RADAU_SPACING[s] - 1.0;
        double p0 = 1.0, p1 = x; // Legendre's recurrence up to P8
        double p7 = 0.0;
        for (int k = 1; k < 8; ++k) {
            const double p2 = ((2 * k + 1) * x * p1 - k * p0) / (k + 1);
            p0 = p1;
            p1 = p2;
            if (k == 6)
                p7 = p1;
        }
        EXPECT_LT(std::fabs(p7 + p1), 1e-14) << "substep " << s;
        EXPECT_GT(GAUSS_RADAU_SPACING[s], GAUSS_RADAU_SPACING[s - 1]);
    }
    const GaussRadauTables& t = GAUSS_RADAU_TABLES;
    for (int k = 0; k < GAUSS_RADAU_SUBSTEPS; ++k)
        for (int j = 0; j < GAUSS_RADAU_SUBSTEPS; ++j) {
            // (toNewton M)[k][j] with M[m][j] = toPower[j][m]
            double sum = 0.0;
            for (int m = 0; m < GAUSS_RADAU_SUBSTEPS; ++m)
                sum += t.toNewton[k][m] * t.toPower[j][m];
            EXPECT_NEAR(sum, k == j ? 1.0 : 0.0, 1e-15) << k << ", " << j;
        }
    // A polynomial given by its values at the substeps comes back from either form.
    for (int s = 1; s <= GAUSS_RADAU_SUBSTEPS; ++s) {
        const double h = GAUSS_RADAU_SPACING[s];
        double newton = 0.0, power = 0.0, product = h;
        for (int k = 0; k < GAUSS_RADAU_SUBSTEPS; ++k) {
            const double gk = 1.0 / (k + 1);
            newton += gk * product;
            product *= h - GAUSS_RADAU_SPACING[k + 1];
            double bk = 0.0; // b[k] from g through toPower
            for (int m = k; m < GAUSS_RADAU_SUBSTEPS; ++m)
                bk += t.toPower[m][k] * (1.0 / (m + 1));
            power += bk * std::pow(h, k + 1);
        }
        EXPECT_NEAR(newton, power, 1e-15) << "substep " << s;
    }
}

// Two-body orbits against Kepler's solution: circular, eccentric, very eccentric (the
// pericentre 1/100 of the axis), starting at the pericentre and at the apocentre, with
// one pass of 1/100 of the time unit (a step or a few a pass) and of a whole one (a pass of
// many steps).
TEST_F(GaussRadauTest, KeplerOrbitsFollowTheExactSolution) {
    struct Case {
        double e, passesPerUnit, start;
        int orbits;
        double position; // largest distance from the exact place, in semi-major axes
        double energy;   // largest |dE / E0|
    } cases[] = {
        {0.0, 100.0, 0.0, 3, 1e-13, 1e-14},   {0.5, 100.0, 0.0, 3, 1e-12, 1e-14},
        {0.5, 100.0, 180.0, 3, 1e-12, 1e-14}, {0.99, 100.0, 0.0, 3, 1e-9, 1e-13},
        {0.99, 100.0, 180.0, 3, 1e-9, 1e-13}, {0.99, 1.0, 90.0, 20, 1e-9, 1e-13},
    };
    for (const Case& c : cases) {
        Integration run(Kepler(c.e, c.passesPerUnit, c.start));
        const int passes = static_cast<int>(2.0 * PI * c.passesPerUnit * c.orbits);
        const double energy = LargestEnergyError(run, passes);
        const double off = Separation(run.s, KeplerAfter(c.e, c.passesPerUnit, c.start, passes));
        EXPECT_LT(off, c.position) << "e " << c.e << ", start " << c.start;
        EXPECT_LT(energy, c.energy) << "e " << c.e << ", start " << c.start;
    }
}

// On a circular orbit the time scale of the criterion, 2 |a|^2 / (|j|^2 + |a| |s|), is
// exactly 1 / omega, so the natural step is (7! epsilon)^(1/7) / omega; a pass of 1 takes
// the fewest equal steps no longer than that, and the step carried to the next pass is the
// natural one, not the share of the pass.
TEST_F(GaussRadauTest, TheStepFollowsTheTimeScaleAcrossPassBoundaries) {
    struct Case {
        double epsilon, period; // passes per orbit
    } cases[] = {{1e-9, 10.0}, {1e-6, 10.0}, {1e-9, 3.0}, {1e-12, 20.0}};
    for (const Case& c : cases) {
        Integration run(Kepler(0.0, c.period / (2.0 * PI), 0.0), c.epsilon);
        const double natural = std::pow(5040.0 * c.epsilon, 1.0 / 7.0) * c.period / (2.0 * PI);
        ASSERT_LT(natural, 1.0);
        const int steps = static_cast<int>(std::ceil(1.0 / natural));
        ASSERT_TRUE(run.Passes(2));
        for (int k = 0; k < 5; ++k) {
            const GaussRadauOutcome o = run.Pass();
            ASSERT_TRUE(o.ok);
            EXPECT_EQ(o.steps, steps) << "epsilon " << c.epsilon;
            EXPECT_EQ(o.rejected, 0);
            EXPECT_NEAR(run.state.step / natural, 1.0, 1e-6) << "epsilon " << c.epsilon;
            EXPECT_NEAR(run.state.lastStep, 1.0 / steps, 1e-15);
        }
    }
    // A time scale longer than the pass: one step a pass, of the whole pass, whose
    // prediction from the step before is so close that two rounds of the iteration do.
    Integration slow(Kepler(0.0, 100.0, 0.0));
    ASSERT_TRUE(slow.Passes(3));
    for (int k = 0; k < 5; ++k) {
        const GaussRadauOutcome o = slow.Pass();
        EXPECT_EQ(o.steps, 1);
        EXPECT_EQ(o.rounds, 2);
        EXPECT_EQ(o.evaluations + o.reused, 1 + GAUSS_RADAU_SUBSTEPS * o.rounds);
        EXPECT_EQ(slow.state.step, 1.0);
    }
}

// The compensated sums keep the energy's error a random walk of rounding: over ten years
// of the Solar System at a day a pass it stays within a few units of the doubles'
// precision (plain sums of the same steps reach 1.1e-14; a drift of one rounding a step,
// 4e-13).
TEST_F(GaussRadauTest, EnergyErrorStaysAtTheRoundingLevel) {
    struct Case {
        const char* name;
        Arrays system;
        int passes;
        double largest;
    } cases[] = {
        {"Solar System, 10 years", J2000(1.0), 3650, 5e-15},
        {"circular orbit, 100 orbits", Kepler(0.0, 100.0, 0.0), 62832, 1e-14},
    };
    for (Case& c : cases) {
        Integration run(c.system);
        EXPECT_LT(LargestEnergyError(run, c.passes), c.largest) << c.name;
    }
}

// The pair, recording how close bodies 0 and 1 come at any substep.
class Closest final : public GaussRadauForce {
  public:
    Closest(GaussRadauPairForce& pair, int n) : pair(pair), n(n) {}
    void Add(const double* x, const double* v, double* a) override {
        pair.Add(x, v, a);
        least = std::fmin(least, std::hypot(x[1] - x[0], x[n + 1] - x[n], x[2 * n + 1] - x[2 * n]));
    }
    GaussRadauPairForce& pair;
    int n;
    double least = std::numeric_limits<double>::infinity(); // su
};

// Close encounters within 1e-4 of the system's scale keep the energy to 1e-10: an orbit of
// eccentricity 0.9999 (equal masses), and the same pair with a third body of 1/100 of their
// mass on a wide orbit about them. (A third body as heavy as the pair would carry the
// encounter away from the origin, where the doubles of the positions no longer resolve the
// pericentre: 4e-16 of 3 su is 4e-12 of 1e-4 su, whatever the integrator.)
TEST_F(GaussRadauTest, CloseEncountersKeepTheEnergy) {
    Arrays pair = Kepler(0.9999, 100.0, 180.0, 1.0);
    Arrays triple = pair;
    const double third = 1e-2, r = 5.0; // mass, and distance from the pair's centre
    triple.n = 3;
    triple.mass = {1.0, 1.0, third};
    triple.radius = {0.0, 0.0, 0.0};
    // On a circle about the centre of mass at rest: the pair moves third / (2 + third) of
    // the relative motion, the third body the rest.
    const double total = 2.0 + third;
    const double speed = std::sqrt(triple.g * total / r);
    const double near = third / total, far = 2.0 / total;
    triple.x = {pair.x[0] - r * near,
                pair.x[1] - r * near,
                r * far,
                pair.x[2],
                pair.x[3],
                0.0,
                pair.x[4],
                pair.x[5],
                0.0};
    triple.v = {
        pair.v[0], pair.v[1], 0.0, pair.v[2] - speed * near, pair.v[3] - speed * near, speed * far,
        pair.v[4], pair.v[5], 0.0};
    struct Case {
        const char* name;
        Arrays system;
        int passes; // two pericentre passages
    } cases[] = {{"pair", pair, 1300}, {"pair and a third body", triple, 1300}};
    for (Case& c : cases) {
        Integration run(c.system);
        Closest closest(run.pair, c.system.n);
        const double e0 = Energy(run.s);
        double largest = 0.0;
        for (int k = 0; k < c.passes; ++k) {
            ASSERT_TRUE(run.integrator.Pass(run.state, run.s.Bodies(), closest).ok) << c.name;
            largest = std::fmax(largest, std::fabs((Energy(run.s) - e0) / e0));
        }
        EXPECT_LT(largest, 1e-10) << c.name;
        EXPECT_LT(closest.least, 1.2e-4) << c.name << ": the pair never came that close";
    }
}

// Three equal bodies in a line, the middle one at the midpoint, whose pulls cancel: its
// acceleration is zero at the start of the figure-eight orbit and passes through zero six
// times a period. Its time scale from the acceleration alone would be zero there, and the
// steps would shrink until the pass failed; the orbit is as smooth as any, and comes back.
TEST_F(GaussRadauTest, ABodyWhoseAccelerationVanishesDoesNotStopTheSteps) {
    constexpr double PERIOD = 6.32591398; // G = m = 1
    const double x[6] = {0.97000436, -0.24308753, -0.97000436, 0.24308753, 0.0, 0.0};
    const double v3[2] = {-0.93240737, -0.86473146};
    struct Case {
        double passesPerUnit;
    } cases[] = {{1.0}, {10.0}};
    for (const Case& c : cases) {
        Arrays s;
        s.n = 3;
        s.mass = {1.0, 1.0, 1.0};
        s.radius = {0.0, 0.0, 0.0};
        s.g = 1.0 / (c.passesPerUnit * c.passesPerUnit);
        const double u = 1.0 / c.passesPerUnit; // velocities per pass
        s.x = {x[0], x[2], x[4], x[1], x[3], x[5], 0.0, 0.0, 0.0};
        s.v = {-0.5 * v3[0] * u,
               -0.5 * v3[0] * u,
               v3[0] * u,
               -0.5 * v3[1] * u,
               -0.5 * v3[1] * u,
               v3[1] * u,
               0.0,
               0.0,
               0.0};
        const std::vector<double> start = s.x;
        Integration run(s);
        const GaussRadauOutcome first = run.Pass();
        ASSERT_TRUE(first.ok) << c.passesPerUnit;
        // The rest of three periods, which end inside a pass: the last share interpolated
        // from the two passes around it would be no test, so the passes are counted to the
        // nearest and the return asked within the distance of that rounding.
        const int passes = static_cast<int>(std::lround(3.0 * PERIOD * c.passesPerUnit));
        int steps = first.steps;
        for (int k = 1; k < passes; ++k) {
            const GaussRadauOutcome o = run.Pass();
            ASSERT_TRUE(o.ok) << c.passesPerUnit << ", pass " << k;
            steps += o.steps;
        }
        // About 180 steps a period at a pass a unit: no crossing of zero adds many.
        EXPECT_LT(steps, 3 * 250) << c.passesPerUnit;
        const double late = std::fabs(passes - 3.0 * PERIOD * c.passesPerUnit) * 1.4 * u;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(std::hypot(run.s.x[i] - start[i], run.s.x[3 + i] - start[3 + i]), 0.0,
                        late + 1e-6)
                << c.passesPerUnit << ", body " << i;
    }
}

// A run saved mid-way (bodies and state copied) and resumed by another integrator gives
// the straight run bit for bit; forgetting the state does not.
TEST_F(GaussRadauTest, ASavedStateResumesExactly) {
    struct Case {
        const char* name;
        Arrays system;
        int before, after;
    } cases[] = {
        {"Solar System", J2000(1.0), 40, 40},
        {"eccentric orbit, many steps a pass", Kepler(0.99, 1.0, 300.0), 7, 10},
    };
    for (Case& c : cases) {
        Integration straight(c.system);
        ASSERT_TRUE(straight.Passes(c.before));
        const Arrays savedBodies = straight.s;
        const GaussRadauState savedState = straight.state;
        ASSERT_TRUE(straight.Passes(c.after));

        Integration resumed(savedBodies);
        resumed.state = savedState;
        ASSERT_TRUE(resumed.Passes(c.after));
        EXPECT_TRUE(SameBits(resumed.s.x, straight.s.x)) << c.name;
        EXPECT_TRUE(SameBits(resumed.s.v, straight.s.v)) << c.name;
        EXPECT_TRUE(SameState(resumed.state, straight.state)) << c.name;

        Integration forgetful(savedBodies);
        ASSERT_TRUE(forgetful.Passes(c.after));
        EXPECT_FALSE(SameBits(forgetful.s.x, straight.s.x)) << c.name;
    }
}

// One day a pass or ten (G times 100, velocities times 10) is the same motion: the planets
// end within 1e-10 AU of each other after 360 days.
TEST_F(GaussRadauTest, ThePassLengthChangesTheStepsNotThePath) {
    Integration daily(J2000(1.0)), tenDaily(J2000(10.0));
    ASSERT_TRUE(daily.Passes(360));
    ASSERT_TRUE(tenDaily.Passes(36));
    const int n = daily.s.n;
    for (int i = 0; i < n; ++i) {
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = daily.s.x[c * n + i] - tenDaily.s.x[c * n + i];
            d2 += d * d;
        }
        EXPECT_LT(std::sqrt(d2), 1e-10) << "body " << i;
    }
}

// A tolerance tighter than the doubles' rounding works as that rounding: the same steps and
// bits as 1e-16, where it once shortened the steps to hundreds of thousands a pass.
TEST_F(GaussRadauTest, AToleranceBelowTheRoundingTakesTheStepsOfTheRounding) {
    Integration floor(J2000(1.0), GAUSS_RADAU_EPSILON_FLOOR), tighter(J2000(1.0), 1e-40);
    ASSERT_TRUE(floor.Passes(30));
    ASSERT_TRUE(tighter.Passes(30));
    EXPECT_EQ(tighter.integrator.Epsilon(), 1e-40) << "the setting is kept as given";
    EXPECT_TRUE(SameBits(floor.s.x, tighter.s.x));
    EXPECT_TRUE(SameBits(floor.s.v, tighter.s.v));
    EXPECT_TRUE(SameState(floor.state, tighter.state));
}

// The integrator's arithmetic runs at the fast passes' SIMD width: every width the processor
// runs gives the bits of one lane, on systems whose value counts leave tails of every length
// (30 and 6 values), with steps rejected and taken again (the eccentric orbit from apocentre
// towards pericentre). Substeps the rounds leave unmoved take their accelerations again.
TEST_F(GaussRadauTest, EverySimdWidthGivesTheSameBits) {
    struct Case {
        const char* name;
        Arrays system;
        int passes;
    } cases[] = {
        {"Solar System", J2000(1.0), 60},
        {"eccentric orbit", Kepler(0.99, 1.0, 180.0), 8},
        {"Solar System, ten days a pass", J2000(10.0), 20},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(SetFastPassWidth(1));
        Integration single(c.system);
        int reused = 0, rejected = 0;
        for (int k = 0; k < c.passes; ++k) {
            const GaussRadauOutcome o = single.Pass();
            ASSERT_TRUE(o.ok) << c.name;
            reused += o.reused;
            rejected += o.rejected;
            EXPECT_EQ(o.evaluations + o.reused, o.steps + GAUSS_RADAU_SUBSTEPS * o.rounds)
                << c.name;
        }
        EXPECT_GT(reused, 0) << c.name;
        for (int lanes : {2, 4, 8}) {
            if (!SetFastPassWidth(lanes))
                continue; // not run by this processor
            Integration wide(c.system);
            ASSERT_TRUE(wide.Passes(c.passes)) << c.name << ", " << lanes << " lanes";
            EXPECT_TRUE(SameBits(wide.s.x, single.s.x)) << c.name << ", " << lanes << " lanes";
            EXPECT_TRUE(SameBits(wide.s.v, single.s.v)) << c.name << ", " << lanes << " lanes";
            EXPECT_TRUE(SameState(wide.state, single.state)) << c.name << ", " << lanes;
        }
        if (std::string(c.name) == "eccentric orbit")
            EXPECT_GT(rejected, 0) << "the case no longer rejects a step";
    }
    SetFastPassWidth(0);
}

// A pass whose step would shrink below 1e-12 of a pass fails, naming the step and the two
// bodies, with the bodies and the state as they were: two points falling straight onto each
// other, and a body whose position is not a number.
TEST_F(GaussRadauTest, AStepThatWouldVanishFailsThePassAndChangesNothing) {
    Arrays fall;
    fall.n = 3;
    fall.mass = {1.0, 1.0, 1e-3};
    fall.radius = {0.0, 0.0, 0.0};
    fall.g = 1e-4;
    fall.x = {-0.5, 0.5, 0.0, 0.0, 0.0, 30.0, 0.0, 0.0, 0.0}; // bodies 0 and 1 on the x axis
    fall.v = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    Arrays lost = Kepler(0.5, 100.0, 0.0);
    lost.x[3] = std::numeric_limits<double>::quiet_NaN(); // body 1's y
    struct Case {
        const char* name;
        Arrays system;
        int body, other;  // either way round
        int passesBefore; // at most, before the failing one
    } cases[] = {{"collision course", fall, 0, 1, 200}, {"not a number", lost, 1, 0, 0}};
    for (Case& c : cases) {
        Integration run(c.system);
        GaussRadauOutcome o;
        int passes = 0;
        for (; passes <= c.passesBefore; ++passes) {
            const Arrays before = run.s;
            const GaussRadauState kept = run.state;
            o = run.Pass();
            if (!o.ok) {
                EXPECT_TRUE(SameBits(run.s.x, before.x)) << c.name;
                EXPECT_TRUE(SameBits(run.s.v, before.v)) << c.name;
                EXPECT_TRUE(SameState(run.state, kept)) << c.name;
                break;
            }
        }
        ASSERT_FALSE(o.ok) << c.name << ": no pass failed";
        EXPECT_LT(o.step, GAUSS_RADAU_SHORTEST_STEP) << c.name;
        const bool named =
            (o.body == c.body && o.other == c.other) || (o.body == c.other && o.other == c.body);
        EXPECT_TRUE(named) << c.name << ": bodies " << o.body << " and " << o.other;
    }
}

// Forces that depend on the velocities converge with the iteration: a charge in a magnetic
// field turns on a circle at constant speed, and a drag slows a body exponentially.
class Magnetic final : public GaussRadauForce {
  public:
    explicit Magnetic(double omega) : omega(omega) {}
    void Add(const double*, const double* v, double* a) override {
        a[0] += omega * v[1]; // a = omega v x z
        a[1] -= omega * v[0];
    }
    bool UsesVelocities() const override { return true; }
    double omega; // radians per pass
};

class Drag final : public GaussRadauForce {
  public:
    explicit Drag(double k) : k(k) {}
    void Add(const double*, const double* v, double* a) override {
        for (int c = 0; c < 3; ++c)
            a[c] -= k * v[c];
    }
    bool UsesVelocities() const override { return true; }
    double k; // per pass
};

TEST_F(GaussRadauTest, VelocityDependentForcesFollowTheirExactMotion) {
    Arrays one;
    one.n = 1;
    one.mass = {1.0};
    one.radius = {0.0};
    one.x = {1.0, 0.0, 0.0};
    one.v = {0.0, -0.5, 0.25};
    const int passes = 40;
    {
        // omega 0.5: v turns by -omega t about z, the centre of the circle at the origin.
        Integration run(one);
        Magnetic field(0.5);
        for (int k = 0; k < passes; ++k)
            ASSERT_TRUE(run.integrator.Pass(run.state, run.s.Bodies(), run.pair, &field).ok);
        const double turn = -0.5 * passes;
        EXPECT_NEAR(run.s.x[0], std::cos(turn), 1e-13);
        EXPECT_NEAR(run.s.x[1], std::sin(turn), 1e-13);
        EXPECT_NEAR(run.s.x[2], 0.25 * passes, 1e-12);
        EXPECT_NEAR(std::hypot(run.s.v[0], run.s.v[1]), 0.5, 1e-14);
    }
    {
        Integration run(one);
        Drag drag(0.1);
        for (int k = 0; k < passes; ++k)
            ASSERT_TRUE(run.integrator.Pass(run.state, run.s.Bodies(), run.pair, &drag).ok);
        const double left = std::exp(-0.1 * passes);
        EXPECT_NEAR(run.s.v[1], -0.5 * left, 1e-15);
        EXPECT_NEAR(run.s.x[1], -0.5 * (1.0 - left) / 0.1, 1e-13);
        EXPECT_NEAR(run.s.x[2], 0.25 * (1.0 - left) / 0.1, 1e-13);
    }
}

// The pair is StageAccelerations' to the last bit, overlapping and coincident pairs
// skipped alike.
TEST_F(GaussRadauTest, ThePairIsThatOfLeapfrogAndRk4) {
    MassList list;
    list.Add(MakePlanet(0.0, 0.0, 0.0, 5.0, 1e4, 0, 0, 0, 1));
    list.Add(MakePlanet(3.0, 4.0, 0.5, 2.0, 10.0, 0, 0, 0, 2));
    list.Add(MakePlanet(3.0, 4.0, 0.5, 1.0, 0.0, 0, 0, 0, 3));    // on body 2
    list.Add(MakePlanet(-7.0, 1.5, -2.0, 0.25, 2e9, 0, 0, 0, 4)); // overlaps bodies 1 to 3
    list.Add(MakePlanet(1e3, -2e3, 5.0, 1e-3, 1.0, 0, 0, 0, 5));
    StageAccelerations(list, &Mass::pos);
    const int n = 5;
    std::vector<double> x(3 * n), m, r, a(3 * n, 0.0);
    int i = 0;
    for (const Mass* b = list.head; b; b = b->next, ++i) {
        x[i] = b->pos.fx;
        x[n + i] = b->pos.fy;
        x[2 * n + i] = b->pos.fz;
        m.push_back(b->mass);
        r.push_back(b->radius);
    }
    GaussRadauPairForce pair;
    pair.Set(n, m.data(), r.data(), G, cnv);
    pair.Add(x.data(), nullptr, a.data());
    i = 0;
    for (const Mass* b = list.head; b; b = b->next, ++i) {
        EXPECT_TRUE(::SameBits(a[i], b->stage.ax)) << "body " << i;
        EXPECT_TRUE(::SameBits(a[n + i], b->stage.ay)) << "body " << i;
        EXPECT_TRUE(::SameBits(a[2 * n + i], b->stage.az)) << "body " << i;
    }
}

// A tolerance outside (0, 1e-2] is refused and the one in force kept.
TEST(GaussRadauEpsilon, RefusedOutsideItsRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double refused[] = {0.0, -0.0, -1e-9, 1.0000000000000002e-2,
                              1.0, inf,  -inf,  std::numeric_limits<double>::quiet_NaN()};
    const double accepted[] = {1e-2, 1e-9, 1e-16, std::numeric_limits<double>::denorm_min()};
    GaussRadau integrator;
    EXPECT_EQ(integrator.Epsilon(), GAUSS_RADAU_EPSILON);
    for (double e : refused) {
        EXPECT_FALSE(GaussRadauEpsilonValid(e)) << e;
        EXPECT_FALSE(integrator.SetEpsilon(e)) << e;
        EXPECT_EQ(integrator.Epsilon(), GAUSS_RADAU_EPSILON) << e;
    }
    for (double e : accepted) {
        EXPECT_TRUE(integrator.SetEpsilon(e)) << e;
        EXPECT_EQ(integrator.Epsilon(), e);
    }
}

} // namespace
