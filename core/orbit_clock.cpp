// Turns counted in a fixed plane, their ends found between two samples.
#include "core/orbit_clock.h"

#include <cmath>

namespace {

constexpr double TWO_PI = 2.0 * 3.14159265358979323846;

double Dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

bool OrbitClock::Start(double t, const double r[3], const double v[3]) {
    running = false;
    turns = 0;
    const double h[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2],
                         r[0] * v[1] - r[1] * v[0]};
    const double rn = std::sqrt(Dot(r, r));
    const double hn = std::sqrt(Dot(h, h));
    if (!std::isfinite(t) || !std::isfinite(rn) || !std::isfinite(hn) || !(rn > 0.0) ||
        !(hn > 1e-12 * rn * std::sqrt(Dot(v, v))))
        return false;
    for (int c = 0; c < 3; ++c)
        e1[c] = r[c] / rn;
    // e2 = h x e1 / |h|: in the plane, a quarter turn ahead in the sense of the motion.
    e2[0] = (h[1] * e1[2] - h[2] * e1[1]) / hn;
    e2[1] = (h[2] * e1[0] - h[0] * e1[2]) / hn;
    e2[2] = (h[0] * e1[1] - h[1] * e1[0]) / hn;
    startTime = lastTime = turnEnd = previousTurnEnd = t;
    lastAngle = 0.0;
    running = true;
    return true;
}

void OrbitClock::Sample(double t, const double r[3]) {
    if (!running)
        return;
    const double angle = std::atan2(Dot(r, e2), Dot(r, e1));
    if (!std::isfinite(angle) || !(t > lastTime))
        return;
    // The turn since the last sample, taken as the shorter way round.
    const double now = lastAngle + std::remainder(angle - lastAngle, TWO_PI);
    // Every whole turn passed between the two samples, timed as if the angle grew evenly.
    for (double end = (turns + 1) * TWO_PI; now >= end; end = (turns + 1) * TWO_PI) {
        previousTurnEnd = turnEnd;
        turnEnd = lastTime + (t - lastTime) * (end - lastAngle) / (now - lastAngle);
        ++turns;
    }
    lastAngle = now;
    lastTime = t;
}

std::optional<double> OrbitClock::LastPeriod() const {
    if (turns == 0)
        return std::nullopt;
    return turnEnd - previousTurnEnd;
}

std::optional<double> OrbitClock::MeanPeriod() const {
    if (turns == 0)
        return std::nullopt;
    return (turnEnd - startTime) / turns;
}
