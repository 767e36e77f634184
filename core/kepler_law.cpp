// Kepler's third law table.
#include "core/kepler_law.h"

#include "core/orbit_reference.h"
#include "core/relativity.h"

namespace {
constexpr double PI = 3.14159265358979323846;
}

KeplerLawRow KeplerLawRowOf(size_t body, double a, double period, double m, double g) {
    KeplerLawRow row;
    row.body = body;
    row.a = a;
    row.period = period;
    row.a3OverT2 = a * a * a / (period * period);
    row.gmTotal = 4.0 * PI * PI * row.a3OverT2;
    row.gm = row.gmTotal - g * m;
    return row;
}

KeplerLawTable KeplerLaw(const BodyStates& s, double g) {
    KeplerLawTable table;
    if (s.kinds == nullptr)
        return table;
    table.star = MostMassiveStar(s.kinds, s.mass, s.n);
    if (table.star < 0)
        return table;
    table.gm = g * s.mass[table.star];
    std::vector<double> acc;
    SystemAccelerations(s, g, acc);
    for (size_t k = 0; k < s.n; ++k) {
        PickedOrbit p;
        if (k == static_cast<size_t>(table.star) || !OrbitOfBody(s, k, g, p, acc.data()))
            continue;
        if (p.reference.primary != table.star || p.reference.secondary != -1 ||
            p.orbit.shape != OrbitShape::ELLIPSE)
            continue;
        table.rows.push_back(KeplerLawRowOf(k, p.orbit.a, p.orbit.period, s.mass[k], g));
    }
    return table;
}
