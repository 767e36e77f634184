// Mercury's perihelion, the Sun and Mercury alone, over a few orbits: the Sun's relativistic
// term turns it by the amount general relativity gives, 43" a century.
#include "tools/precession/perihelion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "build/ephemeris.h"
#include "build/sky.h"
#include "core/mass_list.h"
#include "core/relativity.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double ARCSEC_PER_RADIAN = 180.0 * 3600.0 / PI;
constexpr double ORBITS_DAYS = 880.0; // ten orbits

// The orbit-averaged turn of the first post-Newtonian two-body problem, per orbit:
// 6 pi mu / (c^2 a (1 - e^2)), for Mercury's mean orbit.
double TheoryArcsecPerOrbit() {
    const double mu = SKY_BODIES[EPHEMERIS_SUN].gm + SKY_BODIES[EPHEMERIS_MERCURY].gm;
    const double a = 0.38709893, e = 0.20563069;
    const double c = LightSpeedInUnits();
    return 6.0 * PI * mu / (c * c * a * (1.0 - e * e)) * ARCSEC_PER_RADIAN;
}

TEST(Perihelion, TheTermTurnsMercurysPerihelion43ArcsecondsACentury) {
    const RelativisticAdvance a = MeasureRelativisticAdvance(ORBITS_DAYS, 0.01);
    EXPECT_EQ(a.orbits, 10);
    EXPECT_NEAR(a.periodDays, 87.969, 0.001); // Mercury's anomalistic period
    EXPECT_NEAR(a.arcsecPerCentury, 43.0, 1.0);
    EXPECT_NEAR(a.arcsecPerOrbit, TheoryArcsecPerOrbit(), 0.002 * TheoryArcsecPerOrbit());
    // Without the term, the fixed ellipse of Newton's two bodies: a perihelion that turns
    // would be the integrator's error, which would spoil the difference.
    EXPECT_LT(std::fabs(a.newtonianPerCentury), 1e-3);
}

// The same two bodies as a system of the program, through its own passes of one day as
// gravity-batch runs them: Gauss-Radau with the term in force turns the perihelion by the
// theory's amount and keeps Newton's ellipse without it; RK4 at a day a pass loses
// Newton's ellipse to its own error, yet the term adds the same turn.
TEST(Perihelion, ThroughTheProgramsPassesTheTermTurnsItAsMuch) {
    const RelativisticAdvance gr = MeasureRelativisticAdvanceInPasses(880, METHOD_GAUSS_RADAU);
    EXPECT_EQ(gr.orbits, 10);
    EXPECT_NEAR(gr.periodDays, 87.969, 0.001);
    EXPECT_NEAR(gr.arcsecPerOrbit, TheoryArcsecPerOrbit(), 0.002 * TheoryArcsecPerOrbit());
    EXPECT_LT(std::fabs(gr.newtonianPerCentury), 1e-3);
    const RelativisticAdvance rk4 = MeasureRelativisticAdvanceInPasses(880, METHOD_RK4);
    EXPECT_EQ(rk4.orbits, 10);
    EXPECT_GT(std::fabs(rk4.newtonianPerCentury), 100.0);
    EXPECT_NEAR(rk4.arcsecPerOrbit, TheoryArcsecPerOrbit(), 0.01 * TheoryArcsecPerOrbit());
    // The program's method and term are as they were.
    EXPECT_EQ(method, METHOD_EULER);
    EXPECT_EQ(relativity, RELATIVITY_NONE);
}

TEST(Perihelion, TheFigureDoesNotDependOnTheStep) {
    const double finest = MeasureRelativisticAdvance(ORBITS_DAYS, 0.01).arcsecPerCentury;
    for (double step : {0.02, 0.04}) {
        const double coarser = MeasureRelativisticAdvance(ORBITS_DAYS, step).arcsecPerCentury;
        EXPECT_NEAR(coarser, finest, 1e-3 * finest) << "step " << step;
    }
}

TEST(Perihelion, EveryPassageIsSeenAndTheRunWithoutTheTermKeepsItsEllipse) {
    struct Case {
        double days;
        bool relativity;
        int passages;
    };
    const Case cases[] = {
        {80.0, true, 0}, {100.0, false, 1}, {ORBITS_DAYS, false, 10}, {ORBITS_DAYS, true, 10}};
    for (const Case& c : cases) {
        const PerihelionPassages p = MeasurePerihelion(c.days, 0.01, c.relativity);
        EXPECT_EQ(p.passages, c.passages) << c.days << " days";
        if (p.passages > 1) {
            EXPECT_NEAR(p.periodDays, 87.969, 0.001);
            const double turnArcsec = p.turned * ARCSEC_PER_RADIAN;
            if (c.relativity) {
                EXPECT_NEAR(turnArcsec, 9 * TheoryArcsecPerOrbit(), 0.01 * TheoryArcsecPerOrbit());
            } else {
                EXPECT_LT(std::fabs(turnArcsec), 1e-5);
            }
        }
    }
}

} // namespace
