// The conservation readouts: totals against hand-computed values, the merges' share of the
// energy, momentum through a merge, and the drift of the two integrators on a circular orbit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/conservation.h"
#include "core/fast_pass.h"
#include "core/merge_log.h"
#include "core_fixture.h"
#include "system_fixture.h"

namespace {

class ConservationTest : public CoreTest {};

struct Body {
    double m, x, y, z, vx, vy, vz;
};

// Bodies of radius 1 km (never touching at these distances) added in the order given.
void Fill(MassList& list, const std::vector<Body>& bodies) {
    int32_t id = 1;
    for (const Body& b : bodies)
        list.Add(MakePlanet(b.x, b.y, b.z, b.m, 1.0, b.vx, b.vy, b.vz, id++));
}

struct Expected {
    const char* name;
    std::vector<Body> bodies;
    double kinetic, potential, px, py, pz, momentumSum, lx, ly, lz;
};

TEST_F(ConservationTest, TotalsMatchHandComputedValues) {
    G = 1.0;
    // Two bodies: KE = 2 * 0.25 / 2 + 1 / 2; PE = -2 * 1 / 3; centre of mass (1, 0, 0) at
    // rest; L = 2 * (-1, 0, 0) x (0, -0.5, 0) + 1 * (2, 0, 0) x (0, 1, 0) = (0, 0, 3).
    // Three bodies: PE = -2/3 - 6/4 - 3/5; P = (3, 0, 0); centre (0.5, 2, 0) moving at
    // (0.5, 0, 0); L about it = -1.5 + 1.5 - 3 along z.
    const std::vector<Expected> cases = {
        {"two bodies",
         {{2, 0, 0, 0, 0, -0.5, 0}, {1, 3, 0, 0, 0, 1, 0}},
         0.75,
         -2.0 / 3.0,
         0,
         0,
         0,
         2.0,
         0,
         0,
         3.0},
        {"three bodies",
         {{2, 0, 0, 0, 0, -0.5, 0}, {1, 3, 0, 0, 0, 1, 0}, {3, 0, 4, 0, 1, 0, 0}},
         2.25,
         -2.0 / 3.0 - 1.5 - 0.6,
         3.0,
         0,
         0,
         5.0,
         0,
         0,
         -3.0},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        MassList list;
        Fill(list, c.bodies);
        list.Add(new Message(JexPoint(5, 5, 0), 10)); // text lines count for nothing
        ConservationMeter meter;
        const ConservedTotals t = meter.Measure(list);
        EXPECT_EQ(t.bodies, static_cast<int>(c.bodies.size()));
        EXPECT_NEAR(t.kinetic, c.kinetic, 1e-15);
        EXPECT_NEAR(t.potential, c.potential, 1e-15);
        EXPECT_NEAR(t.energy, c.kinetic + c.potential, 1e-15);
        EXPECT_NEAR(t.px, c.px, 1e-15);
        EXPECT_NEAR(t.py, c.py, 1e-15);
        EXPECT_NEAR(t.pz, c.pz, 1e-15);
        EXPECT_NEAR(t.momentumSum, c.momentumSum, 1e-15);
        EXPECT_NEAR(t.lx, c.lx, 1e-15);
        EXPECT_NEAR(t.ly, c.ly, 1e-15);
        EXPECT_NEAR(t.lz, c.lz, 1e-14);
    }
}

TEST_F(ConservationTest, PairEnergyStopsFallingWhereThePassStopsPulling) {
    G = 1.0;
    cnv = 1000.0; // km per unit: radii of 1000 km each touch below 2 units
    Planet a(JexPoint(0.0, 0.0, 0.0, true), JexSize(), 2.0, 1, 1000.0);
    struct Case {
        double distance, expected;
    };
    for (const Case c :
         {Case{4.0, -2.0 * 3.0 / 4.0}, Case{2.0, -3.0}, Case{1.0, -3.0}, Case{0.0, -3.0}}) {
        Planet b(JexPoint(c.distance, 0.0, 0.0, true), JexSize(), 3.0, 2, 1000.0);
        EXPECT_DOUBLE_EQ(PairPotential(a, b), c.expected) << "at " << c.distance;
    }
    // Coincident bodies without radius: the pass skips the pair, and so does the energy.
    Planet p(JexPoint(1.0, 1.0, 1.0, true), JexSize(), 1.0, 3, 0.0);
    Planet q(JexPoint(1.0, 1.0, 1.0, true), JexSize(), 1.0, 4, 0.0);
    EXPECT_EQ(PairPotential(p, q), 0.0);
}

TEST_F(ConservationTest, SumsDoNotDependOnTheThreads) {
    // Enough bodies for the pool; one thread and many give the same bits.
    MassList list;
    for (int i = 0; i < 200; ++i)
        list.Add(MakePlanet(std::sin(i * 1.3) * 5, std::cos(i * 0.7) * 5, std::sin(i * 2.1),
                            1.0 + i % 7, 6500.0, 0.001 * (i % 3), -0.002 * (i % 5), 0, i + 1));
    SetFastPassThreads(1);
    ConservationMeter meter;
    const ConservedTotals one = meter.Measure(list);
    SetFastPassThreads(8);
    const ConservedTotals many = meter.Measure(list);
    SetFastPassThreads(0);
    EXPECT_TRUE(SameBits(one.potential, many.potential));
    EXPECT_TRUE(SameBits(one.energy, many.energy));
    // Against the plain sum over pairs.
    double pairs = 0.0;
    for (Mass* a = list.head; a; a = a->next)
        for (Mass* b = a->next; b; b = b->next)
            pairs += PairPotential(*a, *b);
    EXPECT_NEAR(one.potential, pairs, 1e-12 * std::fabs(pairs));
}

// Three bodies; the lightest is absorbed by its neighbour at the moment of the merge, as a
// pass would do it, without any other step in between.
namespace {

// A potential taken from elsewhere: the plain pair sum over the arrays the meter hands
// it, counted so that the test sees it was asked once per measurement.
int potentialCalls = 0;
double ArraysPotential(const ConservationMeter::BodyArrays& b) {
    ++potentialCalls;
    double sum = 0.0;
    for (int i = 0; i < b.n; ++i)
        for (int j = i + 1; j < b.n; ++j) {
            const double d = std::sqrt((b.x[j] - b.x[i]) * (b.x[j] - b.x[i]) +
                                       (b.y[j] - b.y[i]) * (b.y[j] - b.y[i]) +
                                       (b.z[j] - b.z[i]) * (b.z[j] - b.z[i]));
            sum -= G * b.m[i] * b.m[j] / std::max(d, b.t[i] + b.t[j]);
        }
    return sum;
}

} // namespace

// The meter's potential may come from another sum (a tree's, say): it is handed the
// counted bodies (no text line, no condemned body) and its answer is the readout's.
TEST_F(ConservationTest, APotentialFromElsewhereTakesTheCountedBodies) {
    MassList list;
    for (int i = 0; i < 90; ++i)
        list.Add(MakePlanet(std::sin(i * 1.7) * 4, std::cos(i * 0.3) * 4, std::sin(i * 0.9),
                            0.5 + i % 5, 6500.0, 0.001 * (i % 4), 0.0, -0.001 * (i % 3), i + 1));
    list.Add(new Message(JexPoint(10, 10, 0), 20));
    list.head->next->condemned = true; // one body already merged away
    ConservationMeter direct, other;
    other.SetPotential(&ArraysPotential);
    potentialCalls = 0;
    const ConservedTotals want = direct.Measure(list);
    const ConservedTotals got = other.Measure(list);
    EXPECT_EQ(potentialCalls, 1);
    EXPECT_EQ(got.bodies, 89);
    EXPECT_NEAR(got.potential, want.potential, 1e-12 * std::fabs(want.potential));
    EXPECT_TRUE(SameBits(got.energy, got.kinetic + got.potential));
    EXPECT_TRUE(SameBits(got.kinetic, want.kinetic));
}

TEST_F(ConservationTest, MergeShareIsTheWholeEnergyChangeOfTheMerge) {
    G = 1.0;
    MassList list;
    Fill(list,
         {{5, 0, 0, 0, 0.1, 0, 0}, {2, 4, 1, 0, -0.3, 0.2, 0.1}, {1, 4.1, 1, 0, 0.5, -0.4, 0}});
    Mass* light = list.head;
    Mass* target = light->next;
    ConservationMeter meter;
    const ConservedTotals before = meter.Measure(list);
    light->condemned = true;
    light->absorber = target;
    list.Merge(*light, *target);
    const ConservedTotals after = meter.Measure(list);
    ASSERT_EQ(list.merges.size(), 1u);
    const MergeRecord& r = list.merges[0];
    // The pair's own energy (-2 / 0.1) leaves with it; the inelastic collision takes kinetic
    // energy: 2 * 1 / 3 / 2 * |(-0.3, 0.2, 0.1) - (0.5, -0.4, 0)|^2 = 0.3366...
    const double kineticLoss = 2.0 / 3.0 / 2.0 * (0.8 * 0.8 + 0.6 * 0.6 + 0.1 * 0.1);
    double others = 0.0; // the pairs with the heavy body: 1 / |..| more for the target, 1 less
    others -= -5.0 * 1.0 / std::sqrt(4.1 * 4.1 + 1.0);
    others += -5.0 * 1.0 / std::sqrt(4.0 * 4.0 + 1.0);
    EXPECT_NEAR(r.energy, 20.0 - kineticLoss + others, 1e-12);
    EXPECT_NEAR(after.energy - before.energy, r.energy, 1e-14);
    EXPECT_NEAR(after.energy, before.energy + r.energy, 1e-14 * std::fabs(before.energy));
    EXPECT_DOUBLE_EQ(after.mass, before.mass);
}

// With G = 0 nothing but the merge changes the energy or the momentum.
TEST_F(ConservationTest, PassWithMergeKeepsEnergyOnceTheShareIsCountedAndKeepsMomentum) {
    G = 0.0;
    cnv = 1.0; // km per unit: radii of 10 km touch within 20 units
    MassList list;
    list.Add(MakePlanet(0.0, 0.0, 0.0, 3.0, 10.0, 1.0, 0.25, -0.5, 1));
    list.Add(MakePlanet(5.0, 3.0, 1.0, 1.0, 10.0, -2.0, 0.75, 1.5, 2));
    list.Add(MakePlanet(500.0, 0.0, 0.0, 7.0, 10.0, 0.0, 1e-3, 0.0, 3)); // far away
    ConservationReadout readout;
    readout.Reset(list);
    const ConservedTotals start = readout.Reference();
    list.UpdateAll();
    const ConservationDrift& d = readout.Update(list);
    ASSERT_EQ(list.merges.size(), 1u);
    EXPECT_EQ(d.merges, 1);
    const ConservedTotals& now = readout.Now();
    EXPECT_NEAR(now.energy - start.energy, list.merges[0].energy, 1e-14 * std::fabs(start.energy));
    EXPECT_NEAR(d.energy, 0.0, 1e-14);
    EXPECT_LT(d.mergeShare, -0.01);
    const double p0 = std::sqrt(start.px * start.px + start.py * start.py + start.pz * start.pz);
    const double dp = std::sqrt((now.px - start.px) * (now.px - start.px) +
                                (now.py - start.py) * (now.py - start.py) +
                                (now.pz - start.pz) * (now.pz - start.pz));
    EXPECT_LE(dp, 1e-12 * p0);
    EXPECT_LE(d.momentum, 1e-12);
}

TEST_F(ConservationTest, ChainOfMergesIsLoggedInOrder) {
    G = 0.0;
    cnv = 1.0;
    MassList list;
    // List order (newest first): B, C, A. In pass 1 B finds C heavier and goes into it; in
    // pass 2 C, now 5, finds A heavier and goes into it.
    list.Add(MakePlanet(0.0, 0.0, 0.0, 10.0, 10.0, 0, 0, 0, 1)); // A
    list.Add(MakePlanet(12.0, 0.0, 0.0, 3.0, 10.0, 0, 0, 0, 2)); // C: touches A and B
    list.Add(MakePlanet(24.0, 0.0, 0.0, 2.0, 10.0, 0, 0, 0, 3)); // B: touches C only
    list.UpdateAll();
    list.UpdateAll();
    list.UpdateAll();
    ASSERT_EQ(list.merges.size(), 2u);
    struct Row {
        int64_t pass;
        int32_t absorbed;
        double absorbedMass;
        int32_t absorber;
        double absorberMass;
        double x;
    };
    const Row rows[] = {{1, 3, 2.0, 2, 5.0, 24.0}, {2, 2, 5.0, 1, 15.0, 12.0}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MergeRecord& r = list.merges[i];
        EXPECT_EQ(r.pass, rows[i].pass);
        EXPECT_EQ(r.absorbedId, rows[i].absorbed);
        EXPECT_EQ(r.absorbedMass, rows[i].absorbedMass);
        EXPECT_EQ(r.absorberId, rows[i].absorber);
        EXPECT_EQ(r.absorberMass, rows[i].absorberMass);
        EXPECT_EQ(r.absorbedKind, KIND_PLANET);
        EXPECT_EQ(r.x, rows[i].x);
    }
    char line[MERGE_LINE_CHARS];
    FormatMergeRecord(list.merges[1], line, sizeof line);
    EXPECT_STREQ(line, "pass 2: planet 2 (5 su) into planet 1 (15 su) at (12, 0, 0)");
    EXPECT_EQ(list.count, 1);
    list.DeleteAll();
    EXPECT_TRUE(list.merges.empty());
}

// The fast pass merges as the literal one does; its log, energies included, is the literal
// pass's to the last bit.
TEST_F(ConservationTest, TheFastPassLogsTheMergesOfTheLiteralPassBitForBit) {
    std::vector<MergeRecord> logs[2];
    for (bool fast : {false, true}) {
        ResetUnitsToLoadValues();
        ApplyStartupPlanetaryUnits();
        MassList list;
        list.fastPath = fast;
        for (int i = 0; i < 150; ++i) {
            const double a = i * 2.399963, r = 0.006 * std::sqrt(static_cast<double>(i));
            list.Add(new Star(JexPoint(r * std::cos(a), r * std::sin(a), 0.0, true), JexSize(),
                              1.0 + 0.01 * i, i + 1, 750000.0));
        }
        for (int pass = 0; pass < 60; ++pass)
            list.UpdateAll();
        EXPECT_EQ(list.fastPasses > 0, fast);
        logs[fast] = list.merges;
    }
    ASSERT_GT(logs[0].size(), 20u);
    ASSERT_EQ(logs[0].size(), logs[1].size());
    for (size_t i = 0; i < logs[0].size(); ++i) {
        SCOPED_TRACE(i);
        const MergeRecord &a = logs[0][i], &b = logs[1][i];
        EXPECT_EQ(a.pass, b.pass);
        EXPECT_EQ(a.absorbedId, b.absorbedId);
        EXPECT_EQ(a.absorberId, b.absorberId);
        EXPECT_TRUE(SameBits(a.absorberMass, b.absorberMass));
        EXPECT_TRUE(SameBits(a.x, b.x));
        EXPECT_TRUE(SameBits(a.energy, b.energy));
    }
}

// Sun and Earth on a circular orbit in planetary units (one pass a day, a year of 365.3
// passes), with the centre of mass at rest.
void CircularOrbit(MassList& list) {
    const double M = 332946.0, m = 1.0, r = 1.0;
    const double v = std::sqrt(G * (M + m) / r);
    list.Add(new Star(JexPoint(-m / (M + m) * r, 0.0, 0.0, true),
                      JexSize(0.0, -m / (M + m) * v, 0.0, true), M, 1, 1.0));
    list.Add(new Planet(JexPoint(M / (M + m) * r, 0.0, 0.0, true),
                        JexSize(0.0, M / (M + m) * v, 0.0, true), m, 2, 1.0));
}

TEST_F(ConservationTest, EulerErrorStaysBoundedHeunSettlesBelowItAndLeapfrogAndRk4FarBelow) {
    // The program's Euler takes the new velocity for the move (symplectic Euler): its energy
    // error swings with each orbit but does not grow. Heun's mean distance damps the swing;
    // the second- and fourth-order methods keep far smaller errors, read from the same
    // positions and velocities they leave at the end of each pass.
    struct Case {
        int method;
        double firstTenth, lastTenth; // largest |dE/E0| over the first and last 10 years
    };
    Case cases[] = {
        {METHOD_EULER, 0, 0}, {METHOD_HEUN, 0, 0}, {METHOD_LEAPFROG, 0, 0}, {METHOD_RK4, 0, 0}};
    const int passes = 36525; // 100 years
    for (Case& c : cases) {
        method = c.method;
        MassList list;
        CircularOrbit(list);
        ConservationReadout readout;
        readout.Reset(list);
        for (int i = 1; i <= passes; ++i) {
            list.UpdateAll();
            const ConservationDrift& d = readout.Update(list);
            ASSERT_LE(d.momentum, 1e-12) << "pass " << i;
            double& window = i <= passes / 10 ? c.firstTenth : c.lastTenth;
            if (i <= passes / 10 || i > passes - passes / 10)
                window = std::max(window, std::fabs(d.energy));
        }
    }
    const Case& euler = cases[0];
    const Case& heun = cases[1];
    EXPECT_GT(euler.firstTenth, 1e-4);
    EXPECT_LT(euler.firstTenth, 1e-3);
    EXPECT_LE(euler.lastTenth, 1.02 * euler.firstTenth);
    EXPECT_GE(euler.lastTenth, 0.98 * euler.firstTenth);
    EXPECT_LT(heun.lastTenth, 0.5 * heun.firstTenth);
    EXPECT_LT(heun.lastTenth, 0.3 * euler.lastTenth);
    const Case& leapfrog = cases[2];
    const Case& rk4 = cases[3];
    EXPECT_LT(leapfrog.lastTenth, 1e-3 * euler.lastTenth);
    EXPECT_LE(leapfrog.lastTenth, 2.0 * leapfrog.firstTenth); // symplectic: no growth
    // RK4 is not symplectic: its far smaller error creeps up.
    EXPECT_LT(rk4.lastTenth, 1e-3 * euler.lastTenth);
    EXPECT_GT(rk4.lastTenth, rk4.firstTenth);
}

TEST_F(ConservationTest, ReadoutStartsAgainForAnotherListOrAfterReset) {
    G = 1.0;
    MassList a;
    Fill(a, {{2, 0, 0, 0, 0, -0.5, 0}, {1, 3, 0, 0, 0, 1, 0}});
    ConservationReadout readout;
    readout.Reset(a);
    a.UpdateAll();
    EXPECT_NE(readout.Update(a).energy, 0.0);
    EXPECT_EQ(readout.Drift().passes, 1);
    readout.Reset(a);
    EXPECT_EQ(readout.Drift().energy, 0.0);
    EXPECT_EQ(readout.Update(a).passes, 0);

    MassList b;
    Fill(b, {{1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}});
    EXPECT_EQ(readout.Update(b).energy, 0.0); // a new reference, not a drift from a
    EXPECT_EQ(readout.Reference().potential, -1.0);

    // Motion along the line of the bodies keeps L = 0: no drift, although L0 gives no scale.
    b.UpdateAll();
    EXPECT_EQ(readout.Update(b).angularMomentum, 0.0);
}

// From a start without angular momentum the drift is taken over what the motions could hold
// now, the sum of m |r| |v| about the centre of mass: a number for every system that moves,
// never a NaN.
TEST_F(ConservationTest, AngularMomentumDriftFromAStartWithoutAnyHasTheMotionsAsItsScale) {
    G = 1.0;
    // Two bodies at rest, then one of them moving across the line between them: L = 0.5,
    // the sum of m |r| |v| = 0.25 + 0.25.
    MassList two;
    Fill(two, {{1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}});
    ConservationReadout readout;
    readout.Reset(two);
    two.head->vel.fy = 1.0;
    EXPECT_DOUBLE_EQ(readout.Update(two).angularMomentum, 1.0);

    // A crowd let go at rest falls together: its angular momentum stays 0 but for rounding,
    // and the drift says so with a small number.
    std::unique_ptr<MassList> crowd = BuildCrowd(CROWD);
    readout.Reset(*crowd);
    ASSERT_EQ(readout.Reference().lz, 0.0);
    for (int pass = 0; pass < 40; ++pass)
        crowd->UpdateAll();
    const double drift = readout.Update(*crowd).angularMomentum;
    EXPECT_TRUE(std::isfinite(drift));
    EXPECT_LT(drift, 1e-9);
}

} // namespace
