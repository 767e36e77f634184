// The passes of every method under the tree gravity (core/gravity_setting.h): the pull of the
// whole system comes from the gravity tree (core/gravity_tree.h), built afresh for each force
// evaluation, instead of the exact pairs; the collision decisions and merges are those of the
// method's own form, in list order, each decision made for a body the tree's touching pairs
// say may touch another (a decision changes nothing for any other body).
//
// - Euler, Heun, Runge-Kutta and Relativistic (the design's step, body by body): the
//   accelerations of the tree at the start of the pass, of every body that is neither a text
//   line nor condemned, at its position and mass then; then the design's walk in list order:
//   each body's collision decision, its velocity changed by its acceleration over one time
//   unit unless it is condemned, then its next position or its merge. A merge changes no pull
//   of its own pass (in the exact step a body after it in the list feels the absorber's new
//   mass). Heun's mean of the current and the previous separation has no counterpart for a
//   cell of many bodies: under the tree Heun computes as Euler.
// - Leapfrog and RK4: the collision walk, then the method's stages over the survivors with
//   one tree per evaluation, in the arithmetic of core/staged_steps.h. Leapfrog's
//   accelerations at the end of a pass are the next pass's at its start, kept while the
//   survivors and the settings are bit for bit those they were found from.
// - Gauss-Radau: the collision walk, then the integrator of core/gauss_radau.h over the pass
//   with one tree per evaluation, and the list's extra force; its carried state is kept with
//   the bodies it belongs to, as the exact pass keeps its own. Each evaluation skips the pairs
//   that overlap there (the exact pair's rule at every evaluation, not the contacts fixed at a
//   step's start of the exact pass: the tree has no list of pairs to keep out).
//
// Every form's literal pass runs the tree on the caller's thread, its fast pass on the fast
// pass's pool: the same bits, for any number of threads.
#pragma once

#include "core/gauss_radau_state.h"
#include "core/method_table.h"

class MassList;

// The forms of the three exact ones under the tree gravity.
extern const PassForm TREE_PER_BODY_PASS;
extern const PassForm TREE_STAGED_PASS;
extern const PassForm TREE_GAUSS_RADAU_PASS;

// The form a pass of a method whose exact form is `exact` takes under the gravity in force:
// exact itself under direct gravity, its tree form under the tree.
const PassForm& GravityFormOf(const PassForm& exact);

// Gauss-Radau's carried state of the tree form, as core/gauss_radau_pass.h gives the exact
// form's (CarriedGaussRadauState, CarriesGaussRadauState, CarryGaussRadauState, which turn to
// these under the tree gravity).
GaussRadauState CarriedTreeGaussRadauState(const MassList& list);
bool CarriesTreeGaussRadauState(const MassList& list);
void CarryTreeGaussRadauState(MassList& list, const GaussRadauState& state);
