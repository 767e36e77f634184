// Whether a run has converged: a shadow copy of the system runs alongside it at a finer
// resolution with the same method (two passes of half the length for each pass, G and the
// velocities scaled to the half pass; for Gauss-Radau, whose pass adapts its own steps, at a
// tolerance 100 times tighter too: a tighter tolerance alone changes nothing where its step is
// already the whole pass, and the two copies would agree to the bit whatever their error), and
// the largest distance between a body's two positions, over the size of the system (the
// largest distance of a body from the centre of mass), says how far the run's positions are
// from what a finer run gives.
//
// The two copies match body for body only while neither merges: a merge in either (the finer
// run may merge where the coarser does not, or at another pass) starts the shadow afresh from
// the system as it stands, and the difference is measured from there. So do a change of the
// method, of G, of the relativistic term, of the gravity (direct or tree, the tree's theta and
// softening) or of the body count, and a pass of the system the check did not see (a rewind,
// another system). A pass the shadow's guard refuses stops the check.
//
// The shadow's passes compute the gravity the system's do: under the tree the same
// approximation at the same theta and softening (the softening is a length, the same at the
// shadow's time unit), so the difference measures the pass's length alone, not the tree's
// error against the exact pairs.
//
// Cost: the shadow's passes, two for each pass (twice the system's work, a little more for
// Gauss-Radau at its tighter tolerance); the copy and the comparison are O(N) a pass beside them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/gravity_setting.h"
#include "core/mass_list.h"

// The verdicts' bounds on the relative difference.
inline constexpr double CONVERGED_BELOW = 1e-6;
inline constexpr double NOT_CONVERGED_ABOVE = 1e-2;
// Gauss-Radau's shadow runs at its tolerance over this.
inline constexpr double CONVERGENCE_TIGHTER_TOLERANCE = 100.0;

enum class ConvergenceState {
    OFF,      // not started
    WATCHING, // the shadow runs; Difference() is the figure since Since()
    STOPPED,  // the shadow's pass was refused (StopReason says why)
};

class ConvergenceCheck {
  public:
    ConvergenceCheck();
    ~ConvergenceCheck();
    ConvergenceCheck(const ConvergenceCheck&) = delete;
    ConvergenceCheck& operator=(const ConvergenceCheck&) = delete;

    // The shadow made from the system in `system` as it stands, with the method and G in
    // force. False, with the check off, without the memory for it.
    bool Start(const MassList& system);
    void Stop(); // off, the shadow freed
    ConvergenceState State() const { return state; }

    // After each pass of `system` (the one Start was given, the method and G in force then):
    // the shadow's passes, then the difference. A merge in either copy, a change of the
    // method, G, the relativistic term or the body count, or a pass count that is not the one after
    // the last starts the shadow afresh from `system` (Restarts counts it); so does a change
    // of the gravity setting.
    void AfterPass(const MassList& system);

    // Largest |r - r'| over the bodies, over the system's size, after the last pass; NaN
    // before the first pass since the (re)start, or when the system has no size (one body,
    // or all at one point).
    double Difference() const { return difference; }
    int64_t Since() const { return since; }       // system's passes at the last (re)start
    int64_t Restarts() const { return restarts; } // fresh starts since Start
    const std::string& StopReason() const { return stopReason; }
    const MassList* Shadow() const { return shadow.get(); }
    // The shadow runs Gauss-Radau at the tighter tolerance as well as half passes.
    bool Tighter() const { return methodAtStart == METHOD_GAUSS_RADAU; }

  private:
    bool Copy(const MassList& system); // the shadow from the system as it stands
    void Measure(const MassList& system);
    bool Matches(const MassList& system) const; // the two still pair body for body

    ConvergenceState state = ConvergenceState::OFF;
    std::unique_ptr<MassList> shadow;
    const MassList* system = nullptr; // the list started from, never dereferenced
    int methodAtStart = 0;
    double gAtStart = 0.0;
    double epsilonAtStart = 0.0;
    int relativityAtStart = 0; // RELATIVITY_*
    GravitySetting gravityAtStart;
    int64_t lastPass = 0;    // system's passes at the last pass seen
    size_t systemMerges = 0; // system's merges logged at the last (re)start
    int bodies = 0;          // bodies of each copy at the last (re)start
    int64_t since = 0;
    int64_t restarts = 0;
    double difference = 0.0;
    std::string stopReason;
};

// The plain verdict of a difference: "converged" below CONVERGED_BELOW, "not converged:
// shorten the pass or change the method" above NOT_CONVERGED_ABOVE, between them how far
// the positions can be trusted; "not measured yet" for NaN.
std::string ConvergenceVerdict(double difference);

// The window's lines of the check with the system at pass `passes`: the verdict, the
// difference, over how many passes and against what copy (or why there is no figure); none
// while the check is off.
std::vector<std::string> ConvergenceLines(const ConvergenceCheck& check, int64_t passes);
