// The fast pass over a whole soak: the same dense cluster run by UpdateAll and by
// the literal pass side by side, compared bit for bit after every pass, through the
// merges at the start and the long quiet run that follows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/units.h"
#include "soak_cluster.h"

namespace {

// Same bits (so -0.0 against 0.0 and differing NaNs count as differences).
bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const JexPoint& a, const JexPoint& b) {
    return Same(a.fx, b.fx) && Same(a.fy, b.fy) && Same(a.fz, b.fz);
}

::testing::AssertionResult SameState(const MassList& fast, const MassList& literal) {
    if (fast.count != literal.count || fast.passes != literal.passes)
        return ::testing::AssertionFailure()
               << "count " << fast.count << " against " << literal.count;
    for (const Mass *a = fast.head, *b = literal.head; a || b; a = a->next, b = b->next) {
        if (!a || !b)
            return ::testing::AssertionFailure() << "lists of different lengths";
        const bool same =
            a->id == b->id && Same(a->pos, b->pos) && Same(a->prevPos, b->prevPos) &&
            Same(a->nextPos, b->nextPos) && Same(a->vel, b->vel) && Same(a->mass, b->mass) &&
            Same(a->size, b->size) && a->condemned == b->condemned &&
            (a->absorber ? a->absorber->id : -1) == (b->absorber ? b->absorber->id : -1);
        if (!same)
            return ::testing::AssertionFailure() << "body " << a->id << " differs";
    }
    return ::testing::AssertionSuccess();
}

// A hundredth of the start-up spread with tenfold radii: merges for the first
// hundreds of passes, then a few hundred bodies that never touch.
constexpr DenseCluster LOOSE{"loose", 1440, 0.01, 10.0, 4242};

class FastPassSoak : public SoakTest {};

// Each pass runs twice, once literally, and the literal pass of this cluster costs
// about a millisecond: 5000 passes keep the test to a few seconds.
TEST_F(FastPassSoak, MatchesTheLiteralPassBitForBitThroughTheWholeRun) {
    const int passes = SoakPasses(5000);
    for (int m : {METHOD_EULER, METHOD_HEUN}) {
        SCOPED_TRACE(m == METHOD_EULER ? "Euler" : "Heun");
        auto fast = BuildDenseCluster(LOOSE);
        auto literal = BuildDenseCluster(LOOSE);
        literal->fastPath = false;
        method = m;
        ASSERT_TRUE(SameState(*fast, *literal));
        for (int k = 1; k <= passes; ++k) {
            fast->UpdateAll();
            literal->UpdateAll();
            ASSERT_TRUE(SameState(*fast, *literal)) << "after pass " << k;
        }
        EXPECT_EQ(literal->fastPasses, 0);
        // Merges force the literal form now and then; most of the run is quiet.
        EXPECT_GT(fast->fastPasses, passes / 2);
        EXPECT_LT(fast->fastPasses, passes);
    }
}

} // namespace
