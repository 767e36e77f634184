// The integration methods, one row each: the value of `method` that selects it, its names
// (system files and gravity-batch, the status line), what it computes as, and the form its
// pass takes with that form's literal and fast passes. Every place that names, bounds or runs
// a method reads this table; a new method is a row here and the functions of its pass.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "core/fast_kernels.h"
#include "core/mass.h"

class MassList;
struct MethodRow;

// The codes of `method` (core/mass_list.h), the rows' indices.
inline constexpr int METHOD_EULER = 0;
inline constexpr int METHOD_HEUN = 1;
inline constexpr int METHOD_RUNGE_KUTTA = 2;
inline constexpr int METHOD_RELATIVISTIC = 3;
inline constexpr int METHOD_LEAPFROG = 4;    // kick-drift-kick velocity Verlet
inline constexpr int METHOD_RK4 = 5;         // classical fourth-order Runge-Kutta
inline constexpr int METHOD_GAUSS_RADAU = 6; // adaptive, order 15 (core/gauss_radau.h)
inline constexpr int METHOD_COUNT = 7;

// What a list keeps for the passes of one form from one pass to the next: the fast form's
// arrays, and whatever a method of the form carries over. The list makes it on its first
// pass of the form and hands the same object to both passes of the form, so a value carried
// over survives a pass that falls back to the literal form.
class PassState {
  public:
    virtual ~PassState() = default;
    // What a method carries over that the bodies cannot give again (Gauss-Radau's step and
    // polynomial): kept before every pass of the form and put back when the pass guard undoes
    // the pass, so that the list and its method stand as before it. Nothing by default: a
    // value a form keeps that follows from the bodies checks itself against them.
    // SaveCarried is false, with nothing kept, when there is no memory for the copy.
    virtual bool SaveCarried() { return true; }
    virtual void RestoreCarried() {}
};

// How a pass runs. The methods of one form share its state in a list.
struct PassForm {
    // One whole pass of list with row's method, the reference of the fast pass; returns
    // the sum of the objects' Update results (0 where no Update is called).
    int (*literal)(MassList& list, const MethodRow& row, PassState& state);
    // The same pass, bit for bit, gathered into arrays on the thread pool; or false, with
    // nothing changed, when the pass needs the literal form.
    bool (*fast)(MassList& list, const MethodRow& row, PassState& state);
    // The state a list keeps for the form.
    std::unique_ptr<PassState> (*makeState)();
    // After the collision walk every survivor advances at once from evaluations of the
    // whole system, instead of each body being stepped in list order.
    bool wholeSystem;
    // The fast pass makes the pass guard's copy of the list itself, as it gathers it
    // (MassList::GuardToSave); for any other form the copy is made before the pass.
    bool savesGuard = false;
};

// The design's step: every body in list order (Mass::Update with Mass::pollFns), then the
// move; fast form FastPass (core/fast_pass.h).
extern const PassForm PER_BODY_PASS;
// The collision walk, the method's stages over the survivors, the move (core/staged_pass.h);
// fast form StagedFastPass (core/staged_fast.h).
extern const PassForm STAGED_PASS;
// The collision walk, the survivors advanced by Gauss-Radau over the pass with the step and
// polynomial carried from the last one, the move (core/gauss_radau_pass.h).
extern const PassForm GAUSS_RADAU_PASS;

struct MethodRow {
    int code;               // the value of `method` that selects it, its index in the table
    const char* fileName;   // in system files (`method = ...`) and gravity-batch's --method
    const char* statusName; // in the status line, the dvOpt menu and the energy plot's curves
    const char* about;      // what gravity-batch's manual says it is; null: nothing
    int computesAs;         // the method whose arithmetic it runs: its own code, or another's
    const PassForm* form;   // how its pass runs
    // Of PER_BODY_PASS: the integrator a new body's step calls for it (Mass::pollFns[code],
    // which a fast pass requires as it is) and how the fast kernel measures a pair.
    Mass::PollFn poll;
    PairRule pairRule;
    // Its passes evaluate the forces at intermediate states of the whole system (RK4's
    // stages, Gauss-Radau's substeps), where a velocity-dependent force such as the Sun's
    // relativistic term (core/relativity.h) can be added.
    bool takesRelativity = false;
};

// Every row, in code order.
std::span<const MethodRow> MethodRows();
// The row of code; Euler's for any value that is no code: such a `method` integrates as Euler.
const MethodRow& MethodOf(int code);
// The slot of Mass::pollFns a body's own step calls under `method`: the method's own for a
// method of PER_BODY_PASS, Euler's for any other value.
int PollSlotOf(int method);
// True for the methods whose form advances the whole system at once (Leapfrog, RK4,
// Gauss-Radau).
bool IsStagedMethod(int method);

// The rows' file names, in code order (the system file's name table of `method`).
extern const std::array<const char*, METHOD_COUNT> METHOD_FILE_NAMES;
