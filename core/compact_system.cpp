// The compact system: a description taken into arrays, the walk of a pass in list order with
// the design's removals, decisions and merges on indices, the tree's evaluations, the stages
// and the undo, each written as the body list's counterpart computes it.
#include "core/compact_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/gauss_radau.h"
#include "core/gravity_setting.h"
#include "core/gravity_tree.h"
#include "core/mass_list.h"
#include "core/method_table.h"
#include "core/relativity.h"
#include "core/staged_steps.h"
#include "core/system_state.h"
#include "core/thread_pool.h"
#include "core/units.h"
#include "core/value_bounds.h"

namespace {

constexpr size_t NONE = static_cast<size_t>(-1);

inline double Length(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

TreeSettings SettingsInForce() {
    return TreeSettings{G, gravitySetting.theta, gravitySetting.softening, cnv};
}

} // namespace

bool CompactSystemRuns(int m) {
    return gravitySetting.mode == GRAVITY_TREE && MethodOf(m).form != &GAUSS_RADAU_PASS;
}

CompactSystem::CompactSystem() : tree(std::make_unique<GravityTree>()) {}
CompactSystem::~CompactSystem() {
    delete pairs;
}

void CompactSystem::Take(const SystemDescription& d) {
    CompactSystem made;
    size_t bodies = 0;
    for (const SystemObject& o : d.objects)
        bodies += o.kind != KIND_TEXT;
    for (std::vector<double>* a : {&made.mass, &made.radius, &made.size, &made.x, &made.y, &made.z,
                                   &made.px, &made.py, &made.pz, &made.vx, &made.vy, &made.vz})
        a->reserve(bodies);
    made.id.reserve(bodies);
    made.absorber.reserve(bodies);
    std::vector<std::pair<int64_t, int32_t>> byId; // id -> index, for the absorbers
    byId.reserve(bodies);
    for (const SystemObject& o : d.objects) {
        if (o.kind == KIND_TEXT) {
            made.texts.emplace_back(made.id.size(), o);
            continue;
        }
        byId.emplace_back(o.id, static_cast<int32_t>(made.id.size()));
        made.id.push_back(static_cast<int32_t>(o.id));
        made.kind.push_back(static_cast<uint8_t>(o.kind));
        made.condemned.push_back(o.condemned ? 1 : 0);
        made.removed.push_back(0);
        made.absorber.push_back(-1);
        made.mass.push_back(o.mass);
        made.radius.push_back(o.radius);
        made.size.push_back(o.size);
        made.x.push_back(o.x), made.y.push_back(o.y), made.z.push_back(o.z);
        made.px.push_back(o.prevX), made.py.push_back(o.prevY), made.pz.push_back(o.prevZ);
        made.vx.push_back(o.vx), made.vy.push_back(o.vy), made.vz.push_back(o.vz);
        if (!o.name.empty())
            made.names.emplace_back(static_cast<int32_t>(o.id), o.name);
        made.anyCondemned |= o.condemned;
    }
    std::sort(byId.begin(), byId.end());
    std::sort(made.names.begin(), made.names.end());
    size_t k = 0;
    for (const SystemObject& o : d.objects) {
        if (o.kind == KIND_TEXT)
            continue;
        if (o.absorber != 0) {
            const auto it = std::lower_bound(byId.begin(), byId.end(),
                                             std::pair<int64_t, int32_t>{o.absorber, INT32_MIN});
            made.absorber[k] = it != byId.end() && it->first == o.absorber ? it->second : -1;
        }
        ++k;
    }
    made.header = d.header;
    made.passes = d.header.passes;
    made.merges = d.merges;

    // From here on nothing throws: the process-wide values, as ApplySystem puts them.
    ApplyHeaderValues(d.header);
    ApplyHeaderOffsets(d.header);
    std::swap(header, made.header);
    std::swap(texts, made.texts);
    std::swap(id, made.id);
    std::swap(kind, made.kind);
    std::swap(condemned, made.condemned);
    std::swap(removed, made.removed);
    std::swap(absorber, made.absorber);
    for (auto [mine, theirs] : {std::pair{&mass, &made.mass},
                                {&radius, &made.radius},
                                {&size, &made.size},
                                {&x, &made.x},
                                {&y, &made.y},
                                {&z, &made.z},
                                {&px, &made.px},
                                {&py, &made.py},
                                {&pz, &made.pz},
                                {&vx, &made.vx},
                                {&vy, &made.vy},
                                {&vz, &made.vz}})
        std::swap(*mine, *theirs);
    std::swap(names, made.names);
    std::swap(merges, made.merges);
    passes = made.passes;
    anyCondemned = made.anyCondemned;
    keptHolds = false;
    passRefused = false;
    refusedBody = 0;
}

SystemDescription CompactSystem::Capture(const RunSettings& run) const {
    SystemDescription d;
    SystemHeader& h = d.header;
    h = header;
    // What CaptureHeader takes from the process and the list.
    CaptureHeaderValues(h);
    h.passes = passes;
    h.cv = cv;
    h.LRCount = LRCount;
    h.UDCount = UDCount;
    h.zCount = zCount;
    h.pageBase = pageBase;
    d.run = run;
    d.merges = merges;
    d.objects.reserve(id.size() + texts.size());
    size_t t = 0;
    const auto textsBefore = [&](size_t at) {
        for (; t < texts.size() && texts[t].first <= at; ++t)
            d.objects.push_back(texts[t].second);
    };
    for (size_t i = 0; i < id.size(); ++i) {
        textsBefore(i);
        if (removed[i])
            continue;
        SystemObject o;
        o.kind = kind[i];
        o.id = id[i];
        o.mass = mass[i];
        o.radius = radius[i];
        o.x = x[i], o.y = y[i], o.z = z[i];
        o.vx = vx[i], o.vy = vy[i], o.vz = vz[i];
        o.prevX = px[i], o.prevY = py[i], o.prevZ = pz[i];
        o.size = size[i];
        o.condemned = condemned[i] != 0;
        o.absorber = absorber[i] >= 0 ? id[static_cast<size_t>(absorber[i])] : 0;
        const auto named = std::lower_bound(names.begin(), names.end(),
                                            std::pair<int32_t, std::string>{id[i], std::string()});
        if (named != names.end() && named->first == id[i])
            o.name = named->second;
        d.objects.push_back(o);
    }
    textsBefore(id.size());
    return d;
}

int CompactSystem::LiveBodies() const {
    int n = 0;
    for (size_t i = 0; i < id.size(); ++i)
        n += !removed[i] && !condemned[i];
    return n;
}

ConservedTotals CompactSystem::Measure(ConservationMeter& meter) const {
    // The removed bodies are condemned too: no total counts them.
    return meter.Measure(CountedArrays{x.data(), y.data(), z.data(), vx.data(), vy.data(),
                                       vz.data(), mass.data(), radius.data(), condemned.data(),
                                       id.size()});
}

SystemReading CompactSystem::Reading(ConservationMeter& meter) const {
    return SystemReading{Measure(meter), passes, &merges, this};
}

size_t CompactSystem::MemoryBytes() const {
    size_t bytes = id.capacity() * 4 + absorber.capacity() * 4 + kind.capacity() +
                   condemned.capacity() + removed.capacity() + mayTouch.capacity();
    for (const std::vector<double>* a :
         {&mass, &radius, &size,    &x,       &y,       &z,       &px,      &py,     &pz,
          &vx,   &vy,     &vz,      &ax,      &ay,      &az,      &sx,      &sy,     &sz,
          &sm,   &sr,     &svx,     &svy,     &svz,     &wx,      &wy,      &wz,     &wax,
          &way,  &waz,    &savedPx, &savedPy, &savedPz, &savedVx, &savedVy, &savedVz})
        bytes += a->capacity() * sizeof(double);
    return bytes + survivors.capacity() * sizeof(uint32_t) + tree->Stats().memoryBytes;
}

void CompactSystem::ReleaseScratch() {
    tree = std::make_unique<GravityTree>();
    keptHolds = false;
    for (std::vector<double>* a :
         {&ax,  &ay,      &az,      &sx,      &sy,      &sz,      &sm,     &sr,
          &svx, &svy,     &svz,     &wx,      &wy,      &wz,      &wax,    &way,
          &waz, &savedPx, &savedPy, &savedPz, &savedVx, &savedVy, &savedVz})
        std::vector<double>().swap(*a);
    std::vector<uint8_t>().swap(mayTouch);
    std::vector<uint32_t>().swap(survivors);
}

// ---- The walk ---------------------------------------------------------------------------------

void CompactSystem::Keep(size_t i) {
    changed.push_back(
        Changed{i, mass[i], size[i], vx[i], vy[i], vz[i], condemned[i], removed[i], absorber[i]});
}

template <class Step> void CompactSystem::WalkRemoving(Step step) {
    size_t k = 0;
    for (size_t i = 0; i < id.size(); ++i) {
        if (removed[i])
            continue;
        // Only a body condemned before the pass is condemned when the walk reaches it: a
        // decision condemns none but the body deciding.
        if (condemned[i]) {
            Remove(i);
            continue;
        }
        step(k++, i);
    }
}

void CompactSystem::Remove(size_t i) {
    Keep(i);
    removed[i] = 1;
    // Bodies absorbed by i now lead on to i's own absorber, as the list re-points them.
    const int32_t self = static_cast<int32_t>(i);
    const int32_t on = absorber[i];
    for (size_t j = 0; j < id.size(); ++j) {
        if (removed[j] || absorber[j] != self)
            continue;
        Keep(j);
        absorber[j] = on == static_cast<int32_t>(j) ? -1 : on;
    }
}

size_t CompactSystem::PartnerOf(size_t i) const {
    // The first object in list order that touches i where i stands, condemned or not (those
    // the walk has removed are no longer in the list): the box test of the collision search.
    for (size_t j = 0; j < id.size(); ++j) {
        if (j == i || removed[j])
            continue;
        const double dx = (x[i] - x[j]) * cnv;
        const double dy = (y[i] - y[j]) * cnv;
        const double dz = (z[i] - z[j]) * cnv;
        const double r = radius[i] + radius[j];
        if (r > std::fabs(dx) && r > std::fabs(dy) && r > std::fabs(dz))
            return j;
    }
    return NONE;
}

void CompactSystem::Decide(size_t i) {
    const size_t o = PartnerOf(i);
    if (o == NONE)
        return;
    // The lighter of two touching bodies is absorbed; of two equal ones, the one that finds
    // its partner not yet condemned.
    const double om = mass[o];
    if (om > mass[i] || (om == mass[i] && !condemned[o])) {
        Keep(i);
        condemned[i] = 1;
        anyCondemned = true;
        if (absorber[i] < 0)
            absorber[i] = static_cast<int32_t>(o);
    }
}

size_t CompactSystem::MergeTarget(size_t b) const {
    const int32_t direct = absorber[b];
    // The list's count of objects now: the bodies not removed and the text lines.
    long count = static_cast<long>(texts.size());
    for (size_t j = 0; j < id.size(); ++j)
        count += !removed[j];
    const long limit = count + 1;
    int32_t t = direct;
    for (long steps = 0; t >= 0 && condemned[static_cast<size_t>(t)]; ++steps) {
        if (steps >= limit)
            return direct >= 0 ? static_cast<size_t>(direct) : NONE;
        t = absorber[static_cast<size_t>(t)];
    }
    return t >= 0 ? static_cast<size_t>(t) : NONE;
}

void CompactSystem::MergeIntoAbsorber(size_t i) {
    if (absorber[i] < 0)
        return;
    const size_t target = MergeTarget(i);
    if (target != NONE)
        Merge(i, target);
}

double CompactSystem::PairPotential(size_t a, size_t b) const {
    const double d = Length(x[b] - x[a], y[b] - y[a], z[b] - z[a]);
    const double touching = radius[a] / cnv + radius[b] / cnv;
    const double e = d < touching ? touching : d;
    if (!(e > 0.0))
        return 0.0;
    return -(G * mass[a]) * mass[b] / e;
}

double CompactSystem::MergeTerms(size_t b, bool bCounts, size_t a) const {
    const auto kinetic = [this](size_t o) {
        return 0.5 * mass[o] * (vx[o] * vx[o] + vy[o] * vy[o] + vz[o] * vz[o]);
    };
    const bool aCounts = !condemned[a];
    double sum = 0.0;
    if (bCounts)
        sum += kinetic(b);
    if (aCounts)
        sum += kinetic(a);
    for (size_t o = 0; o < id.size(); ++o) {
        // A removed body is condemned: no total counts it.
        if (o == a || o == b || condemned[o])
            continue;
        if (bCounts)
            sum += PairPotential(b, o);
        if (aCounts)
            sum += PairPotential(a, o);
    }
    if (aCounts && bCounts)
        sum += PairPotential(a, b);
    return sum;
}

void CompactSystem::Merge(size_t b, size_t a) {
    const double before = MergeTerms(b, true, a);
    Keep(a);
    // Mass::Hit.
    const double M = mass[a], m = mass[b];
    vx[a] = (M * vx[a] + m * vx[b]) / (M + m);
    vy[a] = (M * vy[a] + m * vy[b]) / (M + m);
    vz[a] = (M * vz[a] + m * vz[b]) / (M + m);
    mass[a] = M + m;
    if (mass[a] <= 1.0)
        size[a] = 1.0;
    else if (mass[a] > 5.0)
        size[a] = 5.0;
    else
        size[a] = mass[a];
    const double after = MergeTerms(b, false, a);
    MergeRecord r;
    r.pass = passes + 1;
    r.absorbedId = id[b];
    r.absorbedKind = kind[b];
    r.absorbedMass = mass[b];
    r.absorberId = id[a];
    r.absorberKind = kind[a];
    r.absorberMass = mass[a];
    r.x = x[b];
    r.y = y[b];
    r.z = z[b];
    r.energy = after - before;
    merges.push_back(r);
}

// ---- Evaluations --------------------------------------------------------------------------

bool CompactSystem::Evaluate(bool flags, ThreadPool& pool) {
    const size_t n = survivors.size();
    // The survivors read where they stand; gathered when some body is not one.
    const double *ex = x.data(), *ey = y.data(), *ez = z.data(), *em = mass.data(),
                 *er = radius.data();
    if (anyCondemned) {
        for (size_t k = 0; k < n; ++k) {
            const size_t i = survivors[k];
            sx[k] = x[i], sy[k] = y[i], sz[k] = z[i], sm[k] = mass[i], sr[k] = radius[i];
        }
        ex = sx.data(), ey = sy.data(), ez = sz.data(), em = sm.data(), er = sr.data();
    }
    if (!tree->Build(TreeBodies{ex, ey, ez, em, er, static_cast<int>(n)}, SettingsInForce(), pool))
        return false;
    tree->Accelerations(ax.data(), ay.data(), az.data(), pool);
    if (flags) {
        tree->TouchingPairs(*pairs, pool);
        std::fill(mayTouch.begin(), mayTouch.end(), uint8_t{0});
        for (const TouchingPair& p : *pairs)
            mayTouch[static_cast<size_t>(p.first)] = mayTouch[static_cast<size_t>(p.second)] = 1;
    }
    return true;
}

void CompactSystem::FlagRemovals() {
    if (!anyCondemned)
        return;
    const double kmPerUnit = cnv;
    for (size_t o = 0; o < id.size(); ++o) {
        if (removed[o] || !condemned[o])
            continue;
        for (size_t k = 0; k < survivors.size(); ++k) {
            const size_t i = survivors[k];
            const double rs = radius[i] + radius[o];
            const double dx = (x[i] - x[o]) * kmPerUnit;
            const double dy = (y[i] - y[o]) * kmPerUnit;
            const double dz = (z[i] - z[o]) * kmPerUnit;
            if (rs > std::fabs(dx) && rs > std::fabs(dy) && rs > std::fabs(dz))
                mayTouch[k] = 1;
        }
    }
}

// ---- The passes ---------------------------------------------------------------------------

namespace {

// The survivors of the arrays: neither removed nor condemned, in order.
void FindSurvivors(const std::vector<uint8_t>& condemned, std::vector<uint32_t>& survivors) {
    survivors.clear();
    for (size_t i = 0; i < condemned.size(); ++i)
        if (!condemned[i])
            survivors.push_back(static_cast<uint32_t>(i));
}

} // namespace

bool CompactSystem::PerBodyPass(ThreadPool& pool) {
    FindSurvivors(condemned, survivors);
    const size_t n = survivors.size();
    for (std::vector<double>* a : {&ax, &ay, &az})
        a->resize(n);
    mayTouch.assign(n, 0);
    if (anyCondemned)
        for (std::vector<double>* a : {&sx, &sy, &sz, &sm, &sr})
            a->resize(n);
    if (!Evaluate(true, pool))
        return false;
    FlagRemovals();
    // The design's walk: each body's decision, its velocity changed unless it is condemned,
    // then its next position (kept in its acceleration's place, which it needs no more: the
    // decisions after it read where it stands now), or its merge.
    WalkRemoving([&](size_t k, size_t i) {
        if (mayTouch[k])
            Decide(i);
        if (!condemned[i]) {
            vx[i] += ax[k];
            vy[i] += ay[k];
            vz[i] += az[k];
            ax[k] = x[i] + vx[i];
            ay[k] = y[i] + vy[i];
            az[k] = z[i] + vz[i];
        } else {
            ax[k] = x[i], ay[k] = y[i], az[k] = z[i];
            MergeIntoAbsorber(i);
        }
    });
    // Every body the walk left moves at once: they are the survivors it began with.
    moved = true;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = survivors[k];
        px[i] = x[i], py[i] = y[i], pz[i] = z[i];
        x[i] = ax[k], y[i] = ay[k], z[i] = az[k];
    }
    keptHolds = false;
    return true;
}

void CompactSystem::StayPut() {
    moved = true;
    for (size_t i = 0; i < id.size(); ++i)
        if (!removed[i] && condemned[i])
            px[i] = x[i], py[i] = y[i], pz[i] = z[i];
}

bool CompactSystem::StagedPass(int m, ThreadPool& pool) {
    const bool leapfrog = m == METHOD_LEAPFROG;
    FindSurvivors(condemned, survivors);
    size_t n = survivors.size();
    const auto size = [this](size_t count) {
        for (std::vector<double>* a : {&ax, &ay, &az})
            a->resize(count);
        if (anyCondemned)
            for (std::vector<double>* a : {&sx, &sy, &sz, &sm, &sr})
                a->resize(count);
    };
    // The accelerations at the start (Leapfrog's of the end of the last pass while they hold),
    // and the survivors that may touch another.
    if (!(leapfrog && keptHolds && ax.size() == n)) {
        size(n);
        mayTouch.assign(n, 0);
        if (!Evaluate(true, pool))
            return false;
    }
    keptHolds = false;
    FlagRemovals();
    bool mergedNow = false;
    if (anyCondemned || std::find(mayTouch.begin(), mayTouch.end(), 1) != mayTouch.end()) {
        WalkRemoving([&](size_t k, size_t i) {
            if (!mayTouch[k])
                return;
            Decide(i);
            if (condemned[i]) {
                mergedNow = true;
                MergeIntoAbsorber(i);
            }
        });
    }
    if (mergedNow) {
        // The survivors left, with the masses and velocities the merges gave them.
        FindSurvivors(condemned, survivors);
        n = survivors.size();
        size(n);
        mayTouch.assign(n, 0);
        if (!Evaluate(false, pool))
            return false;
    }
    if (leapfrog) {
        // The bodies condemned in this pass stay where they are; the survivors move at once.
        StayPut();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = survivors[k];
            vx[i] = HalfStep(vx[i], ax[k]);
            vy[i] = HalfStep(vy[i], ay[k]);
            vz[i] = HalfStep(vz[i], az[k]);
            px[i] = x[i], py[i] = y[i], pz[i] = z[i];
            x[i] = WholeStep(px[i], vx[i]);
            y[i] = WholeStep(py[i], vy[i]);
            z[i] = WholeStep(pz[i], vz[i]);
        }
        // The closing kick's accelerations, with the flags of where the next pass starts.
        mayTouch.assign(n, 0);
        if (!Evaluate(true, pool))
            return false;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = survivors[k];
            vx[i] = HalfStep(vx[i], ax[k]);
            vy[i] = HalfStep(vy[i], ay[k]);
            vz[i] = HalfStep(vz[i], az[k]);
        }
        keptHolds = true;
    } else {
        Rk4(pool);
    }
    return true;
}

void CompactSystem::Rk4(ThreadPool& pool) {
    const size_t n = survivors.size();
    for (std::vector<double>* a : {&svx, &svy, &svz, &wx, &wy, &wz, &wax, &way, &waz})
        a->resize(n);
    // The stage positions of the evaluations, in the survivors' order.
    std::vector<double>& ex = sx;
    std::vector<double>& ey = sy;
    std::vector<double>& ez = sz;
    for (std::vector<double>* a : {&sx, &sy, &sz, &sm, &sr})
        a->resize(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t i = survivors[k];
        sm[k] = mass[i], sr[k] = radius[i];
        wx[k] = vx[i], wy[k] = vy[i], wz[k] = vz[i];
        wax[k] = ax[k], way[k] = ay[k], waz[k] = az[k];
        ex[k] = HalfStep(x[i], vx[i]);
        ey[k] = HalfStep(y[i], vy[i]);
        ez[k] = HalfStep(z[i], vz[i]);
        svx[k] = HalfStep(vx[i], ax[k]);
        svy[k] = HalfStep(vy[i], ay[k]);
        svz[k] = HalfStep(vz[i], az[k]);
    }
    const auto evaluate = [&] {
        if (!tree->Build(TreeBodies{ex.data(), ey.data(), ez.data(), sm.data(), sr.data(),
                                    static_cast<int>(n)},
                         SettingsInForce(), pool))
            throw std::bad_alloc();
        tree->Accelerations(ax.data(), ay.data(), az.data(), pool);
    };
    for (bool half : {true, false}) {
        evaluate();
        const auto step = [half](double v, double k) {
            return half ? HalfStep(v, k) : WholeStep(v, k);
        };
        for (size_t k = 0; k < n; ++k) {
            const size_t i = survivors[k];
            wx[k] = Weigh(wx[k], svx[k], 2.0);
            wy[k] = Weigh(wy[k], svy[k], 2.0);
            wz[k] = Weigh(wz[k], svz[k], 2.0);
            wax[k] = Weigh(wax[k], ax[k], 2.0);
            way[k] = Weigh(way[k], ay[k], 2.0);
            waz[k] = Weigh(waz[k], az[k], 2.0);
            ex[k] = step(x[i], svx[k]);
            ey[k] = step(y[i], svy[k]);
            ez[k] = step(z[i], svz[k]);
            svx[k] = step(vx[i], ax[k]);
            svy[k] = step(vy[i], ay[k]);
            svz[k] = step(vz[i], az[k]);
        }
    }
    evaluate();
    // The bodies condemned in this pass stay where they are; the survivors move at once.
    StayPut();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = survivors[k];
        wx[k] = Weigh(wx[k], svx[k], 1.0);
        wy[k] = Weigh(wy[k], svy[k], 1.0);
        wz[k] = Weigh(wz[k], svz[k], 1.0);
        wax[k] = Weigh(wax[k], ax[k], 1.0);
        way[k] = Weigh(way[k], ay[k], 1.0);
        waz[k] = Weigh(waz[k], az[k], 1.0);
        px[i] = x[i], py[i] = y[i], pz[i] = z[i];
        x[i] = Rk4Step(px[i], wx[k]);
        y[i] = Rk4Step(py[i], wy[k]);
        z[i] = Rk4Step(pz[i], wz[k]);
        vx[i] = Rk4Step(vx[i], wax[k]);
        vy[i] = Rk4Step(vy[i], way[k]);
        vz[i] = Rk4Step(vz[i], waz[k]);
    }
}

// ---- The guard ----------------------------------------------------------------------------

void CompactSystem::Save() {
    savedPx = px, savedPy = py, savedPz = pz;
    savedVx = vx, savedVy = vy, savedVz = vz;
    changed.clear();
    savedMerges = merges.size();
    savedPasses = passes;
    savedAny = anyCondemned;
    moved = false;
}

void CompactSystem::Undo() {
    // The bodies the pass moved stand where they started: their previous position now.
    for (size_t i = 0; moved && i < id.size(); ++i) {
        if (removed[i])
            continue;
        x[i] = px[i], y[i] = py[i], z[i] = pz[i];
        px[i] = savedPx[i], py[i] = savedPy[i], pz[i] = savedPz[i];
    }
    moved = false;
    vx = savedVx, vy = savedVy, vz = savedVz;
    for (size_t c = changed.size(); c-- > 0;) {
        const Changed& k = changed[c];
        mass[k.i] = k.mass;
        size[k.i] = k.size;
        condemned[k.i] = k.condemned;
        removed[k.i] = k.removed;
        absorber[k.i] = k.absorber;
    }
    changed.clear();
    merges.resize(savedMerges);
    passes = savedPasses;
    anyCondemned = savedAny;
    keptHolds = false;
}

int32_t CompactSystem::FirstOutOfRange() const {
    const auto within = [](double a, double b, double c, double bound) {
        return std::fabs(a) <= bound && std::fabs(b) <= bound && std::fabs(c) <= bound;
    };
    for (size_t i = 0; i < id.size(); ++i) {
        if (!(within(x[i], y[i], z[i], MAX_COORDINATE) &&
              within(px[i], py[i], pz[i], MAX_COORDINATE) &&
              within(vx[i], vy[i], vz[i], maxSpeed) && std::isfinite(mass[i]) &&
              std::isfinite(size[i])))
            return id[i];
    }
    for (size_t i = savedMerges; i < merges.size(); ++i) {
        const MergeRecord& r = merges[i];
        for (double v : {r.absorbedMass, r.absorberMass, r.x, r.y, r.z, r.energy})
            if (!std::isfinite(v))
                return static_cast<int32_t>(r.absorberId);
    }
    return 0;
}

void CompactSystem::UpdateAll(ThreadPool& pool) {
    passRefused = false;
    refusedFor = PassRefusal::OUT_OF_RANGE;
    refusedBody = 0;
    if (passes >= MAX_PASS_COUNT) {
        passRefused = true;
        refusedFor = PassRefusal::COUNT_LIMIT;
        return;
    }
    // The bodies the last pass removed go for good; the indices of the others close up.
    if (std::find(removed.begin(), removed.end(), 1) != removed.end()) {
        std::vector<int32_t> to(id.size(), -1);
        size_t kept = 0;
        for (size_t i = 0; i < id.size(); ++i)
            if (!removed[i])
                to[i] = static_cast<int32_t>(kept++);
        for (auto& [at, text] : texts) {
            size_t before = 0;
            for (size_t i = 0; i < at && i < id.size(); ++i)
                before += !removed[i];
            at = before;
        }
        size_t k = 0;
        for (size_t i = 0; i < id.size(); ++i) {
            if (removed[i])
                continue;
            id[k] = id[i], kind[k] = kind[i], condemned[k] = condemned[i];
            absorber[k] = absorber[i] >= 0 ? to[static_cast<size_t>(absorber[i])] : -1;
            mass[k] = mass[i], radius[k] = radius[i], size[k] = size[i];
            x[k] = x[i], y[k] = y[i], z[k] = z[i];
            px[k] = px[i], py[k] = py[i], pz[k] = pz[i];
            vx[k] = vx[i], vy[k] = vy[i], vz[k] = vz[i];
            ++k;
        }
        for (std::vector<double>* a :
             {&mass, &radius, &size, &x, &y, &z, &px, &py, &pz, &vx, &vy, &vz})
            a->resize(k);
        id.resize(k), kind.resize(k), condemned.resize(k), absorber.resize(k);
        removed.assign(k, 0);
        anyCondemned = std::find(condemned.begin(), condemned.end(), 1) != condemned.end();
    }
    maxSpeed = std::min(MaxSpeedComponent(), std::numeric_limits<double>::max());
    try {
        if (!pairs)
            pairs = new std::vector<TouchingPair>();
        Save();
        const bool done = MethodOf(method).form == &PER_BODY_PASS
                              ? PerBodyPass(pool)
                              : StagedPass(MethodOf(method).code, pool);
        if (!done)
            throw std::bad_alloc();
        ++passes;
    } catch (const std::bad_alloc&) {
        if (savedVx.size() == vx.size())
            Undo();
        passRefused = true;
        refusedFor = PassRefusal::NO_MEMORY;
        return;
    }
    if (const int32_t bad = FirstOutOfRange()) {
        Undo();
        passRefused = true;
        refusedFor = PassRefusal::OUT_OF_RANGE;
        refusedBody = bad;
    }
}
