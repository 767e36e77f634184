// Gauss-Radau's pass: the collision walk, the survivors advanced over the pass in either form
// of the pair, the carried state with the bodies it belongs to, and its undo.
#include "core/gauss_radau_pass.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "core/gravity_setting.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/tree_pass.h"
#include "core/units.h"

namespace {

constexpr int OWNER_VALUES = 8; // per body: mass, radius, x, y, z, vx, vy, vz

int poolObjects = GAUSS_RADAU_POOL_OBJECTS;

bool Survives(const Mass* o) {
    return !o->IsTextLine() && !o->condemned;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The values an owner keeps of body o.
void OwnerValues(const Mass& o, double* out) {
    const double values[OWNER_VALUES] = {o.mass,   o.radius, o.pos.fx, o.pos.fy,
                                         o.pos.fz, o.vel.fx, o.vel.fy, o.vel.fz};
    std::copy(values, values + OWNER_VALUES, out);
}

// The survivors of list in list order, into `into` (whose room suffices).
void ListSurvivors(const MassList& list, std::vector<Mass*>& into) {
    into.clear();
    for (Mass* o = list.head; o; o = o->next)
        if (Survives(o))
            into.push_back(o);
}

// Room for the bodies of a pass of list: its objects as the walk meets them (a list relinked
// by hand may hold others than it counts) or as it counts them, whichever are more, in whole
// large tiles as the fast form pads its arrays.
size_t RoomFor(const MassList& list) {
    size_t objects = 0;
    for (const Mass* o = list.head; o; o = o->next)
        ++objects;
    const size_t counted = static_cast<size_t>(list.count > 0 ? list.count : 0);
    const size_t most = objects > counted ? objects : counted;
    return (most + STAGED_TILE_LARGE - 1) / STAGED_TILE_LARGE * STAGED_TILE_LARGE;
}

// True when the arrays of s are those of n bodies (n > 0), as a pass continues from them.
bool FitsBodies(const GaussRadauState& s, int n) {
    const size_t values = 3 * static_cast<size_t>(n);
    return n > 0 && s.n == n && s.b.size() == 7 * values && s.e.size() == 7 * values &&
           s.cx.size() == values && s.cv.size() == values;
}

} // namespace

void GaussRadauPass::Owner::Clear() {
    ids.clear();
    values.clear();
    g = cnv = 0.0;
}

void GaussRadauPass::Owner::Take(Mass* const* bodies, int n, const double* px, const double* pv) {
    // ids last: an owner whose values could not be sized holds for no bodies.
    values.resize(static_cast<size_t>(n) * OWNER_VALUES);
    ids.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Mass& o = *bodies[i];
        ids[static_cast<size_t>(i)] = o.id;
        double* row = values.data() + static_cast<size_t>(i) * OWNER_VALUES;
        OwnerValues(o, row);
        if (px) {
            for (int c = 0; c < 3; ++c) {
                row[2 + c] = px[c * n + i];
                row[5 + c] = pv[c * n + i];
            }
        }
    }
    g = G;
    cnv = ::cnv;
}

bool GaussRadauPass::Owner::Holds(Mass* const* bodies, int n) const {
    if (static_cast<size_t>(n) != ids.size() || !SameBits(g, G) || !SameBits(cnv, ::cnv))
        return false;
    for (int i = 0; i < n; ++i) {
        const Mass& o = *bodies[i];
        double now[OWNER_VALUES];
        OwnerValues(o, now);
        if (o.id != ids[static_cast<size_t>(i)] ||
            std::memcmp(now, values.data() + static_cast<size_t>(i) * OWNER_VALUES, sizeof now) !=
                0)
            return false;
    }
    return true;
}

void GaussRadauPass::TiledPair::Add(const double* px, const double*, double* a) {
    GaussRadauPass& p = pass;
    const int n = p.n;
    // The first evaluation of a pass is at the gathered positions, where the walk's own
    // evaluation has just summed the pair and flagged the bodies that may touch.
    bool ready = primed && stepStarts;
    primed = false;
    for (int i = 0; ready && i < n; ++i)
        ready = SameBits(px[i], p.gathered.px[i]) && SameBits(px[n + i], p.gathered.py[i]) &&
                SameBits(px[2 * n + i], p.gathered.pz[i]);
    if (!ready) {
        std::copy(px, px + n, p.sx.begin());
        std::copy(px + n, px + 2 * n, p.sy.begin());
        std::copy(px + 2 * n, px + 3 * n, p.sz.begin());
        // At a step's start the radii skip the pairs that overlap, which are its contacts;
        // inside the step every pair pulls but the coincident ones and the contacts, whose
        // few bodies take their sums as the literal pair gives them.
        p.evaluationRadii = stepStarts ? nullptr : p.noRadii.data();
        p.Evaluate(p.sx.data(), p.sy.data(), p.sz.data(), stepStarts);
        p.evaluationRadii = nullptr;
    }
    if (stepStarts) {
        // Only bodies whose boxes touch may overlap.
        p.pair.FindContacts(px, p.touched.data());
        stepStarts = false;
    } else {
        for (int i : p.pair.Touching()) {
            double sum[3];
            p.pair.PullOn(i, px, sum);
            p.ax[static_cast<size_t>(i)] = sum[0];
            p.ay[static_cast<size_t>(i)] = sum[1];
            p.az[static_cast<size_t>(i)] = sum[2];
        }
    }
    // Each sum started from +0, as the literal pair's: added to a, as it adds its own.
    for (int i = 0; i < n; ++i) {
        a[i] += p.ax[static_cast<size_t>(i)];
        a[n + i] += p.ay[static_cast<size_t>(i)];
        a[2 * n + i] += p.az[static_cast<size_t>(i)];
    }
}

void GaussRadauPass::Reserve(size_t room) {
    const int objects = static_cast<int>(room);
    integrator.Reserve(objects);
    for (GaussRadauState* s : {&carried, &savedState})
        s->Reserve(objects);
    for (Owner* o : {&owner, &savedOwner, &unfinishedOwner}) {
        o->ids.reserve(room);
        o->values.reserve(room * OWNER_VALUES);
    }
    survivors.reserve(room);
    for (std::vector<double>* a : {&x, &v, &fx, &fv})
        a->resize(3 * room);
    for (std::vector<double>* a : {&mass, &radius})
        a->resize(room);
    if (noRadii.size() < room)
        noRadii.assign(room, 0.0);
    // The pair's own arrays take their room now too; the pass sets them again.
    pair.Set(objects, mass.data(), nullptr, 0.0, 0.0);
}

bool GaussRadauPass::Advance(MassList& list, Mass* const* bodies, int count, double* px, double* pv,
                             GaussRadauForce& gravity) {
    if (integrator.Epsilon() != gaussRadauEpsilon)
        integrator.SetEpsilon(gaussRadauEpsilon);
    // A state of other bodies, or of these as they were before something changed them, is
    // a fresh start.
    if (!owner.Holds(bodies, count))
        carried.Reset(0);
    GaussRadauListForce* extra = list.gaussRadauExtra.get();
    if (extra)
        extra->Prepare(bodies, count, G);
    // The Sun's relativistic term, when in force, then the list's own extra force.
    GaussRadauForce* added = extra;
    if (relativity == RELATIVITY_SUN) {
        sunTerm.Prepare(bodies, count, G);
        sunTerm.then = extra;
        added = &sunTerm;
    }
    // An unfinished pass goes on only under the forces it began with: these bodies with
    // these masses and radii, G, the units, the same terms.
    if (integrator.Unfinished() && (!unfinishedOwner.Holds(bodies, count) ||
                                    unfinishedRelativity != relativity || unfinishedExtra != extra))
        integrator.Forget();
    GaussRadauOutcome o;
    try {
        o = integrator.Pass(carried, GaussRadauBodies{count, px, pv}, gravity, added,
                            list.passDeadline);
    } catch (const std::bad_alloc&) {
        // Only the partners of bodies in contact grow inside a pass; the state is as it was.
        list.RefusePass(PassRefusal::NO_MEMORY);
        return false;
    }
    if (o.unfinished) {
        // The walk is undone with the pass; the bodies it leaves are where the pass began.
        unfinishedOwner.Take(bodies, count, nullptr, nullptr);
        unfinishedRelativity = relativity;
        unfinishedExtra = extra;
        list.LeavePassUnfinished();
        return false;
    }
    if (!o.ok) {
        const int32_t body = o.body >= 0 ? bodies[o.body]->id : 0;
        const int32_t other = o.other >= 0 ? bodies[o.other]->id : 0;
        if (o.notFinite)
            list.RefusePass(PassRefusal::OUT_OF_RANGE, body);
        else
            list.RefusePass(PassRefusal::STEP_VANISHED, body, other, o.step);
        return false;
    }
    owner.Take(bodies, count, px, pv);
    return true;
}

void GaussRadauPass::RunLiteral(MassList& list) {
    // Everything a pass needs is allocated before the walk changes anything.
    try {
        Reserve(RoomFor(list));
    } catch (const std::bad_alloc&) {
        list.RefusePass(PassRefusal::NO_MEMORY);
        return;
    }
    list.CollisionWalk();
    ListSurvivors(list, survivors);
    const int count = static_cast<int>(survivors.size());
    for (int i = 0; i < count; ++i) {
        const Mass& o = *survivors[static_cast<size_t>(i)];
        const double p[3] = {o.pos.fx, o.pos.fy, o.pos.fz};
        const double u[3] = {o.vel.fx, o.vel.fy, o.vel.fz};
        for (int c = 0; c < 3; ++c) {
            x[static_cast<size_t>(c * count + i)] = p[c];
            v[static_cast<size_t>(c * count + i)] = u[c];
        }
        mass[static_cast<size_t>(i)] = o.mass;
        radius[static_cast<size_t>(i)] = o.radius;
    }
    pair.Set(count, mass.data(), radius.data(), G, cnv);
    if (!Advance(list, survivors.data(), count, x.data(), v.data(), pair))
        return;
    // The doubles alone, as every pass writes them.
    for (int i = 0; i < count; ++i) {
        Mass& o = *survivors[static_cast<size_t>(i)];
        double* velocity[3] = {&o.vel.fx, &o.vel.fy, &o.vel.fz};
        double* next[3] = {&o.nextPos.fx, &o.nextPos.fy, &o.nextPos.fz};
        for (int c = 0; c < 3; ++c) {
            *velocity[c] = v[static_cast<size_t>(c * count + i)];
            *next[c] = x[static_cast<size_t>(c * count + i)];
        }
    }
    list.MoveAll();
    ++list.passes;
}

bool GaussRadauPass::RunFast(MassList& list) {
    try {
        Reserve(RoomFor(list));
    } catch (const std::exception&) {
        return false; // nothing of the list has changed yet
    }
    alone = list.count < poolObjects;
    if (!Begin(list, false))
        return false;
    const size_t count = static_cast<size_t>(n);
    for (size_t i = 0; i < count; ++i) {
        fx[i] = gathered.px[i];
        fx[count + i] = gathered.py[i];
        fx[2 * count + i] = gathered.pz[i];
        fv[i] = gathered.vx[i];
        fv[count + i] = gathered.vy[i];
        fv[2 * count + i] = gathered.vz[i];
        mass[i] = bodies[i]->mass;
        radius[i] = bodies[i]->radius;
    }
    pair.Set(n, mass.data(), radius.data(), G, cnv);
    // Begin left the pair at the start in ax, ay, az, and the touched flags, unless a merge
    // made it evaluate again without them.
    tiled.primed = !mergedNow;
    tiled.StepStarts();
    const bool ok = Advance(list, bodies.data(), n, fx.data(), fv.data(), tiled);
    tiled.primed = false;
    if (!ok)
        return true; // refused: the pass guard undoes the walk
    for (size_t i = 0; i < count; ++i) {
        sx[i] = fx[i];
        sy[i] = fx[count + i];
        sz[i] = fx[2 * count + i];
        gathered.vx[i] = fv[i];
        gathered.vy[i] = fv[count + i];
        gathered.vz[i] = fv[2 * count + i];
    }
    End(list);
    return true;
}

bool GaussRadauPass::Carries(const MassList& list) const {
    std::vector<Mass*> now;
    ListSurvivors(list, now);
    const int count = static_cast<int>(now.size());
    return FitsBodies(carried, count) && owner.Holds(now.data(), count);
}

GaussRadauState GaussRadauPass::Carried(const MassList& list) const {
    return Carries(list) ? carried : GaussRadauState{};
}

void GaussRadauPass::Carry(const MassList& list, const GaussRadauState& state) {
    // Forgotten first, so that whatever fails below leaves a fresh start.
    integrator.Forget();
    carried.Reset(0);
    owner.Clear();
    std::vector<Mass*> now;
    ListSurvivors(list, now);
    const int count = static_cast<int>(now.size());
    if (!FitsBodies(state, count))
        return;
    carried = state;
    owner.Take(now.data(), count, nullptr, nullptr);
}

bool GaussRadauPass::SaveCarried() {
    try {
        savedState = carried;
        savedOwner = owner;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void GaussRadauPass::RestoreCarried() {
    // Both were copied into their own room: swapping them back allocates nothing.
    std::swap(carried, savedState);
    std::swap(owner, savedOwner);
}

GaussRadauState CarriedGaussRadauState(const MassList& list) {
    if (gravitySetting.mode == GRAVITY_TREE)
        return CarriedTreeGaussRadauState(list);
    const PassState* s = list.KeptStateOf(GAUSS_RADAU_PASS);
    return s ? static_cast<const GaussRadauPass*>(s)->Carried(list) : GaussRadauState{};
}

void SetGaussRadauPoolObjects(int objects) {
    poolObjects = objects < 0 ? GAUSS_RADAU_POOL_OBJECTS : objects;
}

bool CarriesGaussRadauState(const MassList& list) {
    if (gravitySetting.mode == GRAVITY_TREE)
        return CarriesTreeGaussRadauState(list);
    const PassState* s = list.KeptStateOf(GAUSS_RADAU_PASS);
    return s && static_cast<const GaussRadauPass*>(s)->Carries(list);
}

void CarryGaussRadauState(MassList& list, const GaussRadauState& state) {
    if (gravitySetting.mode == GRAVITY_TREE) {
        CarryTreeGaussRadauState(list, state);
        return;
    }
    if (state.n == 0 && !list.KeptStateOf(GAUSS_RADAU_PASS))
        return; // nothing carried, nothing to forget
    try {
        static_cast<GaussRadauPass&>(list.StateOf(GAUSS_RADAU_PASS)).Carry(list, state);
    } catch (const std::bad_alloc&) {
        // The next pass starts afresh: Carry forgets before it allocates.
    }
}
