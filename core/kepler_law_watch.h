// Kepler's law table of a running system with measured periods: the table (core/kepler_law.h)
// made on demand, and the turns of each body it lists about the star, counted by an OrbitClock
// from the table where the body first appears and sampled after every pass. The Kepler's law
// window and gravity-batch --kepler-law both read their lines from it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/body_states.h"
#include "core/orbit_clock.h"

class MassList;

class KeplerLawWatch {
  public:
    // Every turn counted afresh: the next Lines starts the clocks again.
    void Restart();
    // Whether any body's turns are being counted.
    bool Counting() const { return !clocks.empty(); }
    // After each pass of `list`: each counted body's position about the star. A star gone
    // (merged) stops every clock; the next table finds the star anew.
    void AfterPass(const MassList& list);
    // The table of `list` now, in the units in force (KeplerLawLines of core/kepler_law_text.h):
    // the measured periods where a body has made a turn, and a clock started for each listed
    // body that has none. A new star starts every clock afresh. O(N^2).
    std::vector<std::string> Lines(const MassList& list);

  private:
    BodyStateArrays arrays;
    int32_t starId = 0;                             // the star the turns are counted about
    std::unordered_map<int32_t, OrbitClock> clocks; // by body id
};
