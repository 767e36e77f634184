// The lines of the Kepler's law window: the star and its G M, a line that says what the
// columns are, then a line a body that goes round the star alone, with a, the period (from its
// elements, and measured by its turns once it has made one), a^3 / T^2 and the G M of the star
// that a and the period give, with its relative difference from the star's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/kepler_law.h"
#include "core/readout_units.h"

// One body of the table.
struct KeplerLawEntry {
    std::string body;                  // its label (BodyLabel of core/orbit_text.h)
    KeplerLawRow elements;             // with the period of its elements
    std::optional<KeplerLawRow> timed; // with its measured period, after a whole turn
    int turns = 0;                     // turns the measured period is the mean of
};

// The window's lines for `table` (its star labelled `star`) and its entries, in the units in
// `units`. A system without a star, or with no body on a bound orbit about it alone, gets a
// line that says so.
std::vector<std::string> KeplerLawLines(const ReadoutUnits& units, const KeplerLawTable& table,
                                        const std::string& star,
                                        const std::vector<KeplerLawEntry>& entries);
