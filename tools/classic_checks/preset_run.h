// A classic system run on its own, outside the window: built in its units into a body list of
// its own and advanced pass by pass through the list's own pass (MassList::UpdateAll) with the
// method it sets, as the window and gravity-batch run it. The checks of each system's defining
// property (tools/classic_checks/checks.h) run on it.
#pragma once

#include <cstddef>
#include <vector>

#include "build/classic_systems.h"
#include "core/body_states.h"
#include "core/mass_list.h"

class PresetRun {
  public:
    // Puts the system's units and method in force (they stay so while the run lives; the
    // method and Gauss-Radau's tolerance in force before are put back at its end) and builds it.
    explicit PresetRun(const ClassicSystem& system);
    ~PresetRun();
    PresetRun(const PresetRun&) = delete;
    PresetRun& operator=(const PresetRun&) = delete;

    // One pass; false when it failed (a pass refused: a Gauss-Radau step too short, a value
    // not finite; or a merge, which takes a body the checks follow), and for every pass after
    // that one.
    bool Pass();
    // Passes since the build.
    long Passes() const { return passes; }
    // The bodies now, in the order they were built (id order), for the orbit readouts.
    BodyStates States();
    // Index in that order of the body of that name, or -1.
    long IndexOf(const char* name) const;
    size_t Count() const { return bodies.size(); }
    // The list the run steps.
    const MassList& List() const { return list; }

  private:
    MassList list;
    std::vector<Mass*> bodies;          // in build order
    std::vector<double> pos, vel, mass; // body-major, for States()
    std::vector<int> kinds;
    long passes = 0;
    bool failed = false;
    int methodBefore = 0;
    double epsilonBefore = 0.0;
};
