// The reference of a body's orbit: the body (or binary) about which its motion is the least
// disturbed, on two bodies, the real sky (the Moon about the Earth though the Sun pulls it
// harder), a planet about a binary, and the states that have none; a body list's bodies in
// the arrays the rule reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "build/ephemeris.h"
#include "build/kepler.h"
#include "build/sky.h"
#include "core/body_states.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/orbit_reference.h"
#include "core/relativity.h"
#include "core_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Bodies as the rule takes them, made one by one.
struct Bodies {
    std::vector<double> pos, vel, mass;
    void Add(const double x[3], const double v[3], double m) {
        pos.insert(pos.end(), x, x + 3);
        vel.insert(vel.end(), v, v + 3);
        mass.push_back(m);
    }
    void Add(double x, double y, double z, double vx, double vy, double vz, double m) {
        const double p[3] = {x, y, z}, u[3] = {vx, vy, vz};
        Add(p, u, m);
    }
    BodyStates View() const { return {mass.size(), pos.data(), vel.data(), mass.data()}; }
};

// The Sun to Pluto at the start of 2000, G M as masses (G = 1): AU, AU per day.
Bodies Sky2000() {
    Bodies b;
    for (int k = 0; k < SKY_MAJOR_BODIES; ++k) {
        const EphemerisState s = *EphemerisStateAt(2000, k);
        b.Add(s.x, s.y, s.z, s.vx, s.vy, s.vz, SKY_BODIES[k].gm);
    }
    return b;
}

// Two bodies alone: the light one's orbit is reckoned about the heavy one, undisturbed,
// with the elements it was made with wherever the pair is and however it moves; the heavy
// one has a reference only when the other is a partner of a tenth of its mass or more.
TEST(OrbitReference, TwoBodiesAreAPureKeplerOrbitWhereverTheyMove) {
    struct Case {
        double light;     // mass of the second body, the first's being 1
        bool heavyHasOne; // the first body's orbit is reckoned about the second
    } cases[] = {{1e-6, false}, {0.05, false}, {0.1, true}, {0.5, true}, {1.0, true}};
    const double g = 0.7, shift[3] = {5.0, -3.0, 2.0}, drift[3] = {0.3, 0.1, -0.2};
    for (const Case& c : cases) {
        const double mu = g * (1.0 + c.light);
        const OrbitState s =
            StateFromElements(OrbitalElements{2.0, 0.3, 25.0, 60.0, 100.0, 170.0}, mu);
        const double share = c.light / (1.0 + c.light);
        const double rel[6] = {s.x, s.y, s.z, s.vx, s.vy, s.vz};
        Bodies b;
        double x0[3], v0[3], x1[3], v1[3];
        for (int k = 0; k < 3; ++k) {
            x0[k] = shift[k] - share * rel[k];
            v0[k] = drift[k] - share * rel[3 + k];
            x1[k] = shift[k] + (1.0 - share) * rel[k];
            v1[k] = drift[k] + (1.0 - share) * rel[3 + k];
        }
        b.Add(x0, v0, 1.0);
        b.Add(x1, v1, c.light);
        PickedOrbit p;
        ASSERT_TRUE(OrbitOfBody(b.View(), 1, g, p)) << c.light;
        EXPECT_EQ(p.reference.primary, 0);
        EXPECT_EQ(p.reference.secondary, -1);
        EXPECT_EQ(p.reference.mass, 1.0);
        EXPECT_LT(p.reference.disturbance, 1e-12) << c.light;
        EXPECT_NEAR(p.orbit.a, 2.0, 1e-12) << c.light;
        EXPECT_NEAR(p.orbit.e, 0.3, 1e-12) << c.light;
        EXPECT_NEAR(p.orbit.i, 25.0, 1e-10) << c.light;
        EXPECT_NEAR(p.orbit.mu, mu, 1e-15) << c.light;
        EXPECT_EQ(FindOrbitReference(b.View(), 0, g, p.reference), c.heavyHasOne) << c.light;
    }
}

// The Sun pulls the Moon twice as hard as the Earth does; the Moon's motion about the Earth
// is still the one that is least disturbed. The planets' orbits are about the Sun, and the
// Sun, the most massive, has none.
TEST(OrbitReference, TheMoonGoesRoundTheEarthAndThePlanetsRoundTheSun) {
    const Bodies sky = Sky2000();
    const BodyStates s = sky.View();
    auto pull = [&](int on, int by) {
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c)
            d2 += std::pow(s.pos[3 * by + c] - s.pos[3 * on + c], 2);
        return s.mass[by] / d2;
    };
    ASSERT_GT(pull(EPHEMERIS_MOON, EPHEMERIS_SUN), 2.0 * pull(EPHEMERIS_MOON, EPHEMERIS_EARTH));

    PickedOrbit moon;
    ASSERT_TRUE(OrbitOfBody(s, EPHEMERIS_MOON, 1.0, moon));
    EXPECT_EQ(moon.reference.primary, EPHEMERIS_EARTH);
    EXPECT_EQ(moon.reference.secondary, -1);
    EXPECT_GT(moon.reference.disturbance, 0.001); // the Sun's tide
    EXPECT_LT(moon.reference.disturbance, 0.02);
    // The osculating month of this epoch, 26.8 to 27.6 days over the table's epochs.
    EXPECT_GT(moon.orbit.period, 26.7);
    EXPECT_LT(moon.orbit.period, 27.7);
    EXPECT_NEAR(moon.orbit.a * AU_KM, 384400.0, 0.02 * 384400.0);

    for (int k = EPHEMERIS_MERCURY; k < SKY_MAJOR_BODIES; ++k) {
        if (k == EPHEMERIS_MOON)
            continue;
        PickedOrbit p;
        ASSERT_TRUE(OrbitOfBody(s, k, 1.0, p)) << EPHEMERIS_NAMES[k];
        EXPECT_EQ(p.reference.primary, EPHEMERIS_SUN) << EPHEMERIS_NAMES[k];
        EXPECT_EQ(p.reference.secondary, -1) << EPHEMERIS_NAMES[k];
        EXPECT_EQ(p.orbit.shape, OrbitShape::ELLIPSE) << EPHEMERIS_NAMES[k];
        EXPECT_LT(p.orbit.e, 0.26) << EPHEMERIS_NAMES[k];
    }
    PickedOrbit earth;
    ASSERT_TRUE(OrbitOfBody(s, EPHEMERIS_EARTH, 1.0, earth));
    EXPECT_NEAR(earth.orbit.period, 365.256, 0.5); // the Moon's pull makes it osculate
    OrbitReference none;
    EXPECT_FALSE(FindOrbitReference(s, EPHEMERIS_SUN, 1.0, none));
}

// The accelerations of the whole system found once, for a table of every body's orbit,
// give every body the reference and disturbance it has when they are found for it alone.
TEST(OrbitReference, AccelerationsFoundOnceGiveTheSameReferences) {
    const Bodies sky = Sky2000();
    const BodyStates s = sky.View();
    std::vector<double> acc;
    SystemAccelerations(s, 1.0, acc);
    ASSERT_EQ(acc.size(), 3 * s.n);
    for (size_t k = 0; k < s.n; ++k) {
        OrbitReference alone, shared;
        const bool found = FindOrbitReference(s, k, 1.0, alone);
        ASSERT_EQ(FindOrbitReference(s, k, 1.0, shared, acc.data()), found) << k;
        if (!found)
            continue;
        EXPECT_EQ(shared.primary, alone.primary) << k;
        EXPECT_EQ(shared.secondary, alone.secondary) << k;
        EXPECT_NEAR(shared.disturbance, alone.disturbance, 1e-9 * alone.disturbance) << k;
    }
}

// A planet round two stars follows an orbit about their centre of mass, not about either
// star; each star's is about the other.
TEST(OrbitReference, APlanetOfTwoStarsGoesRoundBoth) {
    const double g = 1.0, ma = 0.69, mb = 0.20, mp = 3e-4, ab = 0.22, rp = 0.7;
    const double n = std::sqrt(g * (ma + mb) / (ab * ab * ab));
    const double vp = std::sqrt(g * (ma + mb) / rp);
    Bodies b;
    b.Add(-mb / (ma + mb) * ab, 0, 0, 0, -mb / (ma + mb) * ab * n, 0, ma);
    b.Add(ma / (ma + mb) * ab, 0, 0, 0, ma / (ma + mb) * ab * n, 0, mb);
    b.Add(0, rp, 0, -vp, 0, 0, mp);
    PickedOrbit planet;
    ASSERT_TRUE(OrbitOfBody(b.View(), 2, g, planet));
    EXPECT_EQ(planet.reference.primary, 0);
    EXPECT_EQ(planet.reference.secondary, 1);
    EXPECT_DOUBLE_EQ(planet.reference.mass, ma + mb);
    EXPECT_NEAR(planet.reference.pos[0], 0.0, 1e-15);
    EXPECT_LT(planet.reference.disturbance, 0.03); // the binary's quadrupole
    EXPECT_NEAR(planet.orbit.a, rp, 0.02 * rp);
    EXPECT_LT(planet.orbit.e, 0.03);
    PickedOrbit star;
    ASSERT_TRUE(OrbitOfBody(b.View(), 1, g, star));
    EXPECT_EQ(star.reference.primary, 0);
    EXPECT_EQ(star.reference.secondary, -1);
    EXPECT_NEAR(star.orbit.a, ab, 1e-3 * ab);
    ASSERT_TRUE(OrbitOfBody(b.View(), 0, g, star));
    EXPECT_EQ(star.reference.primary, 1);
    EXPECT_NEAR(star.orbit.a, ab, 1e-3 * ab);
}

// Of a ring of 20 stars about a heavy one, only 8 are candidates, but every star pulls: a
// body far out goes round the heavy one, disturbed by the ring's mass (a tenth of it) and
// not by a share of the ring that pulls the heavy one off its place.
TEST(OrbitReference, EveryBodyPullsThoughOnlyTheHardestPullersAreCandidates) {
    Bodies b;
    b.Add(0, 0, 0, 0, 0, 0, 100.0); // the heaviest, at the centre
    for (int k = 0; k < 20; ++k) {
        const double angle = 2.0 * PI * k / 20.0;
        b.Add(0.5 * std::cos(angle), 0.5 * std::sin(angle), 0, 0, 0, 0, 0.5);
    }
    b.Add(30.0, 0, 0, 0, std::sqrt(110.0 / 30.0), 0, 1e-6);
    PickedOrbit p;
    ASSERT_TRUE(OrbitOfBody(b.View(), 21, 1.0, p));
    EXPECT_EQ(p.reference.primary, 0);
    EXPECT_EQ(p.reference.secondary, -1);
    EXPECT_NEAR(p.reference.disturbance, 10.0 / 100.0, 0.005);
}

TEST(OrbitReference, BodiesWithoutAReferenceAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Bodies bodies;
        size_t body;
    } cases[3];
    cases[0].what = "out of range";
    cases[0].bodies.Add(0, 0, 0, 0, 0, 0, 1.0);
    cases[0].bodies.Add(1, 0, 0, 0, 1, 0, 1e-3);
    cases[0].body = 2;
    cases[1].what = "a NaN position";
    cases[1].bodies.Add(0, 0, 0, 0, 0, 0, 1.0);
    cases[1].bodies.Add(nan, 0, 0, 0, 1, 0, 1e-3);
    cases[1].body = 1;
    cases[2].what = "the other at the same place, the third without mass";
    cases[2].bodies.Add(0, 0, 0, 0, 0, 0, 1.0);
    cases[2].bodies.Add(0, 0, 0, 0, 1, 0, 1e-3);
    cases[2].bodies.Add(1, 0, 0, 0, 1, 0, 0.0);
    cases[2].body = 1;
    for (const Case& c : cases) {
        OrbitReference r;
        r.mass = 42.0;
        EXPECT_FALSE(FindOrbitReference(c.bodies.View(), c.body, 1.0, r)) << c.what;
        EXPECT_EQ(r.mass, 42.0) << c.what;
    }
    // A body whose values are not finite is no candidate for the others either.
    Bodies b;
    b.Add(0, 0, 0, 0, 0, 0, 1.0);
    b.Add(1, 0, 0, 0, 1, 0, 1e-3);
    b.Add(nan, nan, nan, 0, 0, 0, 5.0);
    OrbitReference r;
    ASSERT_TRUE(FindOrbitReference(b.View(), 1, 1.0, r));
    EXPECT_EQ(r.primary, 0);
}

// A body list's bodies, text lines left out, in list order, found again by id.
TEST_F(CoreTest, BodyStatesOfAListLeaveTextLinesOut) {
    MassList list;
    list.Add(MakePlanet(1, 2, 3, 5.0, 10.0, 0.1, 0.2, 0.3, 7));
    list.Add(new Message(JexPoint(5, 5, 0), 10));
    list.Add(MakePlanet(-1, 0, 0, 2.0, 10.0, 0, 0, 0, 9));
    BodyStateArrays a;
    CollectBodyStates(list, a);
    CollectBodyStates(list, a); // again: nothing doubled
    ASSERT_EQ(a.bodies.size(), 2u);
    const BodyStates s = a.View();
    EXPECT_EQ(s.n, 2u);
    EXPECT_EQ(a.IndexOfId(9), 0);
    EXPECT_EQ(a.IndexOfId(7), 1);
    EXPECT_EQ(a.IndexOfId(8), -1);
    EXPECT_EQ(s.pos[3], 1.0);
    EXPECT_EQ(s.pos[5], 3.0);
    EXPECT_EQ(s.vel[4], 0.2);
    EXPECT_EQ(s.mass[1], 5.0);
    EXPECT_EQ(s.kinds[1], KIND_PLANET);
}

} // namespace
