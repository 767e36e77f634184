// A body's sidereal period measured as it goes round: the turns of its position about its
// reference, counted in a plane fixed at the start and timed where each turn is completed.
// Kepler's law table uses it for periods that do not come from the elements.
#pragma once

#include <optional>

class OrbitClock {
  public:
    // Starts counting at time t (time units) with the body at r (su) moving at v (su per
    // time unit), both relative to its reference; the plane is that of r and v, the turns
    // counted from r's direction in the sense of the motion. False, with the clock stopped,
    // when r and v span no plane (either zero, parallel, or not finite).
    bool Start(double t, const double r[3], const double v[3]);
    // The body at r at time t, later than the last sample. A sample must follow the last
    // by less than half a turn, or turns go uncounted. Ignored while the clock is stopped.
    void Sample(double t, const double r[3]);

    bool Running() const { return running; }
    // Whole turns completed since the start.
    int Turns() const { return turns; }
    // Time units of the last turn completed; none before the first.
    std::optional<double> LastPeriod() const;
    // Time units from the start to the end of the last turn completed, per turn; none before
    // the first.
    std::optional<double> MeanPeriod() const;

  private:
    bool running = false;
    double e1[3] = {}, e2[3] = {}; // the plane: r's direction at the start, and 90 deg on
    double startTime = 0.0;        // time units
    double lastTime = 0.0;         // time units, of the last sample
    double lastAngle = 0.0;        // radians turned since the start at the last sample
    double turnEnd = 0.0;          // time units: the end of the last turn completed
    double previousTurnEnd = 0.0;  // and of the one before it
    int turns = 0;
};
