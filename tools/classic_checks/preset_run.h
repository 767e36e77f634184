// A classic system run on its own, outside the window: built in its units into a list of
// its own and advanced pass by pass with the method it sets, Gauss-Radau over arrays of its
// bodies or the list's own pass for a method the list has. The checks of each system's
// defining property (tools/classic_checks/checks.h) run on it.
#pragma once

#include <cstddef>
#include <vector>

#include "build/classic_systems.h"
#include "core/body_states.h"
#include "core/gauss_radau.h"
#include "core/mass_list.h"

class PresetRun {
  public:
    // Puts the system's units in force (they stay so), builds it and readies its method.
    explicit PresetRun(const ClassicSystem& system);
    PresetRun(const PresetRun&) = delete;
    PresetRun& operator=(const PresetRun&) = delete;

    // One pass; false when it failed (a Gauss-Radau step too short, a value not finite, a
    // merge), and for every pass after that one.
    bool Pass();
    // Passes since the build.
    long Passes() const { return passes; }
    // The bodies now, in the order they were built (id order), for the orbit readouts.
    BodyStates States();
    // Index in that order of the body of that name, or -1.
    long IndexOf(const char* name) const;
    size_t Count() const { return bodies.size(); }
    // Largest step (passes) the last Gauss-Radau pass took; 1 for the list's methods.
    int StepsLastPass() const { return stepsLastPass; }

  private:
    void Gather(); // the list's state, or the arrays', into the body-major arrays
    MassList list;
    std::vector<Mass*> bodies; // in build order
    bool gaussRadau = false;
    // Gauss-Radau's arrays, coordinate-major (x[c * n + i]): su, su per pass.
    std::vector<double> x, v;
    GaussRadauPairForce pair;
    GaussRadau integrator;
    GaussRadauState state;
    std::vector<double> pos, vel, mass; // body-major, for States()
    std::vector<int> kinds;
    long passes = 0;
    bool failed = false;
    int stepsLastPass = 0;
};
