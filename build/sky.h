// The real sky as a system of the model: the bodies of the ephemeris table with the masses
// that go with its states, in planetary units (AU, one day a time unit) and its frame.
#pragma once

#include <vector>

#include "build/ephemeris.h"

class MassList;

// What the model takes of each body besides its state.
struct SkyBody {
    int kind;      // KIND_*: the Sun a star, the Moon a satellite, the others planets
    double gm;     // AU^3 / day^2, the ephemeris' own (DE430/DE431)
    double radius; // km, mean radius
};

// In table order: the body of index k gets id k + 1 in a new system.
extern const SkyBody SKY_BODIES[EPHEMERIS_BODIES];
// The Sun to Pluto, ids 1 to 11; Ceres, Pallas and Vesta (12 to 14) follow when asked for.
inline constexpr int SKY_MAJOR_BODIES = EPHEMERIS_PLUTO + 1;

// One body of the model: which row of the table, its mass and its state.
struct SkyState {
    int body;    // EphemerisBody
    double mass; // system mass units: GM / G with the G in force
    EphemerisState state;
};

// The model at the epoch of year: the Sun to Pluto, and the three asteroids when asked for,
// at their ephemeris states, with the Sun's velocity the one that zeroes the momentum
// (SkyZeroMomentum). Empty for a year outside the table.
std::vector<SkyState> SkyStatesAt(int year, bool asteroids);

// Gives the Sun, the first body, the velocity that makes the total momentum of all the bodies
// zero. The ephemeris' barycentre includes bodies the model leaves out, so its states carry a
// net momentum (about 2e-9 AU/day) that would carry the whole model away from it.
void SkyZeroMomentum(std::vector<SkyState>& sky);

// Appends the bodies to list in their order, each of its kind, named, with its mean radius
// and id ++StarCount (ids 1 .. n when StarCount was 0).
void AddSkyBodies(MassList& list, const std::vector<SkyState>& sky);
