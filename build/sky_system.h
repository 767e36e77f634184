// The real sky on any date of the ephemeris table's span: the bodies at the table's epoch
// before the date, moved on to it under Newton's gravity and the Sun's relativistic term
// with Gauss-Radau along a path fitted to the table on both sides, the Sun's velocity then
// the one that zeroes the momentum.
#pragma once

#include <vector>

#include "build/sky.h"
#include "build/sky_date.h"
#include "core/relativity.h"

class MassList;

// The speed of light in AU per day, with the astronomical unit itself.
inline constexpr double LIGHT_AU_PER_DAY = LIGHT_KM_PER_S * SECONDS_PER_DAY / AU_KM;

// Moves the bodies on by `days` (either sign) under the pull of one another and the first
// post-Newtonian term of the Sun's field (the first body's), with Gauss-Radau at its default
// tolerance in passes of at most a day; their masses are the ephemeris' (SKY_BODIES). False,
// with the bodies as they were, when a pass failed.
bool AdvanceSky(std::vector<SkyState>& sky, double days);

// The model on `date`: the Sun to Pluto and, when asked for, the three asteroids, in table
// order. At a table epoch its states (SkyStatesAt); between two, the states of the earlier
// moved on to the date (AdvanceSky), each body's velocity first corrected by least squares
// so that its path meets the later epoch's position (and the Earth's and the Moon's their
// 2 July positions, EPHEMERIS_MIDYEAR_TABLE), what it still misses by made good in
// proportion to the time; the Sun's velocity then the one that zeroes the momentum
// (SkyZeroMomentum). Seven runs of a year: some 70 ms. Empty for a date outside
// SKY_FIRST_DATE .. SKY_LAST_DATE, or when a pass failed.
std::vector<SkyState> SkyStatesOn(const SkyDate& date, bool asteroids);

// Appends the model on `date` to list (AddSkyBodies: named, ids ++StarCount); the masses in
// the mass unit of the G in force, which the caller has made the planetary one. False, with
// nothing added, for a date outside the table's span.
bool AddSkySystem(MassList& list, const SkyDate& date, bool asteroids);
