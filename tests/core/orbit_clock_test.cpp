// The sidereal period timed by OrbitClock: turns counted in the plane of the start, their
// ends found between samples, on circles sampled coarsely, ellipses sampled finely, orbits
// going either way round, and the starts that give no plane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "build/kepler.h"
#include "core/orbit_clock.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// On a circle the angle grows evenly: turns timed between samples are exact however few
// the samples, in any plane and either way round.
TEST(OrbitClock, TurnsOnACircleAreTimedExactlyBetweenSamples) {
    struct Case {
        const char* what;
        double period;
        int samplesPerTurn;
        double tilt;  // radians, of the plane about the x axis
        double sense; // +1 anticlockwise seen from the plane's own pole, -1 the other way
        double phase; // radians, where the body starts
    } cases[] = {
        {"in the x-y plane", 10.0, 7, 0.0, 1.0, 0.0},
        {"tilted, started anywhere", 3.7, 3, 1.1, 1.0, 2.5},
        {"clockwise", 100.0, 13, 0.0, -1.0, 4.0},
        {"polar, clockwise", 1.0, 5, PI / 2, -1.0, 1.0},
    };
    for (const Case& c : cases) {
        auto at = [&](double t, double r[3], double v[3]) {
            const double w = c.sense * 2.0 * PI / c.period;
            const double angle = c.phase + w * t;
            const double x = std::cos(angle), y = std::sin(angle);
            r[0] = x;
            r[1] = y * std::cos(c.tilt);
            r[2] = y * std::sin(c.tilt);
            v[0] = -w * y;
            v[1] = w * x * std::cos(c.tilt);
            v[2] = w * x * std::sin(c.tilt);
        };
        double r[3], v[3];
        const double t0 = 5.0;
        at(t0, r, v);
        OrbitClock clock;
        ASSERT_TRUE(clock.Start(t0, r, v)) << c.what;
        EXPECT_FALSE(clock.MeanPeriod()) << c.what << ": none before a turn";
        const double dt = c.period / c.samplesPerTurn * 1.013; // never on a turn's end
        int sample = 0;
        for (; clock.Turns() < 4; ++sample) {
            at(t0 + (sample + 1) * dt, r, v);
            clock.Sample(t0 + (sample + 1) * dt, r);
            ASSERT_LT(sample, 100) << c.what;
        }
        EXPECT_NEAR(*clock.MeanPeriod(), c.period, 1e-12 * c.period) << c.what;
        EXPECT_NEAR(*clock.LastPeriod(), c.period, 1e-12 * c.period) << c.what;
        EXPECT_GE(sample * dt, 4.0 * c.period) << c.what;
        EXPECT_LT((sample - 1) * dt, 4.0 * c.period) << c.what;
    }
}

// On an ellipse the angle does not grow evenly; samples a thousand a turn still time the
// period to a few parts in 1e7, and a start at any anomaly gives the same period.
TEST(OrbitClock, EllipsesSampledFinelyGiveTheirPeriod) {
    const double mu = 1.0;
    for (const double e : {0.1, 0.5, 0.9}) {
        for (const double start : {0.0, 100.0, 250.0}) {
            const double period = 2.0 * PI; // a = 1, mu = 1
            auto state = [&](double t, double r[3], double v[3]) {
                const OrbitState s = StateFromElements(
                    OrbitalElements{1.0, e, 30.0, 40.0, 90.0, 90.0 + start + t * 180.0 / PI}, mu);
                r[0] = s.x, r[1] = s.y, r[2] = s.z;
                v[0] = s.vx, v[1] = s.vy, v[2] = s.vz;
            };
            double r[3], v[3];
            state(0.0, r, v);
            OrbitClock clock;
            ASSERT_TRUE(clock.Start(0.0, r, v));
            const double dt = period / 1000.0;
            for (int k = 1; k <= 3100; ++k) {
                state(k * dt, r, v);
                clock.Sample(k * dt, r);
            }
            EXPECT_EQ(clock.Turns(), 3) << e << ", " << start;
            EXPECT_NEAR(*clock.MeanPeriod(), period, 2e-6 * period) << e << ", " << start;
        }
    }
}

TEST(OrbitClock, StartsWithoutAPlaneAreRefusedAndIgnoreSamples) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double t, r[3], v[3];
    } cases[] = {
        {"at the reference", 0.0, {0, 0, 0}, {0, 1, 0}}, {"at rest", 0.0, {1, 0, 0}, {0, 0, 0}},
        {"straight out", 0.0, {1, 1, 0}, {2, 2, 0}},     {"a NaN", 0.0, {1, 0, 0}, {0, nan, 0}},
        {"a NaN time", nan, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        OrbitClock clock;
        EXPECT_FALSE(clock.Start(c.t, c.r, c.v)) << c.what;
        EXPECT_FALSE(clock.Running()) << c.what;
        const double r[3] = {-1.0, 0.0, 0.0}, back[3] = {1.0, 0.0, 0.0};
        clock.Sample(1.0, r);
        clock.Sample(2.0, back);
        EXPECT_EQ(clock.Turns(), 0) << c.what;
    }
    // A sample that is no later than the last is ignored: the turn ends at 4, not at 3.
    OrbitClock clock;
    const double r[3] = {1.0, 0.0, 0.0}, v[3] = {0.0, 1.0, 0.0};
    ASSERT_TRUE(clock.Start(0.0, r, v));
    const double quarter[3] = {0.0, 1.0, 0.0}, half[3] = {-1.0, 0.0, 0.0};
    const double late[3] = {0.0, -1.0, 0.0}, home[3] = {1.0, 1e-12, 0.0};
    clock.Sample(1.0, quarter);
    clock.Sample(2.0, half);
    clock.Sample(3.0, late);
    clock.Sample(3.0, home);
    EXPECT_EQ(clock.Turns(), 0);
    clock.Sample(4.0, home);
    ASSERT_EQ(clock.Turns(), 1);
    EXPECT_NEAR(*clock.MeanPeriod(), 4.0, 1e-9);
}

} // namespace
