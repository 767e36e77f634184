// The body list: every body and text line of the scene in one singly linked,
// newest-first list, with the integrators, the collision search and the view's
// camera state and requests.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/gauss_radau_force.h"
#include "core/mass.h"
#include "core/merge_log.h"
#include "core/method_table.h"
#include "core/pass_guard.h"
#include "core/system_state.h"
#include "core/vectors.h"

class JexMemDC;
class SceneLayers;

// Integrator index: a code of the table of methods (core/method_table.h: 0 Euler, 1 Heun,
// 2 Runge-Kutta, 3 Relativistic, 4 Leapfrog, 5 RK4, 6 Gauss-Radau; 2 and 3 compute exactly
// what Euler computes). 0 at load; any other value acts as 0.
extern int method;
// Gauss-Radau's step tolerance (GaussRadauEpsilonValid): GAUSS_RADAU_EPSILON at load.
extern double gaussRadauEpsilon;

// What the mouse asks of the view, carried out by the next scene drawing together with that
// frame's key request: a pan and angles that add up over the moves since the last frame, and a
// zoom that keeps a point of the frame where it is.
struct PointerRequest {
    float panX = 0.0f;        // px to add to LRCount: a left-drag's move to the right
    float panY = 0.0f;        // px to add to UDCount: a left-drag's move up
    double turn = 0.0;        // degrees to add to MassList::turn (a right-drag across)
    double tilt = 0.0;        // degrees to add to MassList::tilt (a right-drag up or down)
    bool zoomAtPoint = false; // the frame's halveScale or doubleScale keeps (x, y) in place
    int x = 0, y = 0;         // px in the frame: the point under the pointer
};

class MassList {
  public:
    // Empty list with the start view; pan steps from hMargin, vMargin and the
    // integer part of cv in force; zeroes LRCount, UDCount and zCount.
    MassList();
    // Destroys every object still in the list.
    ~MassList();
    MassList(const MassList&) = delete;
    MassList& operator=(const MassList&) = delete;

    // The start values of a new list, kept objects aside: no error, scale 1, no angles,
    // no passes, no requests, pan steps from hMargin, vMargin and cv in force, and
    // LRCount, UDCount and zCount zeroed.
    void ResetState();

    // Takes ownership of body and makes it the new head (nullptr is ignored).
    void Add(Mass* body);
    // Destroys every object from the head on; the list is then empty, and so is its merge
    // log. msgDisplay and msgStatus become null when their line is destroyed.
    void DeleteAll();

    // One pass: removes the bodies condemned in the previous pass, steps every
    // other object, then moves all bodies to their next positions at once.
    // Returns the sum of the Update results (0). With fastPath set, the pass runs
    // in the fast form where it can (FastPass::Run), bit for bit like UpdateAllLiteral.
    // A pass that would leave a value that is not a finite number is undone (see
    // passRefused), whatever its form and method.
    int UpdateAll();
    // The literal sequential pass that UpdateAll runs; the reference for any
    // faster pass. Leapfrog and RK4 take StagedPassLiteral. Undone like UpdateAll's when it
    // would leave a value not finite.
    int UpdateAllLiteral();
    // The design's pass in its literal form, unguarded: removes the bodies condemned in the
    // previous pass, steps every other object (Mass::Update) in list order, then moves every
    // body at once and counts the pass. Returns the sum of the Update results.
    int StepEveryBody();
    // The design's step with each body's pull given, for the tree gravity: walks the list as
    // StepEveryBody does, removing the bodies condemned in the previous pass; every other body
    // that is not a text line takes its collision decision (only where mayTouch, a flag for
    // each such body in list order, is set; null: every one), then, unless it is condemned,
    // pull(context, body, k) changes its velocity (k: its place among those bodies), then its
    // next position or its merge. Then every body moves and the pass is counted.
    using PullFn = void (*)(void* context, Mass& body, size_t k);
    void StepEveryBodyPulled(const uint8_t* mayTouch, PullFn pull, void* context);
    // During UpdateAll, for a fast pass whose form saves the guard's copy itself
    // (PassForm::savesGuard): the guard whose copy is still to be made, or null when
    // one stands (or no pass is under way). See PassGuard::Prepare.
    PassGuard* GuardToSave();

    // The objects from the head into `order`, unless the order already there may stay:
    // `keep` is set, nothing was added or destroyed since it was taken (`seen` holds the
    // count of changes then; it is updated here) and it still starts at head with count
    // objects. True when the order was kept: its caller checks its links as it uses it.
    bool ListOrder(std::vector<Mass*>& order, uint64_t& seen, bool keep) const;

    // The collision part of a pass without any integrator, for Leapfrog and RK4:
    // walks the list as UpdateAllLiteral does, removing the bodies condemned in the
    // previous pass and taking every other body's collision decision and merge in
    // list order (the decisions are those the design's step makes). Returns true
    // when a body was condemned. With mayTouch, only the bodies it flags decide: it
    // holds a flag for each body the walk meets that is not a text line (the bodies
    // not condemned before the pass, in list order), clear only for a body that
    // touches nothing, whose decision would change nothing.
    bool CollisionWalk(const uint8_t* mayTouch = nullptr);
    // The end of every pass: each body that is not a text line moves to nextPos
    // (prevPos keeps the position it leaves).
    void MoveAll();

    // For a form's pass that cannot go on: the pass is refused for `why` (see passRefused),
    // and the pass guard undoes whatever it did.
    void RefusePass(PassRefusal why, int32_t body = 0, int32_t other = 0, double step = 0.0);
    // For a form's pass that stopped at passDeadline: it is undone and goes on later.
    void LeavePassUnfinished() { passUnfinished = true; }
    // The state this list keeps for form (PassForm::makeState): made now on the list's
    // first call for the form (it may throw std::bad_alloc then), or null from the const one
    // when none was made.
    PassState& StateOf(const PassForm& form);
    const PassState* KeptStateOf(const PassForm& form) const;

    // Add to body->vel the attraction of every other object in the list (one
    // time unit of G * m / d^2 each), from the current positions. Heun uses the
    // mean of the current and previous separations as the distance.
    void GravityPollEuler(Mass* body);
    void GravityPollHeun(Mass* body);
    void GravityPollRungeKutta(Mass* body);   // same as Euler
    void GravityPollRelativistic(Mass* body); // same as Euler

    // First object in list order that touches body when body is at pos: every
    // coordinate separation (km) strictly below the sum of the radii. Text lines
    // and body itself are skipped; condemned bodies are not. nullptr if none.
    Mass* CheckForCollision(JexPoint& pos, Mass* body);

    // The body that a merge from a condemned body b goes to: b's absorber, or,
    // when that one is condemned too, the first body along the absorber chain
    // that is not (nullptr when the chain has no such body).
    static Mass* MergeTarget(Mass* b);
    // The merge of a condemned body into target (live, not a text line): target->Hit with
    // the absorbed body's mass and velocity, recorded in merges with the energy it changed.
    void Merge(Mass& absorbed, Mass& target);

    // Scene drawing, defined by the view (view/scene.cpp): SortByZ fills
    // order[0 .. count] with bodies back to front, then the text lines, then nullptr.
    void SortByZ(Mass** order);
    void DrawAll(JexMemDC& frame);
    // The same frame with `layers` (view/scene.h) drawn into it: what a frame lays beside
    // the bodies (null: nothing).
    void DrawAll(JexMemDC& frame, SceneLayers* layers);

    Mass* head = nullptr;     // most recently added object
    bool errorFlag = false;   // a kind test failed in the collision search or the sort
    char errorText[103] = {}; // report of that failure
    int count = 0;            // objects in the list, text lines included
    float scale = 1.0f;       // divisor of projected coordinates, 1/64 .. 64
    double tilt = 0.0;        // degrees, rotation in the y-z plane
    double turn = 0.0;        // degrees, rotation in the x-y plane
    int64_t passes = 0;       // UpdateAll calls on this list (a long run passes 2^31)
    int hStep = 0;            // px, horizontal pan step
    int vStep = 0;            // px, vertical pan step
    int zStep = 0;            // px, depth step (the offset moves by 2 * zStep)
    bool fineStep = false;    // request modifier: move by 1
    bool bigStep = false;     // request modifier: move by ten steps
    bool halveScale = false;
    bool doubleScale = false;
    bool lrMinus = false;
    bool lrPlus = false;
    bool udPlus = false;
    bool udMinus = false;
    bool tiltPlus = false;
    bool tiltMinus = false;
    bool turnMinus = false;
    bool turnPlus = false;
    bool zPlus = false;
    bool zMinus = false;
    bool resetView = false;
    PointerRequest pointer; // the mouse's requests of the next frame
    bool fastPath = true;   // UpdateAll may take the fast form; false: always the literal pass
    int64_t fastPasses = 0; // passes that ran in the fast form
    // The last pass was refused, so it was undone: the list stands exactly as before it, the
    // pass not counted. Set or cleared by every pass. refusedFor says why: a value of body
    // refusedBody (its id; for a merge, the absorber's) would have left the range a system
    // holds (PassGuard::FirstNonFinite); or Gauss-Radau's step would have shrunk to
    // refusedStep passes, below its least, for body refusedBody and refusedOther, the body
    // nearest to it (0: none); or the pass found no memory; or no pass was made, since passes
    // is at MAX_PASS_COUNT (refusedBody 0 then).
    bool passRefused = false;
    // A pass that would still run when the steady clock passes passDeadline may stop between
    // two of its steps (Gauss-Radau's, whose one pass may take many): it is undone as a
    // refused pass is, not counted, and passUnfinished is set (passRefused is not); the next
    // pass from the same state goes on from where it stopped and ends with the same bits.
    // The window sets the deadline for each slice of a tick; max (the default): no limit.
    std::chrono::steady_clock::time_point passDeadline =
        std::chrono::steady_clock::time_point::max();
    bool passUnfinished = false;
    int32_t refusedBody = 0;
    PassRefusal refusedFor = PassRefusal::OUT_OF_RANGE;
    double refusedStep = 0.0;
    int32_t refusedOther = 0;
    // A force added to gravity in Gauss-Radau's passes (a velocity-dependent one too); null:
    // gravity alone.
    std::unique_ptr<GaussRadauListForce> gaussRadauExtra;
    // Every merge of the system in this list, oldest first; DeleteAll empties it. At most one
    // record per body ever added, since each merge takes one body out.
    std::vector<MergeRecord> merges;

  private:
    friend class FastPass;  // takes the literal pass's removals in its own walk
    friend class PassGuard; // keeps the order of the last pass, as the fast form does

    // What each form of pass keeps from one pass to the next (PassForm::makeState), made by
    // the list's first pass of that form.
    struct KeptState {
        const PassForm* form;
        std::unique_ptr<PassState> state;
    };
    std::vector<KeptState> states;
    PassGuard guard;       // the state before the pass under way
    bool guarding = false; // a pass is under way: the bodies it removes go to guard
    // Runs `pass` between the guard's save and its verdict; with passSaves the save is
    // left to the pass (AnyPass: the fast pass, or before the form that does not).
    template <class Pass> int Guarded(Pass pass, bool passSaves);
    int AnyPass();        // the pass in its fast or literal form, for every method
    int LiteralPass();    // the literal pass itself
    uint64_t changes = 0; // objects added or destroyed: the fast form's order is stale
    // Walks the list from the head: an object condemned in an earlier pass is removed
    // when the walk reaches it (the objects before it still see it), every other one
    // is handed to step.
    template <class Step> void WalkRemoving(Step step);
    // Unlinks and destroys o (prev is its predecessor or nullptr) and re-points
    // every absorber chain that passed through it; returns the object now after prev.
    Mass* RemoveCondemned(Mass* prev, Mass* o);
    // Clears msgDisplay or msgStatus when o is one of them (o is being destroyed).
    static void Forget(Mass* o);
    // The kind test of the collision search: records a failure in errorFlag.
    bool HasValidKind(Mass* o);
};
