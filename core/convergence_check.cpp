// The convergence check: the shadow copy, its finer passes, and the difference of the two.
#include "core/convergence_check.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <unordered_map>
#include <vector>

#include "core/gauss_radau.h"
#include "core/kinds.h"
#include "core/pass_guard.h"
#include "core/relativity.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

constexpr double NOT_MEASURED = std::numeric_limits<double>::quiet_NaN();

// The shadow's resolution in force for the time of its passes, and the values of the system's
// put back after them: a time unit of half the system's (G a quarter of it, as G holds the
// square of the time unit; the speed of light, which the relativistic term reads in distance
// units per time unit, half of it), and for Gauss-Radau its tolerance 100 times tighter too.
class ShadowResolution {
  public:
    ShadowResolution(double g, double epsilon, bool adaptive)
        : keptG(G), keptEpsilon(gaussRadauEpsilon), keptLight(c) {
        G = g / 4.0;
        c = keptLight / 2.0;
        if (adaptive)
            gaussRadauEpsilon = epsilon / CONVERGENCE_TIGHTER_TOLERANCE;
    }
    ~ShadowResolution() {
        G = keptG;
        gaussRadauEpsilon = keptEpsilon;
        c = keptLight;
    }
    ShadowResolution(const ShadowResolution&) = delete;
    ShadowResolution& operator=(const ShadowResolution&) = delete;

  private:
    double keptG, keptEpsilon, keptLight;
};

int CountBodies(const MassList& list) {
    int n = 0;
    for (const Mass* o = list.head; o; o = o->next)
        n += !o->IsTextLine();
    return n;
}

} // namespace

ConvergenceCheck::ConvergenceCheck() = default;
ConvergenceCheck::~ConvergenceCheck() = default;

bool ConvergenceCheck::Start(const MassList& list) {
    Stop();
    system = &list;
    methodAtStart = method;
    gAtStart = G;
    epsilonAtStart = gaussRadauEpsilon;
    relativityAtStart = relativity;
    gravityAtStart = gravitySetting;
    restarts = 0;
    if (list.gaussRadauExtra) {
        // A force beside gravity belongs to its list alone: a shadow without it would run
        // other physics, and the difference would say nothing of the resolution.
        state = ConvergenceState::STOPPED;
        stopReason = "the system has a force beside gravity, which the shadow copy cannot share";
        return true;
    }
    if (!Copy(list))
        return false;
    state = ConvergenceState::WATCHING;
    return true;
}

void ConvergenceCheck::Stop() {
    state = ConvergenceState::OFF;
    shadow.reset();
    system = nullptr;
    difference = NOT_MEASURED;
    stopReason.clear();
}

bool ConvergenceCheck::Copy(const MassList& list) {
    try {
        // A new list zeroes the view's offsets, which are the system's view: they are kept.
        const float lr = LRCount, ud = UDCount, depth = zCount;
        auto copy = std::make_unique<MassList>();
        LRCount = lr, UDCount = ud, zCount = depth;
        std::vector<const Mass*> order; // the system's bodies, head first
        for (const Mass* o = list.head; o; o = o->next)
            if (!o->IsTextLine())
                order.push_back(o);
        std::unordered_map<const Mass*, Mass*> twin;
        std::vector<std::unique_ptr<Mass>> made;
        made.reserve(order.size());
        // Velocities in distance units per shadow time unit: half of the system's for a pass
        // of half the length. The position half a shadow pass earlier, which Heun reads, is
        // taken halfway to the system's previous one.
        constexpr double timeScale = 0.5;
        for (const Mass* o : order) {
            std::unique_ptr<Mass> b = MakeBody(
                o->kind, o->pos,
                JexSize(o->vel.fx * timeScale, o->vel.fy * timeScale, o->vel.fz * timeScale, true),
                o->mass, o->id, o->radius);
            if (!b)
                return false;
            b->prevPos =
                JexPoint(0.5 * (o->pos.fx + o->prevPos.fx), 0.5 * (o->pos.fy + o->prevPos.fy),
                         0.5 * (o->pos.fz + o->prevPos.fz), true);
            b->size = o->size;
            b->condemned = o->condemned;
            twin.emplace(o, b.get());
            made.push_back(std::move(b));
        }
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->absorber) {
                const auto it = twin.find(order[i]->absorber);
                made[i]->absorber = it != twin.end() ? it->second : nullptr;
            }
        copy->fastPath = list.fastPath;
        // Add makes each body the new head: the last of the order goes in first.
        for (size_t i = made.size(); i-- > 0;)
            copy->Add(made[i].release());
        shadow = std::move(copy);
    } catch (const std::bad_alloc&) {
        shadow.reset();
        return false;
    }
    lastPass = list.passes;
    since = list.passes;
    systemMerges = list.merges.size();
    bodies = CountBodies(list);
    difference = NOT_MEASURED;
    return true;
}

bool ConvergenceCheck::Matches(const MassList& list) const {
    return &list == system && list.passes == lastPass + 1 && method == methodAtStart &&
           G == gAtStart && gaussRadauEpsilon == epsilonAtStart &&
           relativity == relativityAtStart && gravitySetting == gravityAtStart &&
           list.merges.size() == systemMerges && shadow->merges.empty();
}

void ConvergenceCheck::AfterPass(const MassList& list) {
    if (state != ConvergenceState::WATCHING)
        return;
    if (&list != system || method != methodAtStart || G != gAtStart ||
        gaussRadauEpsilon != epsilonAtStart || relativity != relativityAtStart ||
        gravitySetting != gravityAtStart) {
        // Another system, or other physics: the check starts over with what is in force now.
        const int64_t kept = restarts + 1;
        if (!Start(list)) {
            Stop();
            return;
        }
        restarts = kept;
        return;
    }
    if (!Matches(list) || CountBodies(list) != bodies) {
        ++restarts;
        if (!Copy(list))
            Stop();
        return;
    }
    const bool adaptive = methodAtStart == METHOD_GAUSS_RADAU;
    {
        const ShadowResolution finer(gAtStart, epsilonAtStart, adaptive);
        for (int k = 0; k < 2 && !shadow->passRefused; ++k)
            shadow->UpdateAll();
    }
    lastPass = list.passes;
    if (shadow->passRefused) {
        state = ConvergenceState::STOPPED;
        stopReason =
            "the finer copy's pass was refused: " + PassRefusedMessage(shadow->passes + 1, *shadow);
        difference = NOT_MEASURED;
        return;
    }
    if (!shadow->merges.empty()) {
        ++restarts;
        if (!Copy(list))
            Stop();
        return;
    }
    Measure(list);
}

void ConvergenceCheck::Measure(const MassList& list) {
    // The bodies pair in list order: both copies hold the same bodies in the same order as
    // long as neither merges.
    double mass = 0.0, cx = 0.0, cy = 0.0, cz = 0.0, worst = 0.0;
    const Mass* s = shadow->head;
    for (const Mass* o = list.head; o; o = o->next) {
        if (o->IsTextLine())
            continue;
        if (!s || s->id != o->id) {
            difference = NOT_MEASURED;
            return;
        }
        if (!o->condemned) {
            mass += o->mass;
            cx += o->mass * o->pos.fx;
            cy += o->mass * o->pos.fy;
            cz += o->mass * o->pos.fz;
            worst = std::fmax(worst, std::hypot(o->pos.fx - s->pos.fx, o->pos.fy - s->pos.fy,
                                                o->pos.fz - s->pos.fz));
        }
        s = s->next;
    }
    double size = 0.0;
    if (mass > 0.0) {
        cx /= mass, cy /= mass, cz /= mass;
        for (const Mass* o = list.head; o; o = o->next)
            if (!o->IsTextLine() && !o->condemned)
                size = std::fmax(size, std::hypot(o->pos.fx - cx, o->pos.fy - cy, o->pos.fz - cz));
    }
    difference = size > 0.0 && std::isfinite(size) ? worst / size : NOT_MEASURED;
}

std::string ConvergenceVerdict(double difference) {
    if (std::isnan(difference))
        return "not measured yet";
    if (difference < CONVERGED_BELOW)
        return "converged";
    if (difference > NOT_CONVERGED_ABOVE)
        return "not converged: shorten the pass or change the method";
    char text[96];
    std::snprintf(text, sizeof text, "partly converged: the positions agree to %d figures",
                  static_cast<int>(std::floor(-std::log10(difference))));
    return text;
}

std::vector<std::string> ConvergenceLines(const ConvergenceCheck& check, int64_t passes) {
    char text[160];
    switch (check.State()) {
    case ConvergenceState::OFF:
        return {};
    case ConvergenceState::STOPPED:
        return {"Convergence: the check stopped", check.StopReason()};
    case ConvergenceState::WATCHING:
        break;
    }
    const std::string copy =
        check.Tighter() ? "a copy at half the pass, 100 times tighter" : "a copy at half the pass";
    const double d = check.Difference();
    if (std::isnan(d)) {
        if (check.Restarts() == 0)
            return {"Convergence: measuring", "against " + copy + " (twice the work)"};
        std::snprintf(text, sizeof text, "the copy started afresh at pass %lld",
                      static_cast<long long>(check.Since()));
        return {"Convergence: measuring", text, "after a merge or a change"};
    }
    std::vector<std::string> lines{"Convergence: " + ConvergenceVerdict(d)};
    std::snprintf(text, sizeof text, "positions differ by %.1e of the system's size", d);
    lines.push_back(text);
    std::snprintf(text, sizeof text, "over %lld passes, against ",
                  static_cast<long long>(passes - check.Since()));
    lines.push_back(text + copy);
    return lines;
}
