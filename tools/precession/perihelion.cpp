// Two bodies, RK4 and the perihelion's direction at each passage.
#include "tools/precession/perihelion.h"

#include <cmath>

#include "build/ephemeris.h"
#include "build/sky.h"
#include "core/relativity.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double ARCSEC_PER_RADIAN = 180.0 * 3600.0 / PI;
constexpr double DAYS_PER_JULIAN_CENTURY = 36525.0;
// Mercury's mean orbit at J2000 (AU, plain).
constexpr double MERCURY_A = 0.38709893;
constexpr double MERCURY_E = 0.20563069;

// The Sun (body 0) and Mercury (body 1): positions and velocities, x y z each.
struct TwoBodies {
    double pos[6];
    double vel[6];
};

class TwoBodyRun {
  public:
    explicit TwoBodyRun(bool relativity) : withTerm(relativity) {
        masses[0] = SKY_BODIES[EPHEMERIS_SUN].gm; // G = 1: masses are GM, AU^3 / day^2
        masses[1] = SKY_BODIES[EPHEMERIS_MERCURY].gm;
    }

    // The accelerations at state s.
    void Accelerations(const TwoBodies& s, double acc[6]) const {
        const double dx = s.pos[3] - s.pos[0];
        const double dy = s.pos[4] - s.pos[1];
        const double dz = s.pos[5] - s.pos[2];
        const double r2 = dx * dx + dy * dy + dz * dz;
        const double inv3 = 1.0 / (r2 * std::sqrt(r2));
        const double d[3] = {dx, dy, dz};
        for (int k = 0; k < 3; ++k) {
            acc[k] = masses[1] * d[k] * inv3;
            acc[3 + k] = -masses[0] * d[k] * inv3;
        }
        if (withTerm)
            AddStarRelativity(s.pos, s.vel, masses, 2, 0, 1.0, light, acc);
    }

    // One step of classical RK4.
    void Step(TwoBodies& s, double h) const {
        double k1v[6], k2v[6], k3v[6], k4v[6]; // accelerations
        double k1x[6], k2x[6], k3x[6], k4x[6]; // velocities
        TwoBodies t;
        Accelerations(s, k1v);
        for (int i = 0; i < 6; ++i) {
            k1x[i] = s.vel[i];
            t.pos[i] = s.pos[i] + 0.5 * h * k1x[i];
            t.vel[i] = s.vel[i] + 0.5 * h * k1v[i];
        }
        Accelerations(t, k2v);
        for (int i = 0; i < 6; ++i) {
            k2x[i] = t.vel[i];
            t.pos[i] = s.pos[i] + 0.5 * h * k2x[i];
            t.vel[i] = s.vel[i] + 0.5 * h * k2v[i];
        }
        Accelerations(t, k3v);
        for (int i = 0; i < 6; ++i) {
            k3x[i] = t.vel[i];
            t.pos[i] = s.pos[i] + h * k3x[i];
            t.vel[i] = s.vel[i] + h * k3v[i];
        }
        Accelerations(t, k4v);
        for (int i = 0; i < 6; ++i) {
            k4x[i] = t.vel[i];
            s.pos[i] += h / 6.0 * (k1x[i] + 2.0 * k2x[i] + 2.0 * k3x[i] + k4x[i]);
            s.vel[i] += h / 6.0 * (k1v[i] + 2.0 * k2v[i] + 2.0 * k3v[i] + k4v[i]);
        }
    }

    double Mu() const { return masses[0] + masses[1]; }

  private:
    bool withTerm;
    double masses[2];
    double light = LightSpeedInUnits(); // AU per day in the planetary units at load
};

// Mercury relative to the Sun.
void Relative(const TwoBodies& s, double r[3], double v[3]) {
    for (int k = 0; k < 3; ++k) {
        r[k] = s.pos[3 + k] - s.pos[k];
        v[k] = s.vel[3 + k] - s.vel[k];
    }
}

double RadialSpeed(const TwoBodies& s) {
    double r[3], v[3];
    Relative(s, r, v);
    return r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
}

// Direction of the perihelion in the orbit's plane (z = 0): the angle of the eccentricity
// vector (v x h) / mu - r / |r|.
double PerihelionAngle(const TwoBodies& s, double mu) {
    double r[3], v[3];
    Relative(s, r, v);
    const double h = r[0] * v[1] - r[1] * v[0];
    const double rn = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double ex = v[1] * h / mu - r[0] / rn;
    const double ey = -v[0] * h / mu - r[1] / rn;
    return std::atan2(ey, ex);
}

// b - a, in -pi .. pi.
double Turn(double a, double b) {
    return std::remainder(b - a, 2.0 * PI);
}

} // namespace

PerihelionPassages MeasurePerihelion(double days, double step, bool relativity) {
    const TwoBodyRun run(relativity);
    const double mu = run.Mu();
    // Mercury at perihelion on the x axis, moving along y; the Sun moving so that the
    // momentum is zero.
    const double rp = MERCURY_A * (1.0 - MERCURY_E);
    const double vp = std::sqrt(mu * (1.0 + MERCURY_E) / rp);
    const double share = SKY_BODIES[EPHEMERIS_MERCURY].gm / mu; // of the relative motion
    TwoBodies s = {{-share * rp, 0.0, 0.0, (1.0 - share) * rp, 0.0, 0.0},
                   {0.0, -share * vp, 0.0, 0.0, (1.0 - share) * vp, 0.0}};

    PerihelionPassages p;
    double firstAngle = 0.0, lastAngle = 0.0;
    const long steps = std::lround(days / step);
    double before = RadialSpeed(s);
    double angleBefore = PerihelionAngle(s, mu);
    for (long n = 1; n <= steps; ++n) {
        run.Step(s, step);
        const double after = RadialSpeed(s);
        const double angleAfter = PerihelionAngle(s, mu);
        if (before < 0.0 && after >= 0.0) {
            // The passage lies where the radial speed is zero: interpolated within the step.
            const double f = before / (before - after);
            const double day = (static_cast<double>(n - 1) + f) * step;
            const double angle = angleBefore + f * Turn(angleBefore, angleAfter);
            if (p.passages == 0) {
                p.firstDay = day;
                firstAngle = angle;
            }
            p.lastDay = day;
            lastAngle = angle;
            ++p.passages;
        }
        before = after;
        angleBefore = angleAfter;
    }
    p.turned = Turn(firstAngle, lastAngle);
    if (p.passages > 1)
        p.periodDays = (p.lastDay - p.firstDay) / (p.passages - 1);
    return p;
}

RelativisticAdvance MeasureRelativisticAdvance(double days, double step) {
    const PerihelionPassages with = MeasurePerihelion(days, step, true);
    const PerihelionPassages without = MeasurePerihelion(days, step, false);
    RelativisticAdvance a;
    a.orbits = with.passages;
    a.periodDays = with.periodDays;
    if (with.passages < 2 || without.passages < 2)
        return a;
    const double rateWith = with.turned / (with.lastDay - with.firstDay); // rad / day
    const double rateWithout = without.turned / (without.lastDay - without.firstDay);
    a.arcsecPerCentury = (rateWith - rateWithout) * DAYS_PER_JULIAN_CENTURY * ARCSEC_PER_RADIAN;
    a.arcsecPerOrbit = (rateWith - rateWithout) * with.periodDays * ARCSEC_PER_RADIAN;
    a.newtonianPerCentury = rateWithout * DAYS_PER_JULIAN_CENTURY * ARCSEC_PER_RADIAN;
    return a;
}
