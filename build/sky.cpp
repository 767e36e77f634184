// The real sky's bodies: their masses and radii, their states at a table epoch, and the
// bodies made from them.
#include "build/sky.h"

#include <memory>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"

// Gravitational parameters of the JPL ephemeris DE430/DE431 (Folkner et al. 2014, "The
// Planetary and Lunar Ephemerides DE430 and DE431", IPN Progress Report 42-196, table 8): the
// masses its states were made with. The Earth's and the Moon's are split from the Earth-Moon
// barycentre's by EMRAT. Mean radii of the IAU Working Group on Cartographic Coordinates.
const SkyBody SKY_BODIES[EPHEMERIS_BODIES] = {
    {KIND_STAR, 2.959122082855911e-04, 695700},      {KIND_PLANET, 4.91248045036476e-11, 2439.7},
    {KIND_PLANET, 7.24345233264412e-10, 6051.8},     {KIND_PLANET, 8.887692445125634e-10, 6371.0},
    {KIND_SATELLITE, 1.093189450742374e-11, 1737.4}, {KIND_PLANET, 9.54954869555077e-11, 3389.5},
    {KIND_PLANET, 2.82534584083387e-07, 69911},      {KIND_PLANET, 8.45970607324503e-08, 58232},
    {KIND_PLANET, 1.29202482578296e-08, 25362},      {KIND_PLANET, 1.52435734788511e-08, 24622},
    {KIND_PLANET, 2.17844105197418e-12, 1188.3},     {KIND_PLANET, 1.400476556172344e-13, 469.7},
    {KIND_PLANET, 3.104448198938713e-14, 256.5},     {KIND_PLANET, 3.854750187808810e-14, 262.7},
};

std::vector<SkyState> SkyStatesAt(int year, bool asteroids) {
    std::vector<SkyState> sky;
    const int count = asteroids ? EPHEMERIS_BODIES : SKY_MAJOR_BODIES;
    for (int b = 0; b < count; ++b) {
        const std::optional<EphemerisState> s = EphemerisStateAt(year, b);
        if (!s)
            return {};
        sky.push_back(SkyState{b, SKY_BODIES[b].gm / G, *s});
    }
    SkyZeroMomentum(sky);
    return sky;
}

void SkyZeroMomentum(std::vector<SkyState>& sky) {
    if (sky.empty())
        return;
    double p[3] = {0.0, 0.0, 0.0}; // momentum of every body but the Sun
    for (size_t i = 1; i < sky.size(); ++i) {
        const SkyState& b = sky[i];
        p[0] += b.mass * b.state.vx;
        p[1] += b.mass * b.state.vy;
        p[2] += b.mass * b.state.vz;
    }
    EphemerisState& sun = sky[0].state;
    sun.vx = -p[0] / sky[0].mass;
    sun.vy = -p[1] / sky[0].mass;
    sun.vz = -p[2] / sky[0].mass;
}

void AddSkyBodies(MassList& list, const std::vector<SkyState>& sky) {
    for (const SkyState& b : sky) {
        const EphemerisState& s = b.state;
        const int32_t id = ++StarCount;
        std::unique_ptr<Mass> body =
            MakeBody(SKY_BODIES[b.body].kind, JexPoint(s.x, s.y, s.z, true),
                     JexSize(s.vx, s.vy, s.vz, true), b.mass, id, SKY_BODIES[b.body].radius);
        if (!body)
            continue;
        body->name = EPHEMERIS_NAMES[b.body];
        list.Add(body.release());
    }
}
