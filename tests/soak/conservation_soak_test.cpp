// Soaks of dense random clusters: thousands of passes with many merges, checking
// after every pass that nothing turns non-finite, that the list's count matches its
// links, that mass is conserved across every merge and momentum wherever the pass
// conserves it.
//
// Sizing: the literal pass costs about 34 ms at 1440 bodies, but these clusters
// merge most of their bodies within the first passes and then run with tens to a
// few hundred, so 20 000 passes take a few seconds. GRAVITY_SOAK_PASSES runs longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/units.h"
#include "soak_cluster.h"

namespace {

constexpr int DEFAULT_PASSES = 20000;
constexpr double MASS_TOLERANCE = 1e-12;    // relative to the starting total mass
constexpr double MOMENTUM_TOLERANCE = 1e-9; // relative to the sum of mass * speed

// Crowded: a thousandth of the start-up spread with 30-fold radii, so bodies land in
// groups of three and more that merge along chains in the first passes.
constexpr DenseCluster CROWDED{"crowded", 1440, 0.001, 30.0, 20261222};
// Loose: a hundredth of the spread with tenfold radii; merges go on for hundreds of
// passes and a few hundred bodies run the whole soak.
constexpr DenseCluster LOOSE{"loose", 1440, 0.01, 10.0, 4242};

struct Method {
    int code;
    const char* name;
    int share; // runs 1/share of the passes: Gauss-Radau's resolve every close encounter
};
constexpr Method METHODS[] = {{METHOD_EULER, "Euler", 1},
                              {METHOD_HEUN, "Heun", 1},
                              {METHOD_LEAPFROG, "Leapfrog", 1},
                              {METHOD_RK4, "RK4", 1},
                              {METHOD_GAUSS_RADAU, "Gauss-Radau", 40}};

class DenseClusterSoak : public SoakTest {};

// With G at zero the only thing that changes a velocity is a merge, so total mass and
// momentum must come through every merge of the run, chains included.
TEST_F(DenseClusterSoak, MergesConserveMassAndMomentumWithoutGravity) {
    for (const Method& m : METHODS) {
        SCOPED_TRACE(m.name);
        const int passes = SoakPasses(DEFAULT_PASSES) / m.share;
        auto list = BuildDenseCluster(CROWDED);
        G = 0.0;
        method = m.code;
        const Totals start = Measure(*list);
        int chains = 0;
        for (int k = 1; k <= passes; ++k) {
            list->UpdateAll();
            chains += ChainedMerges(*list);
            const Totals now = Measure(*list);
            ASSERT_TRUE(ListIsSound(*list)) << "after pass " << k;
            ASSERT_NEAR(now.mass, start.mass, MASS_TOLERANCE * start.mass) << "after pass " << k;
            ASSERT_LE(MomentumChange(start, now, start.momentumScale), MOMENTUM_TOLERANCE)
                << "after pass " << k;
        }
        const int merged = CROWDED.bodies - Measure(*list).live;
        EXPECT_GT(merged, CROWDED.bodies / 2) << "the cluster is not dense enough to test merges";
        EXPECT_GT(chains, 0) << "no merge went along a chain";
    }
}

// With gravity, close passes give huge kicks and bodies leave at great speeds: every
// value stays finite and the mass stays exact. Momentum is checked in every pass in
// which no condemned body is linked: there the pass is a sum of equal and opposite
// pair pulls. (A condemned body still pulls the others during the pass in which it
// is absorbed, and the bodies ahead of it in the list during its removal pass,
// without being pulled back, so those passes do not conserve momentum by design.)
// Leapfrog, RK4 and Gauss-Radau leave a condemned body out of their sums, so they conserve it in
// every pass.
TEST_F(DenseClusterSoak, GravityKeepsEveryValueFiniteAndMassExact) {
    for (const DenseCluster& c : {CROWDED, LOOSE}) {
        for (const Method& m : METHODS) {
            SCOPED_TRACE(std::string(c.name) + ", " + m.name);
            const int passes = SoakPasses(DEFAULT_PASSES) / m.share;
            auto list = BuildDenseCluster(c);
            method = m.code;
            const Totals start = Measure(*list);
            int quietPasses = 0;
            int chains = 0;
            Totals before = start;
            for (int k = 1; k <= passes; ++k) {
                const bool condemnedBefore = HasCondemned(*list);
                list->UpdateAll();
                chains += ChainedMerges(*list);
                const Totals now = Measure(*list);
                ASSERT_TRUE(ListIsSound(*list)) << "after pass " << k;
                ASSERT_NEAR(now.mass, start.mass, MASS_TOLERANCE * start.mass)
                    << "after pass " << k;
                if (IsStagedMethod(m.code) || (!condemnedBefore && !HasCondemned(*list))) {
                    ++quietPasses;
                    const double scale = std::max(before.momentumScale, now.momentumScale);
                    ASSERT_LE(MomentumChange(before, now, scale), MOMENTUM_TOLERANCE)
                        << "after pass " << k << ", which merged nothing";
                }
                before = now;
            }
            EXPECT_GT(c.bodies - before.live, c.bodies / 2)
                << "the cluster is not dense enough to test merges";
            EXPECT_GT(quietPasses, passes / 2);
            if (c.radiusFactor >= CROWDED.radiusFactor) {
                EXPECT_GT(chains, 0) << "no merge went along a chain";
            }
        }
    }
}

} // namespace
