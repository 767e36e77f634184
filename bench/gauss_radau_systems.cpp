// The Gauss-Radau benchmark's systems and the arrays of a list.
#include "gauss_radau_systems.h"

#include <cmath>
#include <memory>

#include "build/j2000.h"
#include "build/kepler.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/units.h"

namespace {

struct Body {
    int kind;
    double mass;   // system units
    double radius; // km
    double s[6];   // position (su) and velocity (su per pass)
};

// Appends the bodies moved so that their centre of mass is at rest at the origin.
template <size_t N> void AddAboutTheirCentre(MassList& list, Body (&rows)[N]) {
    double m = 0.0, c[6] = {};
    for (const Body& r : rows) {
        m += r.mass;
        for (int i = 0; i < 6; ++i)
            c[i] += r.mass * r.s[i];
    }
    for (double& ci : c)
        ci /= m;
    int32_t id = 0;
    for (const Body& r : rows) {
        const JexPoint pos(r.s[0] - c[0], r.s[1] - c[1], r.s[2] - c[2], true);
        const JexSize vel(r.s[3] - c[3], r.s[4] - c[4], r.s[5] - c[5], true);
        if (std::unique_ptr<Mass> body = MakeBody(r.kind, pos, vel, r.mass, ++id, r.radius))
            list.Add(body.release());
    }
}

} // namespace

void UsePlanetaryUnits() {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
}

void AddKeplerOrbit(MassList& list, double e, double passesPerUnit, double start, double light) {
    const double mu = 1.0 / (passesPerUnit * passesPerUnit);
    const double heavy = mu / G / (1.0 + light);
    const OrbitState o = StateFromElements(OrbitalElements{1.0, e, 0.0, 0.0, 0.0, start}, mu);
    const double share = light / (1.0 + light); // of the separation, the heavy body's
    const double rel[6] = {o.x, o.y, o.z, o.vx, o.vy, o.vz};
    Body rows[2] = {{KIND_PLANET, heavy, 0.0, {}}, {KIND_PLANET, heavy * light, 0.0, {}}};
    for (int i = 0; i < 6; ++i) {
        rows[0].s[i] = -share * rel[i];
        rows[1].s[i] = (1.0 - share) * rel[i];
    }
    // Already about their centre of mass: appended as they are.
    int32_t id = 0;
    for (const Body& r : rows)
        list.Add(MakeBody(r.kind, JexPoint(r.s[0], r.s[1], r.s[2], true),
                          JexSize(r.s[3], r.s[4], r.s[5], true), r.mass, ++id, r.radius)
                     .release());
}

void AddOuterSolarSystem(MassList& list) {
    constexpr int FIRST_OUTER = 4; // Jupiter
    constexpr int OUTER = 4;       // Jupiter, Saturn, Uranus, Neptune
    double sun = J2000SunMass();
    for (int k = 0; k < FIRST_OUTER; ++k)
        sun += J2000SunMass() / J2000_TABLE[k].massRatio;
    Body rows[OUTER + 1] = {{KIND_STAR, sun, SUN_RADIUS, {}}};
    for (int k = 0; k < OUTER; ++k) {
        const J2000Body& b = J2000_TABLE[FIRST_OUTER + k];
        const double m = J2000SunMass() / b.massRatio;
        const OrbitState o = StateFromElements(J2000ElementsAt(b, 0.0), G * (sun + m));
        rows[k + 1] = {KIND_PLANET, m, b.radius, {o.x, o.y, o.z, o.vx, o.vy, o.vz}};
    }
    AddAboutTheirCentre(list, rows);
}

void AddPythagoreanThreeBodies(MassList& list, double passesPerUnit) {
    const double unit = 1.0 / (passesPerUnit * passesPerUnit) / G; // G times it is 1 per unit^2
    Body rows[3] = {{KIND_PLANET, 3.0 * unit, 0.0, {1.0, 3.0, 0.0, 0.0, 0.0, 0.0}},
                    {KIND_PLANET, 4.0 * unit, 0.0, {-2.0, -1.0, 0.0, 0.0, 0.0, 0.0}},
                    {KIND_PLANET, 5.0 * unit, 0.0, {1.0, -1.0, 0.0, 0.0, 0.0, 0.0}}};
    // The centre of mass is at the origin and nothing moves: appended as they are.
    int32_t id = 0;
    for (const Body& r : rows)
        list.Add(MakeBody(r.kind, JexPoint(r.s[0], r.s[1], r.s[2], true),
                          JexSize(0.0, 0.0, 0.0, true), r.mass, ++id, r.radius)
                     .release());
}

void StretchPasses(MassList& list, double days) {
    G *= days * days;
    for (Mass* b = list.head; b; b = b->next) {
        b->vel.fx *= days;
        b->vel.fy *= days;
        b->vel.fz *= days;
    }
}

ListArrays::ListArrays(MassList& list) {
    for (Mass* b = list.head; b; b = b->next)
        bodies.push_back(b);
    n = static_cast<int>(bodies.size());
    x.resize(3 * bodies.size());
    v.resize(3 * bodies.size());
    std::vector<double> mass, radius;
    for (int i = 0; i < n; ++i) {
        const Mass& b = *bodies[i];
        x[i] = b.pos.fx;
        x[n + i] = b.pos.fy;
        x[2 * n + i] = b.pos.fz;
        v[i] = b.vel.fx;
        v[n + i] = b.vel.fy;
        v[2 * n + i] = b.vel.fz;
        mass.push_back(b.mass);
        radius.push_back(b.radius);
    }
    pair.Set(n, mass.data(), radius.data(), G, cnv);
}

void ListArrays::Store() {
    for (int i = 0; i < n; ++i) {
        Mass& b = *bodies[i];
        b.pos.fx = x[i];
        b.pos.fy = x[n + i];
        b.pos.fz = x[2 * n + i];
        b.vel.fx = v[i];
        b.vel.fy = v[n + i];
        b.vel.fz = v[2 * n + i];
    }
}
