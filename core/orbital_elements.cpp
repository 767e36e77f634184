// Kepler elements from a relative state: the angular momentum gives the plane, the
// eccentricity vector the pericentre, the energy the size.
#include "core/orbital_elements.h"

#include <cmath>
#include <limits>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DEGREES = 180.0 / PI;

double Dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The angle (degrees, 0 .. 360) from direction from to direction to, about the axis.
double AngleAbout(const double from[3], const double to[3], const double axis[3]) {
    double c[3];
    Cross(from, to, c);
    const double angle = std::atan2(Dot(c, axis), Dot(from, to)) * DEGREES;
    return angle < 0.0 ? angle + 360.0 : angle;
}

bool Finite(const double a[3]) {
    return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
}

} // namespace

bool OrbitFromState(const double r[3], const double v[3], double mu, OsculatingOrbit& orbit) {
    if (!Finite(r) || !Finite(v) || !std::isfinite(mu) || !(mu > 0.0))
        return false;
    const double rn = std::sqrt(Dot(r, r));
    if (!(rn > 0.0))
        return false;
    OsculatingOrbit o;
    o.mu = mu;
    const double v2 = Dot(v, v);
    o.energy = 0.5 * v2 - mu / rn;

    double h[3];
    Cross(r, v, h);
    const double hn = std::sqrt(Dot(h, h));
    const double hxy = std::sqrt(h[0] * h[0] + h[1] * h[1]);
    // No angular momentum next to the size of r x v: the motion is along the line to the
    // centre, a conic of eccentricity 1 whatever the energy.
    o.radial = !(hn > 1e-12 * rn * std::sqrt(v2));
    if (o.radial) {
        o.e = 1.0;
        o.q = 0.0;
        o.circular = false;
        o.equatorial = false;
        o.shape = o.energy < 0.0   ? OrbitShape::ELLIPSE
                  : o.energy > 0.0 ? OrbitShape::HYPERBOLA
                                   : OrbitShape::PARABOLA;
    } else {
        const double hUnit[3] = {h[0] / hn, h[1] / hn, h[2] / hn};
        // e = (v x h) / mu - r / |r|
        double vxh[3];
        Cross(v, h, vxh);
        const double ev[3] = {vxh[0] / mu - r[0] / rn, vxh[1] / mu - r[1] / rn,
                              vxh[2] / mu - r[2] / rn};
        o.e = std::sqrt(Dot(ev, ev));
        o.i = std::atan2(hxy, h[2]) * DEGREES;
        o.circular = o.e < ORBIT_CIRCULAR_E;
        o.equatorial = hxy < ORBIT_EQUATORIAL_SIN_I * hn;
        // The line the angles start from: the ascending node (z x h), or the x axis when
        // the plane has no node.
        const double xAxis[3] = {1.0, 0.0, 0.0};
        const double zAxis[3] = {0.0, 0.0, 1.0};
        const double nodeLine[3] = {-h[1], h[0], 0.0};
        const double* start = o.equatorial ? xAxis : nodeLine;
        o.node = o.equatorial ? 0.0 : AngleAbout(xAxis, nodeLine, zAxis);
        o.argPeri = o.circular ? 0.0 : AngleAbout(start, ev, hUnit);
        o.trueAnomaly = AngleAbout(o.circular ? start : ev, r, hUnit);
        const double p = hn * hn / mu; // semi-latus rectum
        o.q = p / (1.0 + o.e);
        o.shape = o.e < 1.0 - ORBIT_PARABOLIC_E   ? OrbitShape::ELLIPSE
                  : o.e > 1.0 + ORBIT_PARABOLIC_E ? OrbitShape::HYPERBOLA
                                                  : OrbitShape::PARABOLA;
        // Within the rounding of e the energy decides: a size of the wrong sign would say
        // an ellipse that never comes back or a hyperbola that does.
        if ((o.shape == OrbitShape::ELLIPSE && !(o.energy < 0.0)) ||
            (o.shape == OrbitShape::HYPERBOLA && !(o.energy > 0.0)))
            o.shape = OrbitShape::PARABOLA;
    }
    const double infinity = std::numeric_limits<double>::infinity();
    switch (o.shape) {
    case OrbitShape::ELLIPSE:
        o.a = -mu / (2.0 * o.energy);
        o.period = 2.0 * PI * std::sqrt(o.a * o.a * o.a / mu);
        break;
    case OrbitShape::HYPERBOLA:
        o.a = -mu / (2.0 * o.energy);
        o.period = infinity;
        break;
    case OrbitShape::PARABOLA:
        o.a = infinity;
        o.period = infinity;
        break;
    }
    orbit = o;
    return true;
}
