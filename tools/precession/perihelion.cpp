// Two bodies, RK4 on arrays or the program's own passes, and the perihelion's direction at
// each passage.
#include "tools/precession/perihelion.h"

#include <cmath>

#include "build/ephemeris.h"
#include "build/sky.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/units.h"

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

namespace {

// Mercury at perihelion on the x axis, moving along y; the Sun moving so that the momentum is
// zero.
TwoBodies StartAtPerihelion(double mu) {
    const double rp = MERCURY_A * (1.0 - MERCURY_E);
    const double vp = std::sqrt(mu * (1.0 + MERCURY_E) / rp);
    const double share = SKY_BODIES[EPHEMERIS_MERCURY].gm / mu; // of the relative motion
    return TwoBodies{{-share * rp, 0.0, 0.0, (1.0 - share) * rp, 0.0, 0.0},
                     {0.0, -share * vp, 0.0, 0.0, (1.0 - share) * vp, 0.0}};
}

// The passages over `steps` steps of `step` days each, advance(s) moving s on by one.
template <class Advance>
PerihelionPassages Passages(TwoBodies s, double mu, long steps, double step, Advance advance) {
    PerihelionPassages p;
    double firstAngle = 0.0, lastAngle = 0.0;
    double before = RadialSpeed(s);
    double angleBefore = PerihelionAngle(s, mu);
    for (long n = 1; n <= steps; ++n) {
        advance(s);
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

RelativisticAdvance Difference(const PerihelionPassages& with, const PerihelionPassages& without) {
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

} // namespace

PerihelionPassages MeasurePerihelion(double days, double step, bool relativity) {
    const TwoBodyRun run(relativity);
    const double mu = run.Mu();
    return Passages(StartAtPerihelion(mu), mu, std::lround(days / step), step,
                    [&](TwoBodies& s) { run.Step(s, step); });
}

PerihelionPassages MeasurePerihelionInPasses(long passes, int pathMethod, bool withTerm) {
    // The program's start: its planetary units, one day a pass, G times each mass the GM.
    ResetUnitsToLoadValues();
    const int oldMethod = method, oldRelativity = relativity;
    method = pathMethod;
    relativity = withTerm ? RELATIVITY_SUN : RELATIVITY_NONE;
    const double mu = SKY_BODIES[EPHEMERIS_SUN].gm + SKY_BODIES[EPHEMERIS_MERCURY].gm;
    const TwoBodies start = StartAtPerihelion(mu);
    MassList list;
    Mass* sun = new Star(JexPoint(start.pos[0], start.pos[1], start.pos[2], true),
                         JexSize(start.vel[0], start.vel[1], start.vel[2], true),
                         SKY_BODIES[EPHEMERIS_SUN].gm / G, 1, SKY_BODIES[EPHEMERIS_SUN].radius);
    Mass* mercury =
        new Planet(JexPoint(start.pos[3], start.pos[4], start.pos[5], true),
                   JexSize(start.vel[3], start.vel[4], start.vel[5], true),
                   SKY_BODIES[EPHEMERIS_MERCURY].gm / G, 2, SKY_BODIES[EPHEMERIS_MERCURY].radius);
    list.Add(sun);
    list.Add(mercury);
    const PerihelionPassages p = Passages(start, mu, passes, 1.0, [&](TwoBodies& s) {
        list.UpdateAll();
        const Mass* const bodies[2] = {sun, mercury};
        for (int b = 0; b < 2; ++b) {
            const double pos[3] = {bodies[b]->pos.fx, bodies[b]->pos.fy, bodies[b]->pos.fz};
            const double vel[3] = {bodies[b]->vel.fx, bodies[b]->vel.fy, bodies[b]->vel.fz};
            for (int k = 0; k < 3; ++k) {
                s.pos[3 * b + k] = pos[k];
                s.vel[3 * b + k] = vel[k];
            }
        }
    });
    method = oldMethod;
    relativity = oldRelativity;
    return p;
}

RelativisticAdvance MeasureRelativisticAdvanceInPasses(long passes, int pathMethod) {
    return Difference(MeasurePerihelionInPasses(passes, pathMethod, true),
                      MeasurePerihelionInPasses(passes, pathMethod, false));
}

RelativisticAdvance MeasureRelativisticAdvance(double days, double step) {
    return Difference(MeasurePerihelion(days, step, true), MeasurePerihelion(days, step, false));
}
