// Dense random clusters and the per-pass checks of the soak tests.
#include "soak_cluster.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "build/presets.h"
#include "core/gravity_setting.h"
#include "core/system_state.h"
#include "core/units.h"

std::unique_ptr<MassList> BuildDenseCluster(const DenseCluster& c) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    StarCount = 0;
    std::srand(c.seed);
    auto list = std::make_unique<MassList>();
    FillRandomSystem(*list, c.bodies);
    for (Mass* b = list->head; b; b = b->next) {
        b->pos = JexPoint(b->pos.fx * c.spreadFactor, b->pos.fy * c.spreadFactor,
                          b->pos.fz * c.spreadFactor, true);
        b->prevPos = b->pos;
        b->nextPos = b->pos;
        b->radius *= c.radiusFactor;
    }
    return list;
}

Totals Measure(const MassList& list) {
    Totals t;
    for (const Mass* b = list.head; b; b = b->next) {
        if (b->IsTextLine() || b->condemned)
            continue;
        t.mass += b->mass;
        t.px += b->mass * b->vel.fx;
        t.py += b->mass * b->vel.fy;
        t.pz += b->mass * b->vel.fz;
        t.momentumScale += b->mass * std::sqrt(b->vel.fx * b->vel.fx + b->vel.fy * b->vel.fy +
                                               b->vel.fz * b->vel.fz);
        ++t.live;
    }
    return t;
}

double MomentumChange(const Totals& a, const Totals& b, double scale) {
    const double dx = b.px - a.px, dy = b.py - a.py, dz = b.pz - a.pz;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / scale;
}

namespace {

bool Finite(const JexPoint& p) {
    return std::isfinite(p.fx) && std::isfinite(p.fy) && std::isfinite(p.fz);
}

} // namespace

::testing::AssertionResult ListIsSound(const MassList& list) {
    std::unordered_set<const Mass*> linked;
    bool anyAbsorber = false;
    for (const Mass* b = list.head; b; b = b->next) {
        if (!linked.insert(b).second)
            return ::testing::AssertionFailure() << "the list loops back to body " << b->id;
        anyAbsorber = anyAbsorber || b->absorber;
        if (b->IsTextLine())
            continue;
        if (!Finite(b->pos) || !Finite(b->prevPos) || !Finite(b->nextPos) || !Finite(b->vel) ||
            !std::isfinite(b->mass) || !std::isfinite(b->size) || !std::isfinite(b->radius))
            return ::testing::AssertionFailure()
                   << "body " << b->id << " holds a non-finite value: pos (" << b->pos.fx << ", "
                   << b->pos.fy << ", " << b->pos.fz << ") vel (" << b->vel.fx << ", " << b->vel.fy
                   << ", " << b->vel.fz << ") mass " << b->mass << " size " << b->size;
        if (b->condemned && !b->absorber)
            return ::testing::AssertionFailure()
                   << "condemned body " << b->id << " has no absorber";
    }
    if (static_cast<size_t>(list.count) != linked.size())
        return ::testing::AssertionFailure()
               << "count " << list.count << " but " << linked.size() << " objects linked";
    if (anyAbsorber) {
        for (const Mass* b = list.head; b; b = b->next)
            if (b->absorber && !linked.count(b->absorber))
                return ::testing::AssertionFailure()
                       << "body " << b->id << " names an absorber that is no longer in the list";
    }
    return ::testing::AssertionSuccess();
}

bool HasCondemned(const MassList& list) {
    for (const Mass* b = list.head; b; b = b->next)
        if (b->condemned)
            return true;
    return false;
}

int ChainedMerges(const MassList& list) {
    int n = 0;
    for (const Mass* b = list.head; b; b = b->next)
        if (b->condemned && b->absorber && b->absorber->condemned)
            ++n;
    return n;
}

namespace {

// Builds with AddressSanitizer run the pass about ten times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SANITIZER_SLOWDOWN = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int SANITIZER_SLOWDOWN = 10;
#else
constexpr int SANITIZER_SLOWDOWN = 1;
#endif
#else
constexpr int SANITIZER_SLOWDOWN = 1;
#endif

} // namespace

int SoakPasses(int fallback) {
    const char* text = std::getenv("GRAVITY_SOAK_PASSES");
    if (!text || !*text)
        return fallback / SANITIZER_SLOWDOWN;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // A malformed or absurd value is a mistake in the test run, not a reason to soak forever.
    if (*end != '\0' || n < 1 || n > 100000000)
        ADD_FAILURE() << "GRAVITY_SOAK_PASSES=\"" << text << "\" is not a pass count from 1 to 1e8";
    else
        return static_cast<int>(n);
    return fallback / SANITIZER_SLOWDOWN;
}

void SoakTest::SetUp() {
    ResetUnitsToLoadValues();
    ResetSystemStateToLoadValues();
    ResetGravitySettingToLoadValues();
}

void SoakTest::TearDown() {
    SetUp();
}
