// The pass of Gauss-Radau, in its literal and its fast form. A pass takes the collision walk
// of Leapfrog and RK4 (removals, collision decisions and merges, decided where the pass
// begins), then advances every survivor over the whole pass with GaussRadau (core/gauss_radau.h)
// under the pair of Leapfrog and RK4, the Sun's relativistic term when it is in force
// (core/relativity.h) and the list's extra force, and then moves the bodies.
// What the integrator carries from pass to pass (its step, its last polynomial and the
// compensations of the sums) is kept here with the bodies it belongs to: a merge, a removal, a
// new body, a change of a mass, radius, position or velocity, of G or of the units starts the
// step control afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "core/gauss_radau.h"
#include "core/relativity_force.h"
#include "core/staged_fast.h"

class Mass;
class MassList;

// Below this many objects every evaluation of a fast pass runs on the caller's thread:
// handing a few bodies to the pool twenty times a pass costs more than it saves (measured by
// BM_GaussRadauPoolShare of bench/gauss_radau_bench.cpp).
inline constexpr int GAUSS_RADAU_POOL_OBJECTS = 128;
// The size from which the fast pass takes the pool: GAUSS_RADAU_POOL_OBJECTS unless set
// (negative: the default again), as the benchmark measures both sides of it.
void SetGaussRadauPoolObjects(int objects);

class GaussRadauPass final : public StagedFastPass {
  public:
    // One whole pass of list in the literal form: the collision walk, the survivors
    // advanced with the literal pair (GaussRadauPairForce), the move, the pass counted. A
    // pass whose step would vanish is refused (MassList::RefusePass) and left for the pass
    // guard to undo.
    void RunLiteral(MassList& list);
    // The same pass, bit for bit, with the pair summed by the tiles of StagedFastPass on the
    // thread pool; false, with nothing changed, when the pass needs the literal form.
    bool RunFast(MassList& list);

    // The carried state while it still belongs to the bodies of list as they stand (the
    // objects that are neither text lines nor condemned, in list order, with their ids,
    // masses, radii, positions and velocities, G and cnv as the last pass left them); a
    // state of no bodies otherwise.
    GaussRadauState Carried(const MassList& list) const;
    // True when Carried would give a state of some bodies.
    bool Carries(const MassList& list) const;
    // state, a state of the bodies list holds now, becomes what the next pass continues
    // from; a state of no bodies, or one that does not fit them, makes it start afresh.
    // Throws std::bad_alloc without the memory, with the next pass to start afresh.
    void Carry(const MassList& list, const GaussRadauState& state);

    bool SaveCarried() override;
    void RestoreCarried() override;

  private:
    // The pair of the fast form: the tiles of StagedFastPass over the positions it is handed,
    // the sums of each target in source order, as the literal pair adds them.
    class TiledPair final : public GaussRadauForce {
      public:
        explicit TiledPair(GaussRadauPass& pass) : pass(pass) {}
        void StepStarts() override { stepStarts = true; }
        void Add(const double* x, const double* v, double* a) override;
        // ax, ay, az and the touched flags are those of the gathered positions, for the
        // first Add of the pass.
        bool primed = false;

      private:
        GaussRadauPass& pass;
        bool stepStarts = true; // the next Add decides the contacts
    };
    // What a carried state belongs to: the bodies and values of the end of the last pass.
    struct Owner {
        std::vector<int32_t> ids;   // in the arrays' order
        std::vector<double> values; // per body: mass, radius, x, y, z, vx, vy, vz
        double g = 0.0, cnv = 0.0;  // G and km per distance unit
        void Clear();
        // values for the n bodies, their positions x and velocities v coordinate-major.
        void Take(Mass* const* bodies, int n, const double* x, const double* v);
        // True when the bodies are these, at the positions and velocities their objects hold.
        bool Holds(Mass* const* bodies, int n) const;
    };
    // Room for a pass of up to `room` objects, before anything of the pass is done: what the
    // integrator, the states, the owners, both forms' arrays and the pair take.
    void Reserve(size_t room);
    // Advances the n survivors, at x moving at v (coordinate-major), by the pass under
    // gravity and the list's extra force, continuing the carried state when it belongs to
    // them. False, with the list told (RefusePass) and x, v and the state unchanged, when
    // the step would vanish; false too, with the list told (LeavePassUnfinished), when the
    // pass stopped at the list's passDeadline.
    bool Advance(MassList& list, Mass* const* survivors, int n, double* x, double* v,
                 GaussRadauForce& gravity);

    GaussRadau integrator;
    GaussRadauState carried;
    Owner owner;
    // What an unfinished pass began under (kept by the integrator until it goes on): the
    // bodies the walk left, the relativistic term and the list's extra force.
    Owner unfinishedOwner;
    int unfinishedRelativity = 0;
    const GaussRadauListForce* unfinishedExtra = nullptr;
    // What SaveCarried kept for the pass under way.
    GaussRadauState savedState;
    Owner savedOwner;
    // The literal form's arrays: the survivors, coordinate-major positions and velocities,
    // their masses and radii (the masses and radii, and the pair, serve the fast form too).
    std::vector<Mass*> survivors;
    std::vector<double> x, v, mass, radius;
    GaussRadauPairForce pair;
    std::vector<double> fx, fv; // the fast form's coordinate-major positions and velocities
    AlignedDoubles noRadii;     // zeros, the radii of the fast form's evaluations
    TiledPair tiled{*this};
    SunRelativityListForce sunTerm; // the relativistic term, with relativity RELATIVITY_SUN
};

// Gauss-Radau's carried state of list, while it belongs to list's bodies as they stand; a
// state of no bodies when there is none (GaussRadauPass::Carried; under the tree gravity the
// tree form's, core/tree_pass.h).
GaussRadauState CarriedGaussRadauState(const MassList& list);
// True when CarriedGaussRadauState(list) would give a state of some bodies.
bool CarriesGaussRadauState(const MassList& list);
// state becomes the carried state of list's next Gauss-Radau pass (GaussRadauPass::Carry): a
// state of no bodies forgets what the list carried. Throws nothing: without memory the next
// pass starts afresh.
void CarryGaussRadauState(MassList& list, const GaussRadauState& state);
