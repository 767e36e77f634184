// The passes under the tree gravity: the survivors gathered into arrays, the tree's
// accelerations and touching pairs for each evaluation, the list's own collision walk and
// merges, and each method's stages on the arrays.
#include "core/tree_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "core/fast_pass.h"
#include "core/gauss_radau.h"
#include "core/gravity_setting.h"
#include "core/gravity_tree.h"
#include "core/kind_table.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/staged_steps.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

constexpr size_t OWNER_VALUES = 8; // per body: mass, radius, x, y, z, vx, vy, vz

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b, size_t n) {
    return a.size() >= n && b.size() >= n &&
           std::memcmp(a.data(), b.data(), n * sizeof(double)) == 0;
}

// The literal form's pool: the caller's thread alone.
ThreadPool& CallerAlone() {
    static ThreadPool alone(1);
    return alone;
}

// The settings of the tree for the values in force.
TreeSettings SettingsInForce() {
    return TreeSettings{G, gravitySetting.theta, gravitySetting.softening, cnv};
}

bool SameSettings(const TreeSettings& a, const TreeSettings& b) {
    return SameBits(a.g, b.g) && SameBits(a.theta, b.theta) && SameBits(a.softening, b.softening) &&
           SameBits(a.kmPerUnit, b.kmPerUnit);
}

class TreePass;

// Gauss-Radau's gravity: one tree per evaluation, at the positions it is handed. As the exact
// pass's pair does, it keeps the contacts of a step (the pairs that overlap where the step
// begins, which pull nothing) for the whole step: the tree sums with every radius taken as 0
// (every pair pulls but the coincident ones), and a body in contact sums the exact pair of
// every other body but its partners, directly, at every evaluation of the step. A pull switched
// off or on inside a step would be a jump no step could follow.
class TreeForce final : public GaussRadauForce {
  public:
    explicit TreeForce(TreePass& pass) : pass(pass) {}
    void StepStarts() override { stepStarts = true; }
    void Add(const double* x, const double* v, double* a) override;
    ThreadPool* pool = nullptr;
    bool failed = false; // an evaluation found no memory for its tree
    bool stepStarts = true;
    // The bodies in contact in the step under way, ascending, and each one's partners,
    // ascending, in partners[first[k] .. first[k + 1]).
    std::vector<int> touching, first, partners;

  private:
    // The contacts where the step begins, among the pairs the box test finds.
    void FindContacts();
    // Body i's sum of the exact pair of every other body but its partners.
    void PullOn(size_t k, double sum[3]) const;
    TreePass& pass;
};

class TreePass final : public PassState {
  public:
    // The passes of the three forms on `pool`; each refuses the pass (NO_MEMORY) when the
    // memory for its arrays or a tree runs out.
    void PerBody(MassList& list, ThreadPool& pool);
    void Staged(MassList& list, int method, ThreadPool& pool);
    void GaussRadauPass(MassList& list, ThreadPool& pool);

    bool SaveCarried() override;
    void RestoreCarried() override;
    // Gauss-Radau's carried state while it belongs to list's survivors as they stand, under
    // the settings in force; a state of no bodies otherwise.
    bool Carries(const MassList& list) const;
    GaussRadauState Carried(const MassList& list) const {
        return Carries(list) ? carried : GaussRadauState{};
    }
    // state, of list's survivors as they stand, becomes what the next pass continues from;
    // one that does not fit them makes it start afresh. Throws std::bad_alloc, with a fresh
    // start, without the memory.
    void Carry(const MassList& list, const GaussRadauState& state);

  private:
    friend class TreeForce;

    // Whether the owner of the carried state is `bodies` with the values their objects hold.
    bool OwnerHolds(Mass* const* bodies, size_t count) const;
    // The owner becomes `bodies` as they stand.
    void TakeOwner(Mass* const* bodies, size_t count);

    // The survivors (neither text lines nor condemned) in list order into the arrays, and the
    // bodies condemned before the pass that the walk removes; whether a body of a kind that
    // names none is among them (then every body decides, so that the search reports it).
    void Gather(const MassList& list);
    // The accelerations of the survivors at (px, py, pz) into ax, ay, az; with `flags`, each
    // survivor the box test may find touching another into mayTouch. False without memory.
    bool Evaluate(const double* px, const double* py, const double* pz, bool flags,
                  ThreadPool& pool, const double* radii = nullptr);
    // Flags the survivors that a body awaiting removal may touch (the box test, by hand:
    // there are few of them).
    void FlagRemovals();
    // The collision walk of the staged forms: removals, the decisions where mayTouch says,
    // merges; true when a body was condemned.
    bool Walk(MassList& list);
    // Each survivor's velocity and next position written back, every body moved, the pass
    // counted.
    void Settle(MassList& list, const double* nx, const double* ny, const double* nz);
    void Leapfrog(ThreadPool& pool);
    void Rk4(ThreadPool& pool);
    // True when the accelerations kept from the last Leapfrog pass are those of the survivors
    // as gathered now.
    bool KeptHolds() const;

    GravityTree tree;
    std::vector<TouchingPair> pairs, contactPairs;
    std::vector<Mass*> survivors, removals;
    bool unknownKind = false;
    size_t n = 0;
    std::vector<double> x, y, z, vx, vy, vz, m, r; // survivors: su, su per time unit, mass, km
    std::vector<double> ax, ay, az;                // su per time unit^2
    std::vector<double> nx, ny, nz;                // positions of the next evaluation
    std::vector<double> svx, svy, svz, wx, wy, wz, wax, way, waz; // RK4's stages and sums
    std::vector<uint8_t> mayTouch;
    TreeSettings settings;
    // Leapfrog's accelerations and flags at the end of the last pass, and what they were found
    // from; keptN 0: nothing kept.
    std::vector<double> keptX, keptY, keptZ, keptM, keptR, keptAx, keptAy, keptAz;
    std::vector<uint8_t> keptTouch;
    TreeSettings keptSettings;
    size_t keptN = 0;

    // Gauss-Radau: the integrator, its carried state and the bodies and values it belongs to
    // (per body: id, mass, radius, position, velocity), with the settings; and the copies kept
    // for the pass guard.
    GaussRadau integrator;
    GaussRadauState carried, savedCarried;
    std::vector<int32_t> ownerIds, savedOwnerIds;
    std::vector<double> ownerValues, savedOwnerValues;
    TreeSettings ownerSettings, savedOwnerSettings;
    std::vector<double> gx, gv;  // coordinate-major positions and velocities
    std::vector<double> noRadii; // zeros: the radii of the evaluations inside a step
    TreeForce force{*this};
};

void TreeForce::FindContacts() {
    TreePass& p = pass;
    touching.clear();
    first.clear();
    partners.clear();
    const TreeBodies bodies{p.nx.data(), p.ny.data(), p.nz.data(),
                            p.m.data(),  p.r.data(),  static_cast<int>(p.n)};
    if (!p.tree.Build(bodies, p.settings, *pool))
        throw std::bad_alloc();
    p.tree.TouchingPairs(p.pairs, *pool);
    // Each pair both ways, so that every body finds its partners in order.
    std::vector<TouchingPair>& both = p.contactPairs;
    both.clear();
    for (const TouchingPair& c : p.pairs) {
        const size_t i = static_cast<size_t>(c.first), j = static_cast<size_t>(c.second);
        // The skip of the exact pair, as it finds d.
        const double dx = p.nx[j] - p.nx[i], dy = p.ny[j] - p.ny[i], dz = p.nz[j] - p.nz[i];
        if (p.r[i] + p.r[j] > p.settings.kmPerUnit * std::sqrt(dx * dx + dy * dy + dz * dz)) {
            both.push_back(c);
            both.push_back(TouchingPair{c.second, c.first});
        }
    }
    std::sort(both.begin(), both.end(), [](const TouchingPair& a, const TouchingPair& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    for (size_t k = 0; k < both.size(); ++k) {
        if (k == 0 || both[k].first != both[k - 1].first) {
            touching.push_back(both[k].first);
            first.push_back(static_cast<int>(partners.size()));
        }
        partners.push_back(both[k].second);
    }
    first.push_back(static_cast<int>(partners.size()));
}

void TreeForce::PullOn(size_t k, double sum[3]) const {
    const TreePass& p = pass;
    const size_t i = static_cast<size_t>(touching[k]);
    const int* partner = partners.data() + first[k];
    const int* partnersEnd = partners.data() + first[k + 1];
    const double e2 = p.settings.softening * p.settings.softening;
    double ax = 0.0, ay = 0.0, az = 0.0;
    for (size_t j = 0; j < p.n; ++j) {
        if (j == i)
            continue;
        if (partner != partnersEnd && static_cast<size_t>(*partner) == j) {
            ++partner;
            continue;
        }
        // The tree's exact pair: nothing at d = 0, else (G m) / (D D D) (x_j - x_i).
        const double dx = p.nx[j] - p.nx[i], dy = p.ny[j] - p.ny[i], dz = p.nz[j] - p.nz[i];
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 == 0.0)
            continue;
        const double dd = std::sqrt(d2 + e2);
        const double f = (p.settings.g * p.m[j]) / (dd * dd * dd);
        ax += f * dx;
        ay += f * dy;
        az += f * dz;
    }
    sum[0] = ax;
    sum[1] = ay;
    sum[2] = az;
}

void TreeForce::Add(const double* px, const double*, double* a) {
    TreePass& p = pass;
    const size_t n = p.n;
    std::copy(px, px + n, p.nx.begin());
    std::copy(px + n, px + 2 * n, p.ny.begin());
    std::copy(px + 2 * n, px + 3 * n, p.nz.begin());
    try {
        if (stepStarts)
            FindContacts();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    stepStarts = false;
    if (failed ||
        !p.Evaluate(p.nx.data(), p.ny.data(), p.nz.data(), false, *pool, p.noRadii.data())) {
        failed = true;
        std::fill(a, a + 3 * n, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    for (size_t k = 0; k < touching.size(); ++k) {
        double sum[3];
        PullOn(k, sum);
        const size_t i = static_cast<size_t>(touching[k]);
        p.ax[i] = sum[0], p.ay[i] = sum[1], p.az[i] = sum[2];
    }
    for (size_t i = 0; i < n; ++i) {
        a[i] += p.ax[i];
        a[n + i] += p.ay[i];
        a[2 * n + i] += p.az[i];
    }
}

void TreePass::Gather(const MassList& list) {
    survivors.clear();
    removals.clear();
    unknownKind = false;
    for (Mass* o = list.head; o; o = o->next) {
        if (o->IsTextLine())
            continue;
        if (!FindKind(o->kind))
            unknownKind = true;
        (o->condemned ? removals : survivors).push_back(o);
    }
    n = survivors.size();
    for (std::vector<double>* a : {&x, &y, &z, &vx, &vy, &vz, &m, &r, &ax, &ay, &az, &nx, &ny, &nz})
        a->resize(n);
    mayTouch.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Mass& o = *survivors[i];
        x[i] = o.pos.fx, y[i] = o.pos.fy, z[i] = o.pos.fz;
        vx[i] = o.vel.fx, vy[i] = o.vel.fy, vz[i] = o.vel.fz;
        m[i] = o.mass, r[i] = o.radius;
    }
    settings = SettingsInForce();
}

bool TreePass::Evaluate(const double* px, const double* py, const double* pz, bool flags,
                        ThreadPool& pool, const double* radii) {
    const TreeBodies bodies{px, py, pz, m.data(), radii ? radii : r.data(), static_cast<int>(n)};
    if (!tree.Build(bodies, settings, pool))
        return false;
    tree.Accelerations(ax.data(), ay.data(), az.data(), pool);
    if (flags) {
        tree.TouchingPairs(pairs, pool);
        std::fill(mayTouch.begin(), mayTouch.end(), uint8_t{0});
        for (const TouchingPair& p : pairs)
            mayTouch[static_cast<size_t>(p.first)] = mayTouch[static_cast<size_t>(p.second)] = 1;
    }
    return true;
}

void TreePass::FlagRemovals() {
    const double kmPerUnit = cnv;
    for (const Mass* o : removals) {
        for (size_t i = 0; i < n; ++i) {
            const double rs = r[i] + o->radius;
            const double dx = (x[i] - o->pos.fx) * kmPerUnit;
            const double dy = (y[i] - o->pos.fy) * kmPerUnit;
            const double dz = (z[i] - o->pos.fz) * kmPerUnit;
            if (rs > std::fabs(dx) && rs > std::fabs(dy) && rs > std::fabs(dz))
                mayTouch[i] = 1;
        }
    }
}

bool TreePass::Walk(MassList& list) {
    if (unknownKind)
        return list.CollisionWalk();
    const bool mayAny =
        !removals.empty() || std::find(mayTouch.begin(), mayTouch.end(), 1) != mayTouch.end();
    return mayAny && list.CollisionWalk(mayTouch.data());
}

void TreePass::Settle(MassList& list, const double* px, const double* py, const double* pz) {
    for (size_t i = 0; i < n; ++i) {
        Mass& o = *survivors[i];
        o.vel.fx = vx[i], o.vel.fy = vy[i], o.vel.fz = vz[i];
        o.nextPos.fx = px[i], o.nextPos.fy = py[i], o.nextPos.fz = pz[i];
    }
    list.MoveAll();
    ++list.passes;
}

void TreePass::PerBody(MassList& list, ThreadPool& pool) {
    try {
        Gather(list);
    } catch (const std::bad_alloc&) {
        list.RefusePass(PassRefusal::NO_MEMORY);
        return;
    }
    if (!Evaluate(x.data(), y.data(), z.data(), true, pool)) {
        list.RefusePass(PassRefusal::NO_MEMORY);
        return;
    }
    FlagRemovals();
    struct Pull {
        TreePass& p;
        static void On(void* self, Mass& b, size_t k) {
            const TreePass& p = static_cast<Pull*>(self)->p;
            // The walk meets the survivors in the order they were gathered.
            b.vel.fx += p.ax[k];
            b.vel.fy += p.ay[k];
            b.vel.fz += p.az[k];
        }
    } pull{*this};
    list.StepEveryBodyPulled(unknownKind ? nullptr : mayTouch.data(), &Pull::On, &pull);
}

bool TreePass::KeptHolds() const {
    return keptN == n && n > 0 && SameSettings(keptSettings, settings) && SameBits(keptX, x, n) &&
           SameBits(keptY, y, n) && SameBits(keptZ, z, n) && SameBits(keptM, m, n) &&
           SameBits(keptR, r, n);
}

void TreePass::Leapfrog(ThreadPool& pool) {
    for (size_t i = 0; i < n; ++i) {
        vx[i] = HalfStep(vx[i], ax[i]);
        vy[i] = HalfStep(vy[i], ay[i]);
        vz[i] = HalfStep(vz[i], az[i]);
        nx[i] = WholeStep(x[i], vx[i]);
        ny[i] = WholeStep(y[i], vy[i]);
        nz[i] = WholeStep(z[i], vz[i]);
    }
    // The closing kick's accelerations, with the flags of where the next pass starts.
    if (!Evaluate(nx.data(), ny.data(), nz.data(), true, pool))
        throw std::bad_alloc();
    for (size_t i = 0; i < n; ++i) {
        vx[i] = HalfStep(vx[i], ax[i]);
        vy[i] = HalfStep(vy[i], ay[i]);
        vz[i] = HalfStep(vz[i], az[i]);
    }
}

void TreePass::Rk4(ThreadPool& pool) {
    for (std::vector<double>* a : {&svx, &svy, &svz, &wx, &wy, &wz, &wax, &way, &waz})
        a->resize(n);
    const Rk4Arrays r{x.data(),   y.data(),   z.data(),   vx.data(), vy.data(), vz.data(),
                      ax.data(),  ay.data(),  az.data(),  nx.data(), ny.data(), nz.data(),
                      svx.data(), svy.data(), svz.data(), wx.data(), wy.data(), wz.data(),
                      wax.data(), way.data(), waz.data(), n};
    Rk4Stages(r, [&] {
        if (!Evaluate(nx.data(), ny.data(), nz.data(), false, pool))
            throw std::bad_alloc();
    });
}

void TreePass::Staged(MassList& list, int method, ThreadPool& pool) {
    const bool leapfrog = method == METHOD_LEAPFROG;
    try {
        Gather(list);
        // The accelerations at the start, and the survivors that may touch another.
        if (leapfrog && KeptHolds()) {
            std::copy(keptAx.begin(), keptAx.begin() + static_cast<std::ptrdiff_t>(n), ax.begin());
            std::copy(keptAy.begin(), keptAy.begin() + static_cast<std::ptrdiff_t>(n), ay.begin());
            std::copy(keptAz.begin(), keptAz.begin() + static_cast<std::ptrdiff_t>(n), az.begin());
            std::copy(keptTouch.begin(), keptTouch.begin() + static_cast<std::ptrdiff_t>(n),
                      mayTouch.begin());
        } else if (!Evaluate(x.data(), y.data(), z.data(), true, pool)) {
            throw std::bad_alloc();
        }
        keptN = 0; // used, or of other bodies
        FlagRemovals();
        if (Walk(list)) {
            // The survivors left, with the masses and velocities the merges gave them.
            Gather(list);
            if (!Evaluate(x.data(), y.data(), z.data(), false, pool))
                throw std::bad_alloc();
        }
        if (leapfrog)
            Leapfrog(pool);
        else
            Rk4(pool);
    } catch (const std::bad_alloc&) {
        // Nothing of the bodies has been written but the walk's merges, which the pass guard
        // undoes with the pass.
        keptN = 0;
        list.RefusePass(PassRefusal::NO_MEMORY);
        return;
    }
    Settle(list, nx.data(), ny.data(), nz.data());
    if (leapfrog) {
        // The last evaluation was at the new positions with the masses and radii of now: the
        // next pass starts there.
        try {
            keptX = nx, keptY = ny, keptZ = nz, keptM = m, keptR = r;
            keptAx = ax, keptAy = ay, keptAz = az;
            keptTouch = mayTouch;
            keptSettings = settings;
            keptN = n;
        } catch (const std::bad_alloc&) {
            keptN = 0;
        }
    }
}

void TreePass::GaussRadauPass(MassList& list, ThreadPool& pool) {
    try {
        Gather(list);
        if (!Evaluate(x.data(), y.data(), z.data(), true, pool))
            throw std::bad_alloc();
        FlagRemovals();
        if (Walk(list))
            Gather(list);
        gx.resize(3 * n);
        gv.resize(3 * n);
        noRadii.assign(n, 0.0);
        integrator.Reserve(static_cast<int>(n));
    } catch (const std::bad_alloc&) {
        list.RefusePass(PassRefusal::NO_MEMORY);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const double p[3] = {x[i], y[i], z[i]}, u[3] = {vx[i], vy[i], vz[i]};
        for (size_t c = 0; c < 3; ++c) {
            gx[c * n + i] = p[c];
            gv[c * n + i] = u[c];
        }
    }
    // A state of other bodies, or of these as they were before something changed them, is a
    // fresh start.
    if (!OwnerHolds(survivors.data(), n))
        carried.Reset(0);
    if (integrator.Epsilon() != gaussRadauEpsilon)
        integrator.SetEpsilon(gaussRadauEpsilon);
    GaussRadauListForce* extra = list.gaussRadauExtra.get();
    if (extra)
        extra->Prepare(survivors.data(), static_cast<int>(n), G);
    force.pool = &pool;
    force.failed = false;
    force.stepStarts = true;
    GaussRadauOutcome o;
    try {
        o = integrator.Pass(carried, GaussRadauBodies{static_cast<int>(n), gx.data(), gv.data()},
                            force, extra);
    } catch (const std::bad_alloc&) {
        list.RefusePass(PassRefusal::NO_MEMORY);
        return;
    }
    if (force.failed) {
        carried.Reset(0);
        list.RefusePass(PassRefusal::NO_MEMORY);
        return;
    }
    if (!o.ok) {
        const int32_t body = o.body >= 0 ? survivors[static_cast<size_t>(o.body)]->id : 0;
        const int32_t other = o.other >= 0 ? survivors[static_cast<size_t>(o.other)]->id : 0;
        if (o.notFinite)
            list.RefusePass(PassRefusal::OUT_OF_RANGE, body);
        else
            list.RefusePass(PassRefusal::STEP_VANISHED, body, other, o.step);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        nx[i] = gx[i], ny[i] = gx[n + i], nz[i] = gx[2 * n + i];
        vx[i] = gv[i], vy[i] = gv[n + i], vz[i] = gv[2 * n + i];
    }
    Settle(list, nx.data(), ny.data(), nz.data());
    // The state belongs to the bodies as the pass leaves them.
    try {
        TakeOwner(survivors.data(), n);
    } catch (const std::bad_alloc&) {
        ownerIds.clear();
        carried.Reset(0);
    }
}

bool TreePass::OwnerHolds(Mass* const* bodies, size_t count) const {
    if (ownerIds.size() != count || !SameSettings(ownerSettings, SettingsInForce()))
        return false;
    for (size_t i = 0; i < count; ++i) {
        const Mass& o = *bodies[i];
        const double now[OWNER_VALUES] = {o.mass,   o.radius, o.pos.fx, o.pos.fy,
                                          o.pos.fz, o.vel.fx, o.vel.fy, o.vel.fz};
        if (o.id != ownerIds[i] ||
            std::memcmp(now, &ownerValues[OWNER_VALUES * i], sizeof now) != 0)
            return false;
    }
    return true;
}

void TreePass::TakeOwner(Mass* const* bodies, size_t count) {
    ownerIds.resize(count);
    ownerValues.resize(OWNER_VALUES * count);
    for (size_t i = 0; i < count; ++i) {
        const Mass& b = *bodies[i];
        ownerIds[i] = b.id;
        const double now[OWNER_VALUES] = {b.mass,   b.radius, b.pos.fx, b.pos.fy,
                                          b.pos.fz, b.vel.fx, b.vel.fy, b.vel.fz};
        std::copy(now, now + OWNER_VALUES, &ownerValues[OWNER_VALUES * i]);
    }
    ownerSettings = SettingsInForce();
}

// The survivors of list in list order.
std::vector<Mass*> Survivors(const MassList& list) {
    std::vector<Mass*> now;
    for (Mass* o = list.head; o; o = o->next)
        if (!o->IsTextLine() && !o->condemned)
            now.push_back(o);
    return now;
}

bool TreePass::Carries(const MassList& list) const {
    const std::vector<Mass*> now = Survivors(list);
    const size_t values = 3 * now.size();
    return !now.empty() && carried.n == static_cast<int>(now.size()) &&
           carried.b.size() == 7 * values && carried.e.size() == 7 * values &&
           carried.cx.size() == values && carried.cv.size() == values &&
           OwnerHolds(now.data(), now.size());
}

void TreePass::Carry(const MassList& list, const GaussRadauState& state) {
    carried.Reset(0);
    ownerIds.clear();
    const std::vector<Mass*> now = Survivors(list);
    const size_t values = 3 * now.size();
    if (now.empty() || state.n != static_cast<int>(now.size()) || state.b.size() != 7 * values ||
        state.e.size() != 7 * values || state.cx.size() != values || state.cv.size() != values)
        return;
    carried = state;
    TakeOwner(now.data(), now.size());
}

bool TreePass::SaveCarried() {
    try {
        savedCarried = carried;
        savedOwnerIds = ownerIds;
        savedOwnerValues = ownerValues;
        savedOwnerSettings = ownerSettings;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void TreePass::RestoreCarried() {
    std::swap(carried, savedCarried);
    std::swap(ownerIds, savedOwnerIds);
    std::swap(ownerValues, savedOwnerValues);
    std::swap(ownerSettings, savedOwnerSettings);
    keptN = 0; // the kept accelerations describe the undone pass
}

TreePass& Of(PassState& state) {
    return static_cast<TreePass&>(state);
}

int PerBodyLiteral(MassList& list, const MethodRow&, PassState& state) {
    Of(state).PerBody(list, CallerAlone());
    return 0; // every Update returns 0
}
bool PerBodyFast(MassList& list, const MethodRow&, PassState& state) {
    Of(state).PerBody(list, FastPassPool());
    return true;
}
int StagedLiteral(MassList& list, const MethodRow& row, PassState& state) {
    Of(state).Staged(list, row.code, CallerAlone());
    return 0;
}
bool StagedFast(MassList& list, const MethodRow& row, PassState& state) {
    Of(state).Staged(list, row.code, FastPassPool());
    return true;
}
int GaussRadauLiteral(MassList& list, const MethodRow&, PassState& state) {
    Of(state).GaussRadauPass(list, CallerAlone());
    return 0;
}
bool GaussRadauFast(MassList& list, const MethodRow&, PassState& state) {
    Of(state).GaussRadauPass(list, FastPassPool());
    return true;
}
std::unique_ptr<PassState> MakeTreePass() {
    return std::make_unique<TreePass>();
}

} // namespace

const PassForm TREE_PER_BODY_PASS{&PerBodyLiteral, &PerBodyFast, &MakeTreePass, false};
const PassForm TREE_STAGED_PASS{&StagedLiteral, &StagedFast, &MakeTreePass, true};
const PassForm TREE_GAUSS_RADAU_PASS{&GaussRadauLiteral, &GaussRadauFast, &MakeTreePass, true};

GaussRadauState CarriedTreeGaussRadauState(const MassList& list) {
    const PassState* s = list.KeptStateOf(TREE_GAUSS_RADAU_PASS);
    return s ? static_cast<const TreePass*>(s)->Carried(list) : GaussRadauState{};
}

bool CarriesTreeGaussRadauState(const MassList& list) {
    const PassState* s = list.KeptStateOf(TREE_GAUSS_RADAU_PASS);
    return s && static_cast<const TreePass*>(s)->Carries(list);
}

void CarryTreeGaussRadauState(MassList& list, const GaussRadauState& state) {
    if (state.n == 0 && !list.KeptStateOf(TREE_GAUSS_RADAU_PASS))
        return;
    try {
        static_cast<TreePass&>(list.StateOf(TREE_GAUSS_RADAU_PASS)).Carry(list, state);
    } catch (const std::bad_alloc&) {
        // The next pass starts afresh: Carry forgets before it allocates.
    }
}

const PassForm& GravityFormOf(const PassForm& exact) {
    if (gravitySetting.mode != GRAVITY_TREE)
        return exact;
    if (&exact == &PER_BODY_PASS)
        return TREE_PER_BODY_PASS;
    if (&exact == &STAGED_PASS)
        return TREE_STAGED_PASS;
    if (&exact == &GAUSS_RADAU_PASS)
        return TREE_GAUSS_RADAU_PASS;
    return exact;
}
