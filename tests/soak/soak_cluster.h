// Dense random clusters for the soak tests, and the checks made after every pass:
// finite state, list bookkeeping, total mass and momentum of the live bodies.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/mass_list.h"

// How the start-up random cluster is squeezed so that many of its bodies merge.
struct DenseCluster {
    const char* name;
    int bodies;          // FillRandomSystem's mass count
    double spreadFactor; // positions multiplied by this (the cluster spans +-2000 AU)
    double radiusFactor; // collision radii multiplied by this
    unsigned seed;       // srand seed, so every run sees the same cluster
};

// Builds the cluster in planetary units: StarCount reset, srand(seed), FillRandomSystem,
// then positions and radii scaled.
std::unique_ptr<MassList> BuildDenseCluster(const DenseCluster& c);

// Sums over the bodies still in play (linked, not condemned, not text lines): a
// condemned body has already handed its mass and momentum to its absorber.
struct Totals {
    double mass = 0.0;                   // system mass units
    double px = 0.0, py = 0.0, pz = 0.0; // mass * distance units / time unit
    double momentumScale = 0.0;          // sum of mass * |v|, the yardstick of momentum errors
    int live = 0;                        // bodies counted
};
Totals Measure(const MassList& list);

// |a.p - b.p| / scale.
double MomentumChange(const Totals& a, const Totals& b, double scale);

// Every double of every linked object is finite; `count` equals the objects linked;
// every absorber a linked body names is itself linked (no dangling chains).
::testing::AssertionResult ListIsSound(const MassList& list);

// True when some linked body is condemned (absorbed, waiting for removal).
bool HasCondemned(const MassList& list);
// Condemned bodies whose absorber was condemned in the same pass: merge chains,
// where mass has to travel on to the first body that survives.
int ChainedMerges(const MassList& list);

// Passes of each soak: GRAVITY_SOAK_PASSES from the environment, else `fallback` (a
// tenth of it in a build with AddressSanitizer, so the sanitizer run stays short).
int SoakPasses(int fallback);

// Restores units, the integrator index and the body counter around each soak test.
class SoakTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
