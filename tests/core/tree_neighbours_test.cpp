// The touching pairs found through the gravity tree are exactly those of the collision
// search's box test over all pairs, in (first, second) order, whatever the radii, the
// positions and the number of threads; and each body's first partner is the body the
// collision search of the body list finds.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/gravity_tree.h"
#include "core/thread_pool.h"
#include "core_fixture.h"
#include "tree_fixture.h"

namespace {

// Every pair i < j whose coordinate separations, in km, are all below the radii's sum, in
// the arithmetic of MassList::CheckForCollision.
std::vector<TouchingPair> AllTouchingPairs(const BodyArrays& b, double cnv) {
    std::vector<TouchingPair> pairs;
    for (int i = 0; i < b.Count(); ++i)
        for (int j = i + 1; j < b.Count(); ++j) {
            const double dx = (b.x[i] - b.x[j]) * cnv;
            const double dy = (b.y[i] - b.y[j]) * cnv;
            const double dz = (b.z[i] - b.z[j]) * cnv;
            const double r = b.r[i] + b.r[j];
            if (r > std::fabs(dx) && r > std::fabs(dy) && r > std::fabs(dz))
                pairs.push_back({i, j});
        }
    return pairs;
}

std::vector<TouchingPair> TreePairs(const BodyArrays& b, double cnv, ThreadPool& pool) {
    TreeSettings s;
    s.g = 1.0;
    s.kmPerUnit = cnv;
    GravityTree tree;
    EXPECT_TRUE(tree.Build(b.View(), s, pool));
    std::vector<TouchingPair> pairs;
    tree.TouchingPairs(pairs, pool);
    return pairs;
}

struct Case {
    const char* name;
    BodyArrays bodies;
    double cnv; // km per distance unit
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Radii up to about the spacing: a few touches per body.
    cases.push_back({"dense cube", UniformCube(3000, 1, 20.0, 1.2), 1.0});
    // Positions in AU, radii in km, as in the planetary units.
    cases.push_back({"planetary units", UniformCube(2000, 2, 1e-3, 2e4), 1.496e8});
    cases.push_back({"cluster", PlummerCluster(3000, 3, 0.05), 1.0});
    // Coincident bodies, radii of 0, negative and not a number, and one body large enough
    // to touch nearly all.
    BodyArrays odd = UniformCube(1500, 4, 20.0, 1.0);
    for (int i = 0; i < 40; ++i)
        odd.Add(odd.x[i], odd.y[i], odd.z[i], 1.0, i % 3 == 0 ? 0.0 : 0.5);
    odd.r[100] = -3.0;
    odd.r[101] = std::nan("");
    odd.r[102] = 0.0;
    odd.Add(0.0, 0.0, 0.0, 1.0, 9.0);
    cases.push_back({"odd radii", odd, 1.0});
    // Spread over many orders of size.
    BodyArrays spread = PlummerCluster(1000, 5, 1e-3);
    for (int i = 0; i < 200; ++i) {
        spread.x[i] *= 1e9;
        spread.r[i] = 1e8;
    }
    cases.push_back({"huge spread", spread, 1.0});
    return cases;
}

TEST(TreeNeighbours, SameAsTheBoxTestOverAllPairs) {
    ThreadPool pool(4);
    for (const Case& c : Cases()) {
        const std::vector<TouchingPair> expected = AllTouchingPairs(c.bodies, c.cnv);
        const std::vector<TouchingPair> found = TreePairs(c.bodies, c.cnv, pool);
        EXPECT_GT(expected.size(), 10u) << c.name << ": the case should have touching pairs";
        EXPECT_TRUE(found == expected)
            << c.name << ": " << found.size() << " pairs found, " << expected.size() << " touch";
    }
}

TEST(TreeNeighbours, SamePairsForAnyNumberOfThreads) {
    const Case c = Cases()[0];
    ThreadPool one(1);
    const std::vector<TouchingPair> reference = TreePairs(c.bodies, c.cnv, one);
    for (int threads : {2, 7}) {
        ThreadPool pool(threads);
        EXPECT_TRUE(TreePairs(c.bodies, c.cnv, pool) == reference) << threads << " threads";
    }
}

TEST(TreeNeighbours, NoPairsWhenNothingTouches) {
    ThreadPool pool(2);
    BodyArrays apart = UniformCube(500, 6, 100.0, 0.0);
    EXPECT_TRUE(TreePairs(apart, 1.0, pool).empty());
    // A body whose position is not a number touches nothing, and the rest still pair.
    BodyArrays b = UniformCube(500, 7, 10.0, 1.0);
    b.x[3] = std::nan("");
    std::vector<TouchingPair> expected;
    for (const TouchingPair& p : AllTouchingPairs(b, 1.0))
        if (p.first != 3 && p.second != 3)
            expected.push_back(p);
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(TreePairs(b, 1.0, pool) == expected);
}

using TreeNeighboursInList = CoreTest;

// The collision search of the body list returns, for each body, the first other body in
// list order that passes the box test: the smallest partner among the tree's pairs.
TEST_F(TreeNeighboursInList, FirstPartnerIsWhatTheCollisionSearchFinds) {
    const BodyArrays b = UniformCube(600, 8, 15.0, 1.0);
    cnv = 1.0;
    MassList list;
    std::vector<Mass*> bodies(b.Count());
    for (int i = b.Count() - 1; i >= 0; --i) { // Add makes each body the new head
        bodies[i] = MakePlanet(b.x[i], b.y[i], b.z[i], b.m[i], b.r[i]);
        list.Add(bodies[i]);
    }
    ThreadPool pool(3);
    std::vector<int> first(b.Count(), -1);
    for (const TouchingPair& p : TreePairs(b, cnv, pool)) {
        if (first[p.first] < 0 || p.second < first[p.first])
            first[p.first] = p.second;
        if (first[p.second] < 0 || p.first < first[p.second])
            first[p.second] = p.first;
    }
    int touching = 0;
    for (int i = 0; i < b.Count(); ++i) {
        Mass* found = list.CheckForCollision(bodies[i]->pos, bodies[i]);
        ASSERT_EQ(found, first[i] < 0 ? nullptr : bodies[first[i]]) << "body " << i;
        touching += found ? 1 : 0;
    }
    EXPECT_GT(touching, 50);
}

} // namespace
