// The fast pass over whole soaks: the same dense cluster run by UpdateAll and by
// the literal pass side by side, compared bit for bit after every pass, through
// bursts of merges, long quiet runs and runs that merge all the way.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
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

struct Soak {
    DenseCluster cluster;
    int passes;      // by default (SoakPasses)
    int leastMerges; // the run has to merge at least this many bodies
};

// Each pass runs twice, once literally. Loose: a hundredth of the start-up spread
// with tenfold radii, merges (chains among them) for the first hundreds of passes,
// then a few hundred bodies that never touch; its literal pass costs about a
// millisecond. Steady: the start-up spread with radii 300 times their own, about a
// merge every three passes all through the run, at some 8 ms a literal pass.
const Soak SOAKS[] = {
    {{"loose", 1440, 0.01, 10.0, 4242}, 5000, 1000},
    {{"steady", 720, 1.0, 300.0, 1}, 600, 150},
};

class FastPassSoak : public SoakTest, public ::testing::WithParamInterface<size_t> {};

std::string SoakName(const ::testing::TestParamInfo<size_t>& info) {
    return SOAKS[info.param].cluster.name;
}

} // namespace

TEST_P(FastPassSoak, MatchesTheLiteralPassBitForBitThroughTheWholeRun) {
    const Soak& soak = SOAKS[GetParam()];
    const int passes = SoakPasses(soak.passes);
    for (int m : {METHOD_EULER, METHOD_HEUN}) {
        SCOPED_TRACE(std::string(soak.cluster.name) + (m == METHOD_EULER ? ", Euler" : ", Heun"));
        auto fast = BuildDenseCluster(soak.cluster);
        auto literal = BuildDenseCluster(soak.cluster);
        literal->fastPath = false;
        method = m;
        ASSERT_TRUE(SameState(*fast, *literal));
        int merges = 0;
        for (int k = 1; k <= passes; ++k) {
            fast->UpdateAll();
            literal->UpdateAll();
            ASSERT_TRUE(SameState(*fast, *literal)) << "after pass " << k;
            for (const Mass* b = fast->head; b; b = b->next)
                merges += b->condemned; // condemned in this very pass
        }
        EXPECT_EQ(literal->fastPasses, 0);
        // Every pass runs in the fast form, the merging ones included.
        EXPECT_EQ(fast->fastPasses, passes);
        if (passes >= soak.passes) {
            EXPECT_GE(merges, soak.leastMerges);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clusters, FastPassSoak, ::testing::Range<size_t>(0, std::size(SOAKS)),
                         SoakName);
