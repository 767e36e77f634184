// Kepler's equation by Newton's method, and the state on an ellipse from its elements.
#include "build/kepler.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double RAD = PI / 180.0; // radians per degree

} // namespace

double SolveKepler(double meanAnomaly, double e) {
    // Solve for M reduced to [-pi, pi], where f(E) = E - e sin E - M is monotone and
    // Newton's method from E = M + e sin M converges for every e < 1 within a few steps.
    const double turns = std::round(meanAnomaly / (2.0 * PI));
    const double m = meanAnomaly - turns * 2.0 * PI;
    double E = m + e * std::sin(m);
    for (int k = 0; k < 50; ++k) {
        const double step = (E - e * std::sin(E) - m) / (1.0 - e * std::cos(E));
        E -= step;
        if (std::fabs(step) <= 1e-15 * (1.0 + std::fabs(E)))
            break;
    }
    return E + turns * 2.0 * PI;
}

OrbitState StateFromElements(const OrbitalElements& el, double mu) {
    const double w = (el.peri - el.node) * RAD; // argument of the pericentre
    const double node = el.node * RAD;
    const double inc = el.i * RAD;
    const double E = SolveKepler((el.L - el.peri) * RAD, el.e);
    const double root = std::sqrt(1.0 - el.e * el.e);
    const double n = std::sqrt(mu / (el.a * el.a * el.a)); // mean motion, rad per time unit
    const double rate = n / (1.0 - el.e * std::cos(E));    // dE/dt
    // In the orbit's plane, x towards the pericentre.
    const double px = el.a * (std::cos(E) - el.e);
    const double py = el.a * root * std::sin(E);
    const double pvx = -el.a * std::sin(E) * rate;
    const double pvy = el.a * root * std::cos(E) * rate;
    // Unit vectors towards the pericentre (P) and 90 degrees ahead of it (Q).
    const double cw = std::cos(w), sw = std::sin(w);
    const double cn = std::cos(node), sn = std::sin(node);
    const double ci = std::cos(inc), si = std::sin(inc);
    const double P[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
    const double Q[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
    return OrbitState{px * P[0] + py * Q[0],   px * P[1] + py * Q[1],   px * P[2] + py * Q[2],
                      pvx * P[0] + pvy * Q[0], pvx * P[1] + pvy * Q[1], pvx * P[2] + pvy * Q[2]};
}
