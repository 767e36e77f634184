// Leapfrog and RK4: their orders on two-body orbits, the bounded energy error of
// the symplectic one, their written equations, and mass and momentum through
// merges. (The collision, removal and text-line rules they share with Euler are
// tested with Euler's, in collision_test.cpp and mass_list_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/staged_pass.h"
#include "core/system_totals.h"
#include "core_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Two bodies on an orbit of semi-major axis 1 su and eccentricity e about their
// centre of mass, which is at rest at the origin, with a period of `period`
// passes, starting at the pericentre: masses 1000 : 1, radii 1 km. The light body
// is the list's head.
void TwoBodyOrbit(MassList& list, double period, double e) {
    const double omega = 2.0 * PI / period;
    const double mu = omega * omega; // G (M + m) for a semi-major axis of 1
    const double total = mu / G;
    const double big = total * 1000.0 / 1001.0, small = total / 1001.0;
    const double r = 1.0 - e;
    const double v = std::sqrt(mu * (1.0 + e) / r); // relative speed at the pericentre
    list.Add(MakePlanet(-r * small / total, 0, 0, big, 1.0, 0, -v * small / total, 0, 1));
    list.Add(MakePlanet(r * big / total, 0, 0, small, 1.0, 0, v * big / total, 0, 2));
}

// Largest |E - E0| / |E0| after each pass, over all passes and over their first
// and their last tenth.
struct EnergyError {
    double largest = 0.0, firstTenth = 0.0, lastTenth = 0.0;
};

EnergyError EnergyErrorOf(int m, double period, double e, int orbits) {
    method = m;
    MassList list;
    TwoBodyOrbit(list, period, e);
    const int passes = static_cast<int>(period) * orbits;
    const double e0 = MeasureSystem(list).Energy();
    EnergyError err;
    for (int k = 1; k <= passes; ++k) {
        list.UpdateAll();
        const double rel = std::fabs((MeasureSystem(list).Energy() - e0) / e0);
        err.largest = std::fmax(err.largest, rel);
        if (k <= passes / 10)
            err.firstTenth = std::fmax(err.firstTenth, rel);
        if (k > passes - passes / 10)
            err.lastTenth = std::fmax(err.lastTenth, rel);
    }
    return err;
}

// How far the light body is, after `orbits` whole periods of a circular orbit,
// from where the exact orbit puts it: its starting point.
double ClosingError(int m, double period, int orbits) {
    method = m;
    MassList list;
    TwoBodyOrbit(list, period, 0.0);
    const Mass* light = list.head;
    const double x0 = light->pos.fx, y0 = light->pos.fy;
    for (int k = 0; k < static_cast<int>(period) * orbits; ++k)
        list.UpdateAll();
    return std::hypot(light->pos.fx - x0, light->pos.fy - y0);
}

using Staged = CoreTest;

// Halving the step (twice the passes per orbit) divides the error of a method of
// order p by 2^p: 4 for Leapfrog, 16 for RK4 once the step is small enough.
TEST_F(Staged, LeapfrogIsSecondOrderAndRk4FourthOrderOnACircularOrbit) {
    struct Case {
        int method;
        double period; // passes per orbit of the coarser run
        double low, high;
    } cases[] = {{METHOD_LEAPFROG, 64, 3.8, 4.2}, {METHOD_RK4, 1024, 14.5, 17.5}};
    for (const Case& c : cases) {
        const double coarse = ClosingError(c.method, c.period, 4);
        const double fine = ClosingError(c.method, 2 * c.period, 4);
        EXPECT_GT(coarse / fine, c.low) << c.method << ": " << coarse << " then " << fine;
        EXPECT_LT(coarse / fine, c.high) << c.method << ": " << coarse << " then " << fine;
    }
}

// On a circular orbit Leapfrog's O(h^2) energy term is the same all along the
// orbit, so what the energy shows there is fourth order; an eccentric orbit shows
// the second order. Either way the error stays bounded: no growth over 50 orbits.
TEST_F(Staged, LeapfrogEnergyErrorIsBoundedAndSecondOrder) {
    struct Case {
        double e;
        double low, high; // ratio of the errors at 64 and 128 passes per orbit
    } cases[] = {{0.0, 15.0, 17.0}, {0.5, 3.8, 4.3}};
    for (const Case& c : cases) {
        const EnergyError coarse = EnergyErrorOf(METHOD_LEAPFROG, 64, c.e, 50);
        const EnergyError fine = EnergyErrorOf(METHOD_LEAPFROG, 128, c.e, 50);
        EXPECT_GT(coarse.largest / fine.largest, c.low) << c.e;
        EXPECT_LT(coarse.largest / fine.largest, c.high) << c.e;
        for (const EnergyError& err : {coarse, fine}) {
            EXPECT_LE(err.lastTenth, 1.05 * err.firstTenth) << c.e;
            EXPECT_GT(err.largest, 0.0) << c.e;
        }
    }
}

// RK4 is not symplectic: its energy error is far smaller at the same step, but it
// drifts, orbit after orbit.
TEST_F(Staged, Rk4EnergyErrorIsSmallAndDrifts) {
    const EnergyError rk4 = EnergyErrorOf(METHOD_RK4, 256, 0.5, 10);
    const EnergyError leapfrog = EnergyErrorOf(METHOD_LEAPFROG, 256, 0.5, 10);
    EXPECT_LT(rk4.largest, leapfrog.largest / 100.0);
    const EnergyError fine = EnergyErrorOf(METHOD_RK4, 512, 0.5, 10);
    EXPECT_GT(rk4.largest / fine.largest, 16.0) << "fourth order or better";
    const EnergyError longer = EnergyErrorOf(METHOD_RK4, 256, 0.5, 50);
    EXPECT_GT(longer.lastTenth, 4.0 * longer.firstTenth);
}

// Euler (velocity first, then the position with the new velocity) is symplectic
// too: its energy error is bounded, but first order.
TEST_F(Staged, EulerEnergyErrorIsBoundedAndFirstOrder) {
    const EnergyError coarse = EnergyErrorOf(METHOD_EULER, 256, 0.5, 50);
    const EnergyError fine = EnergyErrorOf(METHOD_EULER, 512, 0.5, 50);
    EXPECT_GT(coarse.largest / fine.largest, 1.9);
    EXPECT_LT(coarse.largest / fine.largest, 2.4);
    for (const EnergyError& err : {coarse, fine})
        EXPECT_LE(err.lastTenth, 1.05 * err.firstTenth);
}

// The equations of one pass, written out for two bodies apart (h = 1):
// a(p, q, m) = G m / d^3 (q - p) with d = |q - p|.
struct Body {
    double x, y, vx, vy, m;
};

// Body at (bx, by) pulled by o at (ox, oy); the sums start at +0.
void Acc(double bx, double by, const Body& o, double ox, double oy, double& ax, double& ay) {
    const double dx = ox - bx, dy = oy - by;
    const double d = std::sqrt(dx * dx + dy * dy + 0.0 * 0.0);
    const double f = (G * o.m) / (d * d * d);
    ax = 0.0 + f * dx;
    ay = 0.0 + f * dy;
}

TEST_F(Staged, OnePassFollowsTheWrittenEquations) {
    const Body b0{0.25, -0.5, 1e-3, 2e-3, 3.0e5}, b1{1.5, 0.75, -2e-3, 4e-3, 1.0e5};
    for (int m : {METHOD_LEAPFROG, METHOD_RK4}) {
        method = m;
        MassList list;
        Planet* p0 = MakePlanet(b0.x, b0.y, 0, b0.m, 1.0, b0.vx, b0.vy, 0, 1);
        Planet* p1 = MakePlanet(b1.x, b1.y, 0, b1.m, 1.0, b1.vx, b1.vy, 0, 2);
        list.Add(p0);
        list.Add(new Message(JexPoint(1, 0, 0), 40)); // pulls nothing, is pulled by nothing
        list.Add(p1);
        list.UpdateAll();

        Body w[2] = {b0, b1};
        auto accel = [&](const double(&x)[2], const double(&y)[2], double(&ax)[2], double(&ay)[2]) {
            Acc(x[0], y[0], w[1], x[1], y[1], ax[0], ay[0]);
            Acc(x[1], y[1], w[0], x[0], y[0], ax[1], ay[1]);
        };
        double x[2] = {b0.x, b1.x}, y[2] = {b0.y, b1.y}, ax[2], ay[2];
        if (m == METHOD_LEAPFROG) {
            accel(x, y, ax, ay);
            for (int i = 0; i < 2; ++i) {
                w[i].vx = w[i].vx + ax[i] * 0.5; // kick
                w[i].vy = w[i].vy + ay[i] * 0.5;
                x[i] = x[i] + w[i].vx; // drift
                y[i] = y[i] + w[i].vy;
            }
            accel(x, y, ax, ay);
            for (int i = 0; i < 2; ++i) {
                w[i].vx = w[i].vx + ax[i] * 0.5; // kick
                w[i].vy = w[i].vy + ay[i] * 0.5;
            }
        } else {
            double sx[2], sy[2], svx[2], svy[2], sax[2], say[2], vx[2], vy[2];
            accel(x, y, ax, ay); // k1
            for (int i = 0; i < 2; ++i) {
                sx[i] = x[i] + w[i].vx * 0.5;
                sy[i] = y[i] + w[i].vy * 0.5;
                vx[i] = w[i].vx + ax[i] * 0.5;
                vy[i] = w[i].vy + ay[i] * 0.5;
                svx[i] = w[i].vx; // the weighted sums start with k1
                svy[i] = w[i].vy;
                sax[i] = ax[i];
                say[i] = ay[i];
            }
            for (double fraction : {0.5, 1.0}) { // k2, then k3
                accel(sx, sy, ax, ay);
                for (int i = 0; i < 2; ++i) {
                    svx[i] = svx[i] + 2.0 * vx[i];
                    svy[i] = svy[i] + 2.0 * vy[i];
                    sax[i] = sax[i] + 2.0 * ax[i];
                    say[i] = say[i] + 2.0 * ay[i];
                    sx[i] = fraction == 0.5 ? x[i] + vx[i] * 0.5 : x[i] + vx[i];
                    sy[i] = fraction == 0.5 ? y[i] + vy[i] * 0.5 : y[i] + vy[i];
                    vx[i] = fraction == 0.5 ? w[i].vx + ax[i] * 0.5 : w[i].vx + ax[i];
                    vy[i] = fraction == 0.5 ? w[i].vy + ay[i] * 0.5 : w[i].vy + ay[i];
                }
            }
            accel(sx, sy, ax, ay); // k4
            for (int i = 0; i < 2; ++i) {
                x[i] = x[i] + (svx[i] + 1.0 * vx[i]) / 6.0;
                y[i] = y[i] + (svy[i] + 1.0 * vy[i]) / 6.0;
                w[i].vx = w[i].vx + (sax[i] + 1.0 * ax[i]) / 6.0;
                w[i].vy = w[i].vy + (say[i] + 1.0 * ay[i]) / 6.0;
            }
        }
        const Planet* got[2] = {p0, p1};
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(SameBits(got[i]->pos.fx, x[i])) << m << " body " << i;
            EXPECT_TRUE(SameBits(got[i]->pos.fy, y[i])) << m << " body " << i;
            EXPECT_TRUE(SameBits(got[i]->vel.fx, w[i].vx)) << m << " body " << i;
            EXPECT_TRUE(SameBits(got[i]->vel.fy, w[i].vy)) << m << " body " << i;
            EXPECT_EQ(got[i]->pos.fz, 0.0);
            EXPECT_TRUE(SameBits(got[i]->prevPos.fx, i ? b1.x : b0.x));
        }
        EXPECT_EQ(list.passes, 1);
    }
}

// Merges under the two methods keep the mass and the momentum of the system: each
// pair pulls both ways alike, and a condemned body pulls no more once its mass and
// momentum are its absorber's.
TEST_F(Staged, MergesKeepMassAndMomentum) {
    G = 1e-5;
    for (int m : {METHOD_LEAPFROG, METHOD_RK4}) {
        method = m;
        MassList list;
        std::mt19937 gen(3);
        std::uniform_real_distribution<double> coord(-1.0, 1.0);
        std::uniform_real_distribution<double> speed(-1e-3, 1e-3);
        std::uniform_real_distribution<double> mass(0.1, 8.0);
        for (int i = 0; i < 60; ++i) {
            const double r = (i % 7 == 0) ? 4e7 : 5000.0; // a few large bodies swallow others
            list.Add(MakePlanet(coord(gen), coord(gen), coord(gen), mass(gen), r, speed(gen),
                                speed(gen), speed(gen), i + 1));
        }
        const SystemTotals before = MeasureSystem(list);
        for (int k = 0; k < 40; ++k)
            list.UpdateAll();
        const SystemTotals after = MeasureSystem(list);
        ASSERT_LT(after.bodies, 40) << m << ": the bodies merged";
        double scale = 0.0; // sum of m |v|, the size of the momenta that cancel
        for (const Mass* o = list.head; o; o = o->next)
            scale += o->mass * std::hypot(o->vel.fx, o->vel.fy, o->vel.fz);
        EXPECT_NEAR(after.mass, before.mass, 1e-12 * before.mass) << m;
        EXPECT_NEAR(after.px, before.px, 1e-12 * scale) << m;
        EXPECT_NEAR(after.py, before.py, 1e-12 * scale) << m;
        EXPECT_NEAR(after.pz, before.pz, 1e-12 * scale) << m;
    }
}

// The accelerations are those of the bodies alone: a body far away pulls exactly
// as the pair rule says, and a lone body feels nothing.
TEST_F(Staged, StageAccelerationsFollowThePairRule) {
    MassList list;
    Planet* a = MakePlanet(0, 0, 0, 1.0, 1.0);
    Planet* b = MakePlanet(3, 4, 0, 2.0, 1.0); // d = 5
    list.Add(a);
    list.Add(b);
    StageAccelerations(list, &Mass::pos);
    const double f = (G * 2.0) / (5.0 * 5.0 * 5.0);
    EXPECT_EQ(a->stage.ax, f * 3.0);
    EXPECT_EQ(a->stage.ay, f * 4.0);
    EXPECT_EQ(a->stage.az, 0.0);
    EXPECT_NEAR(std::hypot(a->stage.ax, a->stage.ay), G * 2.0 / 25.0, 1e-15 * G);
    b->condemned = true; // a condemned body pulls no more
    StageAccelerations(list, &Mass::pos);
    EXPECT_EQ(a->stage.ax, 0.0);
    EXPECT_EQ(a->stage.ay, 0.0);
}

} // namespace
