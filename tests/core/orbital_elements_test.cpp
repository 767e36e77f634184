// Orbital elements from a state: Kepler orbits of known elements (circles, ellipses up to
// e = 0.99, inclined, retrograde, in the reference plane), parabolas and hyperbolas, straight
// falls, and the states that give no orbit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "build/kepler.h"
#include "core/orbital_elements.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RAD = PI / 180.0;

// The state on any conic of pericentre q and eccentricity e at true anomaly nu, its plane
// turned by the node, inclination and argument of the pericentre (degrees): the textbook
// form through the semi-latus rectum p = q (1 + e), good for every e.
void StateOnConic(double q, double e, double i, double node, double w, double nu, double mu,
                  double r[3], double v[3]) {
    const double p = q * (1.0 + e);
    const double rn = p / (1.0 + e * std::cos(nu * RAD));
    const double px = rn * std::cos(nu * RAD), py = rn * std::sin(nu * RAD);
    const double s = std::sqrt(mu / p);
    const double vx = -s * std::sin(nu * RAD), vy = s * (e + std::cos(nu * RAD));
    const double cw = std::cos(w * RAD), sw = std::sin(w * RAD);
    const double cn = std::cos(node * RAD), sn = std::sin(node * RAD);
    const double ci = std::cos(i * RAD), si = std::sin(i * RAD);
    const double P[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
    const double Q[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
    for (int c = 0; c < 3; ++c) {
        r[c] = px * P[c] + py * Q[c];
        v[c] = vx * P[c] + vy * Q[c];
    }
}

// Angles compared on the circle: 359.9999999 and 0 are close.
double AngleGap(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

// Ellipses from the Kepler solver of the Solar System build: a, e, i, node, pericentre
// longitude and mean longitude (degrees) in, the elements out.
TEST(OrbitalElements, EllipsesOfKnownElementsComeBack) {
    struct Case {
        const char* what;
        double a, e, i, node, w, meanAnomaly, mu;
    } cases[] = {
        {"moderate", 1.0, 0.5, 10.0, 40.0, 70.0, 30.0, 1.0},
        {"nearly parabolic at apocentre", 1.0, 0.99, 5.0, 100.0, 250.0, 180.0, 1.0},
        {"nearly parabolic near pericentre", 2.5, 0.99, 20.0, 300.0, 10.0, 0.5, 3.0},
        {"inclined", 5.2, 0.05, 60.0, 120.0, 300.0, 200.0, 2.959e-4},
        {"polar", 1.0, 0.2, 90.0, 15.0, 45.0, 90.0, 1.0},
        {"retrograde", 3.0, 0.3, 150.0, 200.0, 80.0, 310.0, 0.5},
        {"retrograde, like a comet", 17.8, 0.967, 162.2, 58.4, 111.3, 20.0, 2.959e-4},
    };
    for (const Case& c : cases) {
        const OrbitalElements el{c.a, c.e, c.i, c.node, c.node + c.w, c.node + c.w + c.meanAnomaly};
        const OrbitState s = StateFromElements(el, c.mu);
        const double r[3] = {s.x, s.y, s.z}, v[3] = {s.vx, s.vy, s.vz};
        OsculatingOrbit o;
        ASSERT_TRUE(OrbitFromState(r, v, c.mu, o)) << c.what;
        EXPECT_EQ(o.shape, OrbitShape::ELLIPSE) << c.what;
        EXPECT_NEAR(o.a, c.a, 1e-11 * c.a) << c.what;
        EXPECT_NEAR(o.e, c.e, 1e-11) << c.what;
        EXPECT_NEAR(o.q, c.a * (1.0 - c.e), 1e-11 * c.a) << c.what;
        EXPECT_NEAR(o.i, c.i, 1e-9) << c.what;
        EXPECT_LT(AngleGap(o.node, c.node), 1e-9) << c.what;
        EXPECT_LT(AngleGap(o.argPeri, c.w), 1e-8) << c.what;
        EXPECT_NEAR(o.period, 2.0 * PI * std::sqrt(c.a * c.a * c.a / c.mu), 1e-10 * o.period)
            << c.what;
        EXPECT_NEAR(o.energy, -c.mu / (2.0 * c.a), 1e-12 * c.mu / c.a) << c.what;
        EXPECT_FALSE(o.circular || o.equatorial || o.radial) << c.what;
        EXPECT_EQ(o.i > 90.0, c.i > 90.0) << c.what;
        // The anomaly: the mean anomaly it implies is the one the state was made at.
        const double E = 2.0 * std::atan(std::sqrt((1.0 - o.e) / (1.0 + o.e)) *
                                         std::tan(0.5 * o.trueAnomaly * RAD));
        EXPECT_LT(AngleGap((E - o.e * std::sin(E)) / RAD, c.meanAnomaly), 1e-7) << c.what;
    }
}

// Where an angle has no meaning it is 0, flagged, and the next angle is counted from the
// line that is left: the node for a circle, the x axis in the reference plane.
TEST(OrbitalElements, AnglesWithoutMeaningAreZeroAndSaidSo) {
    struct Case {
        const char* what;
        double q, e, i, node, w, nu;
        bool circular, equatorial;
        double node_, argPeri, trueAnomaly; // what the elements must say
    } cases[] = {
        {"circle, inclined", 1.0, 0.0, 30.0, 50.0, 40.0, 20.0, true, false, 50.0, 0.0, 60.0},
        {"ellipse in the plane", 1.0, 0.4, 0.0, 50.0, 40.0, 20.0, false, true, 0.0, 90.0, 20.0},
        {"circle in the plane", 2.0, 0.0, 0.0, 50.0, 40.0, 20.0, true, true, 0.0, 0.0, 110.0},
        // Going round clockwise seen from +z, angles count about -z.
        {"retrograde in the plane", 1.0, 0.4, 180.0, 50.0, 70.0, 20.0, false, true, 0.0, 20.0,
         20.0},
    };
    for (const Case& c : cases) {
        double r[3], v[3];
        StateOnConic(c.q, c.e, c.i, c.node, c.w, c.nu, 1.0, r, v);
        OsculatingOrbit o;
        ASSERT_TRUE(OrbitFromState(r, v, 1.0, o)) << c.what;
        EXPECT_EQ(o.circular, c.circular) << c.what;
        EXPECT_EQ(o.equatorial, c.equatorial) << c.what;
        EXPECT_FALSE(o.radial) << c.what;
        EXPECT_NEAR(o.i, c.i, 1e-9) << c.what;
        EXPECT_LT(AngleGap(o.node, c.node_), 1e-9) << c.what;
        EXPECT_LT(AngleGap(o.argPeri, c.argPeri), 1e-8) << c.what;
        EXPECT_LT(AngleGap(o.trueAnomaly, c.trueAnomaly), 1e-8) << c.what;
        EXPECT_EQ(o.shape, OrbitShape::ELLIPSE) << c.what;
    }
}

// Open orbits: a hyperbola has a negative a and positive energy, a parabola an infinite a
// and zero energy; neither comes back.
TEST(OrbitalElements, OpenOrbitsHaveNoPeriod) {
    struct Case {
        const char* what;
        double q, e, i, node, w, nu, mu;
        OrbitShape shape;
    } cases[] = {
        {"hyperbola", 1.0, 1.5, 20.0, 30.0, 40.0, 60.0, 1.0, OrbitShape::HYPERBOLA},
        {"fast hyperbola, retrograde", 0.3, 7.0, 120.0, 200.0, 10.0, -45.0, 2.0,
         OrbitShape::HYPERBOLA},
        {"hyperbola barely open", 1.0, 1.001, 10.0, 0.0, 0.0, 30.0, 1.0, OrbitShape::HYPERBOLA},
        {"parabola", 1.0, 1.0, 20.0, 30.0, 40.0, 60.0, 1.0, OrbitShape::PARABOLA},
        {"parabola at pericentre", 0.5, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, OrbitShape::PARABOLA},
    };
    for (const Case& c : cases) {
        double r[3], v[3];
        StateOnConic(c.q, c.e, c.i, c.node, c.w, c.nu, c.mu, r, v);
        OsculatingOrbit o;
        ASSERT_TRUE(OrbitFromState(r, v, c.mu, o)) << c.what;
        EXPECT_EQ(o.shape, c.shape) << c.what;
        EXPECT_TRUE(std::isinf(o.period) && o.period > 0.0) << c.what;
        EXPECT_NEAR(o.e, c.e, 1e-11) << c.what;
        EXPECT_NEAR(o.q, c.q, 1e-11 * c.q) << c.what;
        EXPECT_NEAR(o.i, c.i, 1e-9) << c.what;
        if (c.shape == OrbitShape::HYPERBOLA) {
            const double a = c.q / (1.0 - c.e); // negative
            EXPECT_NEAR(o.a, a, 1e-9 * std::fabs(a)) << c.what;
            EXPECT_NEAR(o.energy, -c.mu / (2.0 * a), 1e-9 * c.mu / std::fabs(a)) << c.what;
            EXPECT_GT(o.energy, 0.0) << c.what;
            EXPECT_LT(AngleGap(o.argPeri, c.w), 1e-8) << c.what;
            EXPECT_LT(AngleGap(o.trueAnomaly, c.nu), 1e-8) << c.what;
        } else {
            EXPECT_TRUE(std::isinf(o.a)) << c.what;
            EXPECT_NEAR(o.energy, 0.0, 1e-14 * c.mu / c.q) << c.what;
        }
    }
}

// Straight in or out: no plane, so no angles; the energy says whether it comes back.
TEST(OrbitalElements, StraightFallsAreRadialWithTheShapeOfTheirEnergy) {
    struct Case {
        double speed; // outward, at distance 2 with mu = 1: the escape speed is 1
        OrbitShape shape;
    } cases[] = {
        {0.0, OrbitShape::ELLIPSE}, {-0.5, OrbitShape::ELLIPSE}, {2.0, OrbitShape::HYPERBOLA}};
    for (const Case& c : cases) {
        const double r[3] = {1.2, -1.6, 0.0}; // |r| = 2
        const double v[3] = {0.6 * c.speed, -0.8 * c.speed, 0.0};
        OsculatingOrbit o;
        ASSERT_TRUE(OrbitFromState(r, v, 1.0, o)) << c.speed;
        EXPECT_TRUE(o.radial) << c.speed;
        EXPECT_EQ(o.shape, c.shape) << c.speed;
        EXPECT_EQ(o.e, 1.0);
        EXPECT_EQ(o.i, 0.0);
        EXPECT_EQ(o.node, 0.0);
        EXPECT_EQ(o.argPeri, 0.0);
        EXPECT_NEAR(o.energy, 0.5 * c.speed * c.speed - 0.5, 1e-15);
        if (c.shape == OrbitShape::ELLIPSE) {
            // Falling from rest at 2, the orbit reaches out to 2: a is 1.
            const double a = -1.0 / (2.0 * o.energy);
            EXPECT_NEAR(o.a, a, 1e-15);
            EXPECT_NEAR(o.period, 2.0 * PI * std::sqrt(a * a * a), 1e-12);
        } else {
            EXPECT_TRUE(std::isinf(o.period));
        }
    }
}

TEST(OrbitalElements, StatesThatGiveNoOrbitAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double r[3], v[3], mu;
    } cases[] = {
        {"at the centre", {0, 0, 0}, {1, 0, 0}, 1.0},
        {"no mass", {1, 0, 0}, {0, 1, 0}, 0.0},
        {"negative mass", {1, 0, 0}, {0, 1, 0}, -1.0},
        {"NaN position", {nan, 0, 0}, {0, 1, 0}, 1.0},
        {"infinite velocity", {1, 0, 0}, {0, inf, 0}, 1.0},
        {"NaN mu", {1, 0, 0}, {0, 1, 0}, nan},
    };
    for (const Case& c : cases) {
        OsculatingOrbit o;
        o.a = 123.0;
        EXPECT_FALSE(OrbitFromState(c.r, c.v, c.mu, o)) << c.what;
        EXPECT_EQ(o.a, 123.0) << c.what << ": untouched";
    }
}

} // namespace
