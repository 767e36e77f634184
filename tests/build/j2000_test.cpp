// Kepler's equation, the states the J2000 elements give, and the Solar System at
// J2000 built from them.
#include "build/j2000.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/system_totals.h"
#include "core/units.h"
#include "presets_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = 180.0 / PI;

using J2000 = PresetTest;

TEST_F(J2000, KeplerEquationAgainstClosedForms) {
    // e = 0: E = M, on every turn.
    for (double m : {0.0, 0.3, -2.0, PI, 7.5, -13.0})
        EXPECT_NEAR(SolveKepler(m, 0.0), m, 1e-15 * (1.0 + std::fabs(m))) << m;
    // e = 0.25: M from E by the equation itself, and back.
    for (double E : {0.0, 0.1, 1.0, PI / 2, 2.5, PI, -1.2, 4.0, 10.0}) {
        const double m = E - 0.25 * std::sin(E);
        EXPECT_NEAR(SolveKepler(m, 0.25), E, 1e-14 * (1.0 + std::fabs(E))) << E;
    }
    // Points where the solution is known outright: sin E = 1 at E = pi / 2.
    EXPECT_NEAR(SolveKepler(PI / 2 - 0.25, 0.25), PI / 2, 1e-15);
    EXPECT_DOUBLE_EQ(SolveKepler(PI, 0.25), PI);
    EXPECT_EQ(SolveKepler(0.0, 0.25), 0.0);
}

// a, e and i recovered from a heliocentric state with mu = G (M + m).
struct Recovered {
    double a, e, i; // AU, plain, degrees
    double node;    // degrees
};

Recovered FromState(const OrbitState& s, double mu) {
    const double r = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    const double v2 = s.vx * s.vx + s.vy * s.vy + s.vz * s.vz;
    const double hx = s.y * s.vz - s.z * s.vy;
    const double hy = s.z * s.vx - s.x * s.vz;
    const double hz = s.x * s.vy - s.y * s.vx;
    // e vector = (v x h) / mu - r / |r|
    const double ex = (s.vy * hz - s.vz * hy) / mu - s.x / r;
    const double ey = (s.vz * hx - s.vx * hz) / mu - s.y / r;
    const double ez = (s.vx * hy - s.vy * hx) / mu - s.z / r;
    return Recovered{-mu / (2.0 * (v2 / 2.0 - mu / r)), std::sqrt(ex * ex + ey * ey + ez * ez),
                     std::atan2(std::hypot(hx, hy), hz) * DEG, std::atan2(hx, -hy) * DEG};
}

double Mu(const J2000Body& b) {
    return G * J2000SunMass() * (1.0 + 1.0 / b.massRatio);
}

TEST_F(J2000, StatesGiveBackTheirElements) {
    for (const J2000Body& b : J2000_TABLE) {
        SCOPED_TRACE(b.name);
        const Recovered got = FromState(J2000HeliocentricState(b, 0.0), Mu(b));
        EXPECT_NEAR(got.a, b.at.a, 1e-12 * b.at.a);
        EXPECT_NEAR(got.e, b.at.e, 1e-11);
        EXPECT_NEAR(got.i, b.at.i, 1e-9);
        if (b.at.i > 0.1) { // the node of a nearly flat orbit is ill-defined
            double dn = std::remainder(got.node - b.at.node, 360.0);
            EXPECT_NEAR(dn, 0.0, 1e-8);
        }
    }
}

TEST_F(J2000, ElementsMoveOnWithTheirRates) {
    const J2000Body& emb = J2000_TABLE[2];
    const OrbitalElements century = J2000ElementsAt(emb, DAYS_PER_CENTURY);
    EXPECT_DOUBLE_EQ(century.a, 1.00000011 - 0.00000005);
    EXPECT_DOUBLE_EQ(century.e, 0.01671022 - 0.00003804);
    EXPECT_DOUBLE_EQ(century.L, 100.46435 + 129597740.63 / 3600.0);
    // In a year the mean longitude moves on by about one turn.
    const OrbitalElements year = J2000ElementsAt(emb, 365.25);
    EXPECT_NEAR(std::remainder(year.L - emb.at.L, 360.0), 0.0, 0.02);
}

TEST_F(J2000, SunMassGivesTheGaussianConstant) {
    EXPECT_NEAR(G * J2000SunMass(), GAUSSIAN_K * GAUSSIAN_K, 1e-16);
    EXPECT_NEAR(J2000SunMass(), 332967.5, 0.1); // Earth masses, with the planetary G
}

TEST_F(J2000, TenBodiesInTableOrderWithTheirMassesAndRadii) {
    AddJ2000System(list);
    ASSERT_EQ(list.count, 10);
    EXPECT_EQ(StarCount, 10);
    const std::vector<Mass*> bodies = CreationOrder(list);
    EXPECT_EQ(list.head, bodies.back()) << "Pluto, the last one made, leads the list";
    const double sun = J2000SunMass();
    EXPECT_EQ(bodies[0]->id, 1);
    EXPECT_EQ(bodies[0]->kind, KIND_STAR);
    EXPECT_EQ(bodies[0]->mass, sun);
    EXPECT_EQ(bodies[0]->radius, SUN_RADIUS);
    for (int k = 0; k < J2000_BODIES; ++k) {
        const Mass* b = bodies[static_cast<size_t>(k) + 1];
        SCOPED_TRACE(J2000_TABLE[k].name);
        EXPECT_EQ(b->id, k + 2);
        EXPECT_EQ(b->kind, KIND_PLANET);
        EXPECT_EQ(b->mass, sun / J2000_TABLE[k].massRatio);
        EXPECT_EQ(b->radius, J2000_TABLE[k].radius);
    }
    EXPECT_NEAR(bodies[3]->mass, 1.0123, 1e-3) << "Earth and Moon, in Earth masses";
}

// Each planet's position relative to the Sun is the one its elements give, and the
// system as a whole stands still at the origin.
TEST_F(J2000, BarycentreAtRestAndPlanetsWhereTheirElementsSay) {
    AddJ2000System(list);
    const SystemTotals t = MeasureSystem(list);
    const double p = t.mass * 0.03; // momentum of the system were it moving like the Earth
    EXPECT_NEAR(t.px, 0.0, 1e-15 * p);
    EXPECT_NEAR(t.py, 0.0, 1e-15 * p);
    EXPECT_NEAR(t.pz, 0.0, 1e-15 * p);
    EXPECT_NEAR(t.cx, 0.0, 1e-15);
    EXPECT_NEAR(t.cy, 0.0, 1e-15);
    EXPECT_NEAR(t.cz, 0.0, 1e-15);
    const std::vector<Mass*> bodies = CreationOrder(list);
    const Mass* sun = bodies[0];
    EXPECT_GT(std::hypot(sun->pos.fx, sun->pos.fy), 0.002) << "the Sun moves about the barycentre";
    for (int k = 0; k < J2000_BODIES; ++k) {
        const J2000Body& b = J2000_TABLE[k];
        SCOPED_TRACE(b.name);
        const Mass* m = bodies[static_cast<size_t>(k) + 1];
        const OrbitState s{m->pos.fx - sun->pos.fx, m->pos.fy - sun->pos.fy,
                           m->pos.fz - sun->pos.fz, m->vel.fx - sun->vel.fx,
                           m->vel.fy - sun->vel.fy, m->vel.fz - sun->vel.fz};
        const Recovered got = FromState(s, Mu(b));
        EXPECT_NEAR(got.a, b.at.a, 1e-11 * b.at.a);
        EXPECT_NEAR(got.e, b.at.e, 1e-10);
        EXPECT_NEAR(got.i, b.at.i, 1e-8);
    }
}

// A year of passes: no two bodies come near touching, and the Earth-Moon barycentre
// ends where its elements put it a year on (the elements hold to about 5e-5 AU).
TEST_F(J2000, AYearLaterTheEarthMoonBarycentreIsWhereItsElementsSay) {
    struct Case {
        int method;
        double within; // AU
    } cases[] = {{METHOD_LEAPFROG, 2e-3}, {METHOD_RK4, 2e-4}, {METHOD_EULER, 4e-3}};
    constexpr int DAYS = 365;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        method = c.method;
        StarCount = 0;
        MassList sky;
        AddJ2000System(sky);
        const std::vector<Mass*> bodies = CreationOrder(sky);
        for (int k = 0; k < DAYS; ++k)
            sky.UpdateAll();
        EXPECT_EQ(sky.count, 10);
        const Mass* sun = bodies[0];
        const Mass* emb = bodies[3];
        const OrbitState want = J2000HeliocentricState(J2000_TABLE[2], DAYS);
        const double off = std::sqrt(std::pow(emb->pos.fx - sun->pos.fx - want.x, 2) +
                                     std::pow(emb->pos.fy - sun->pos.fy - want.y, 2) +
                                     std::pow(emb->pos.fz - sun->pos.fz - want.z, 2));
        EXPECT_LT(off, c.within);
    }
}

} // namespace
