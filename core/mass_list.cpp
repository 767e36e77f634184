// MassList: list upkeep, the literal pass, the integrators and the collision search.
#include "core/mass_list.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "core/gauss_radau.h"
#include "core/kind_table.h"
#include "core/system_state.h"
#include "core/tree_pass.h"
#include "core/units.h"
#include "view/geometry.h" // the drawing-area sizes the pan steps derive from

int method = METHOD_EULER;
double gaussRadauEpsilon = GAUSS_RADAU_EPSILON;

MassList::MassList() {
    ResetState();
}

void MassList::ResetState() {
    errorFlag = false;
    errorText[0] = '\0';
    scale = 1.0f;
    tilt = 0.0;
    turn = 0.0;
    passes = 0;
    fastPasses = 0;
    merges.clear();
    fineStep = bigStep = false;
    halveScale = doubleScale = false;
    lrMinus = lrPlus = udPlus = udMinus = false;
    tiltPlus = tiltMinus = turnMinus = turnPlus = false;
    zPlus = zMinus = resetView = false;
    pointer = PointerRequest{};
    // Pan steps use the integer part of the pixel scale in force; a scale below 1
    // (never offered) gives no step instead of a division by zero.
    const double whole = std::floor(cv);
    const unsigned units =
        (whole >= 1.0 && whole <= 4294967295.0) ? static_cast<unsigned>(whole) : 0u;
    hStep = units ? static_cast<int>(hMargin * 20u / units) : 0;
    vStep = units ? static_cast<int>(vMargin * 30u / units) : 0;
    zStep = vStep;
    LRCount = 0.0f;
    UDCount = 0.0f;
    zCount = 0.0f;
}

MassList::~MassList() {
    DeleteAll();
}

void MassList::Add(Mass* body) {
    if (!body)
        return;
    ++count;
    ++changes;
    body->next = head;
    body->owner = this;
    head = body;
}

void MassList::DeleteAll() {
    while (head) {
        Mass* o = head;
        head = o->next;
        Forget(o);
        delete o;
        --count;
        ++changes;
    }
    merges.clear();
}

void MassList::Forget(Mass* o) {
    // The status and hint lines go with their list; leave no dangling pointer.
    if (o == msgDisplay)
        msgDisplay = nullptr;
    if (o == msgStatus)
        msgStatus = nullptr;
}

template <class Pass> int MassList::Guarded(Pass pass, bool passSaves) {
    passRefused = false;
    passUnfinished = false;
    refusedBody = 0;
    refusedFor = PassRefusal::OUT_OF_RANGE;
    refusedStep = 0.0;
    refusedOther = 0;
    // The count would wrap around: no pass is made.
    if (passes >= MAX_PASS_COUNT) {
        RefusePass(PassRefusal::COUNT_LIMIT);
        return 0;
    }
    // What the method carries over is kept with the bodies. Without memory for either copy
    // the pass still runs, as it did before it was guarded.
    PassState* carried = nullptr;
    try {
        carried = &StateOf(GravityFormOf(*MethodOf(method).form));
    } catch (const std::bad_alloc&) {
        RefusePass(PassRefusal::NO_MEMORY);
        return 0;
    }
    if (!carried->SaveCarried() || (!passSaves && !guard.Save(*this))) {
        // Nothing could undo a pass stopped half-way: this one runs to its end.
        const auto deadline = passDeadline;
        passDeadline = std::chrono::steady_clock::time_point::max();
        const int sum = pass();
        passDeadline = deadline;
        return sum;
    }
    guarding = true;
    const int sum = pass();
    guarding = false;
    if (!guard.Holding()) {
        guard.Commit(); // a pass that found no memory for the copy: it stands
        return sum;
    }
    if (!passRefused) {
        const Mass* bad = guard.FirstNonFinite();
        const int32_t badMerge = bad ? 0 : guard.FirstNonFiniteMerge(*this);
        if (bad || badMerge)
            RefusePass(PassRefusal::OUT_OF_RANGE, bad ? bad->id : badMerge);
    }
    if (passRefused)
        passUnfinished = false;
    if (passRefused || passUnfinished) {
        guard.Undo(*this);
        carried->RestoreCarried();
        ++changes; // the fast forms' arrays describe the undone pass
        return 0;
    }
    guard.Commit();
    return sum;
}

void MassList::RefusePass(PassRefusal why, int32_t body, int32_t other, double step) {
    passRefused = true;
    refusedFor = why;
    refusedBody = body;
    refusedOther = other;
    refusedStep = step;
}

int MassList::UpdateAll() {
    return Guarded([this] { return AnyPass(); }, true);
}

PassGuard* MassList::GuardToSave() {
    return guarding && !guard.Holding() ? &guard : nullptr;
}

PassState& MassList::StateOf(const PassForm& form) {
    for (KeptState& k : states)
        if (k.form == &form)
            return *k.state;
    states.push_back(KeptState{&form, form.makeState()});
    return *states.back().state;
}

const PassState* MassList::KeptStateOf(const PassForm& form) const {
    for (const KeptState& k : states)
        if (k.form == &form)
            return k.state.get();
    return nullptr;
}

int MassList::AnyPass() {
    const MethodRow& row = MethodOf(method);
    const PassForm& form = GravityFormOf(*row.form);
    PassState& state = StateOf(form);
    // The guard's copy first, unless the fast pass makes it as it gathers the list. Without
    // memory for it the pass runs unguarded, and so to its end: nothing could undo it half-way.
    const bool fast = fastPath && form.fast;
    const auto deadline = passDeadline;
    if ((!fast || !form.savesGuard) && !guard.Save(*this))
        passDeadline = std::chrono::steady_clock::time_point::max();
    int sum = 0;
    if (fast && form.fast(*this, row, state)) {
        ++fastPasses; // every Update returns 0
    } else {
        if (PassGuard* g = GuardToSave())
            g->Save(*this); // the fast pass refused before it made the copy
        sum = form.literal(*this, row, state);
    }
    passDeadline = deadline;
    return sum;
}

template <class Step> void MassList::WalkRemoving(Step step) {
    // Bodies condemned in this pass stay linked until the next one, so the bodies
    // stepped after them still see them.
    Mass* prev = nullptr;
    Mass* o = head;
    while (o) {
        if (o->condemned) {
            o = RemoveCondemned(prev, o);
            continue;
        }
        step(o);
        prev = o;
        o = o->next;
    }
}

int MassList::UpdateAllLiteral() {
    return Guarded([this] { return LiteralPass(); }, false);
}

int MassList::LiteralPass() {
    const MethodRow& row = MethodOf(method);
    const PassForm& form = GravityFormOf(*row.form);
    return form.literal(*this, row, StateOf(form));
}

int MassList::StepEveryBody() {
    int sum = 0;
    WalkRemoving([&sum](Mass* o) { sum += o->Update(); });
    // Every body moves at once, so all of them attracted each other from the old positions.
    MoveAll();
    ++passes;
    return sum;
}

void MassList::StepEveryBodyPulled(const uint8_t* mayTouch, PullFn pull, void* context) {
    size_t k = 0; // bodies met so far
    WalkRemoving([&](Mass* o) {
        if (o->IsTextLine())
            return;
        const size_t place = k++;
        if (!mayTouch || mayTouch[place])
            o->DecideCollision();
        if (!o->IsCondemned())
            pull(context, *o, place);
        o->FinishStep();
    });
    MoveAll();
    ++passes;
}

bool MassList::ListOrder(std::vector<Mass*>& order, uint64_t& seen, bool keep) const {
    if (keep && changes == seen && !order.empty() && order[0] == head &&
        static_cast<size_t>(count) == order.size())
        return true;
    order.clear();
    for (Mass* o = head; o; o = o->next)
        order.push_back(o);
    seen = changes;
    return false;
}

bool MassList::CollisionWalk(const uint8_t* mayTouch) {
    bool condemnedAny = false;
    size_t k = 0; // bodies met so far
    WalkRemoving([&](Mass* o) {
        if (o->IsTextLine())
            return;
        if (mayTouch && !mayTouch[k++])
            return;
        o->DecideCollision();
        if (o->condemned) {
            condemnedAny = true;
            o->MergeIntoAbsorber();
        }
    });
    return condemnedAny;
}

void MassList::MoveAll() {
    for (Mass* b = head; b; b = b->next) {
        if (b->IsTextLine())
            continue;
        b->prevPos = b->pos;
        b->pos = b->nextPos;
    }
}

Mass* MassList::RemoveCondemned(Mass* prev, Mass* o) {
    Mass* after = o->next;
    if (prev)
        prev->next = after;
    else
        head = after;
    // Bodies absorbed by o now lead on to o's own absorber, so every absorber
    // chain keeps pointing at live bodies.
    for (Mass* p = head; p; p = p->next) {
        if (p->absorber == o)
            p->absorber = (o->absorber == p) ? nullptr : o->absorber;
    }
    Forget(o);
    // Destroyed once the pass stands; linked again if it is undone.
    if (guarding)
        guard.Keep(o);
    else
        delete o;
    --count;
    ++changes;
    return after;
}

Mass* MassList::MergeTarget(Mass* b) {
    Mass* direct = b->absorber;
    // Each step of a chain without a cycle reaches a different body of the list.
    const long limit = b->owner ? static_cast<long>(b->owner->count) + 1 : 1L << 20;
    Mass* t = direct;
    for (long steps = 0; t && t->IsCondemned(); ++steps) {
        if (steps >= limit)
            return direct; // a cycle of condemned bodies: keep the direct merge
        t = t->absorber;
    }
    return t;
}

namespace {

// The pair loop shared by the integrators: for each other object o, from the
// head, the attraction G * o.mass / d^2 along the current separation, with d
// supplied by the integrator. Text lines take part and add a signed zero.
template <class Distance> void Pull(Mass* head, Mass* b, Distance distance) {
    // b's position, radius and velocity and the two constants are held in locals:
    // the same operations in the same order, without reloading them after every
    // store (G is read once, at the moment of the call).
    const double bx = b->pos.fx, by = b->pos.fy, bz = b->pos.fz;
    const double br = b->radius;
    const double kmPerUnit = cnv;
    const double g = G;
    double vx = b->vel.fx, vy = b->vel.fy, vz = b->vel.fz;
    for (Mass* o = head; o; o = o->next) {
        if (o == b)
            continue;
        const double dx = o->pos.fx - bx;
        const double dy = o->pos.fy - by;
        const double dz = o->pos.fz - bz;
        const double d = distance(o, dx, dy, dz);
        // Overlapping bodies (radii in km against d in km) exert no force; so do
        // coincident objects whose radii sum to 0 or less, which would divide by zero.
        if (br + o->radius > kmPerUnit * d)
            continue;
        if (d == 0.0)
            continue;
        const double a = o->mass * g / (d * d);
        vx += dx * a / d;
        vy += dy * a / d;
        vz += dz * a / d;
    }
    b->vel.fx = vx;
    b->vel.fy = vy;
    b->vel.fz = vz;
}

} // namespace

void MassList::GravityPollEuler(Mass* body) {
    Pull(head, body, [](Mass*, double dx, double dy, double dz) {
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    });
}

void MassList::GravityPollHeun(Mass* body) {
    // Mean of the current and the previous separation; the direction stays the current one.
    Pull(head, body, [body](Mass* o, double dx, double dy, double dz) {
        const double d1 = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double px = o->prevPos.fx - body->prevPos.fx;
        const double py = o->prevPos.fy - body->prevPos.fy;
        const double pz = o->prevPos.fz - body->prevPos.fz;
        const double d0 = std::sqrt(px * px + py * py + pz * pz);
        return (d1 + d0) / 2;
    });
}

void MassList::GravityPollRungeKutta(Mass* body) {
    GravityPollEuler(body);
}

void MassList::GravityPollRelativistic(Mass* body) {
    GravityPollEuler(body);
}

bool MassList::HasValidKind(Mass* o) {
    if (FindKind(o->kind) != nullptr)
        return true;
    errorFlag = true;
    std::snprintf(errorText, sizeof errorText, "Collision search: body %ld has unknown kind %d",
                  static_cast<long>(o->id), o->kind);
    return false;
}

Mass* MassList::CheckForCollision(JexPoint& p, Mass* body) {
    for (Mass* o = head; o; o = o->next) {
        if (o->IsTextLine() || o == body)
            continue;
        if (!HasValidKind(o))
            continue;
        // A box test: every coordinate separation (km) strictly below the radii's sum.
        const double dx = (p.fx - o->pos.fx) * cnv;
        const double dy = (p.fy - o->pos.fy) * cnv;
        const double dz = (p.fz - o->pos.fz) * cnv;
        const double r = body->radius + o->radius;
        if (r > std::fabs(dx) && r > std::fabs(dy) && r > std::fabs(dz))
            return o;
    }
    return nullptr;
}
