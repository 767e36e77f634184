// The passes under the tree gravity: every method the same bits for 1, 2 and all threads and in
// the literal form, through merges; at theta 0 the exact pass's results to the rounding of
// another order, and the exact pass's collision decisions and merges; Leapfrog's kept
// accelerations and Gauss-Radau's carried state the same as a run that never stopped.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/fast_pass.h"
#include "core/gravity_setting.h"
#include "core/method_table.h"
#include "core/pass_guard.h"
#include "core/system_description.h"
#include "core/system_file.h"
#include "core/thread_pool.h"
#include "core_fixture.h"
#include "system_fixture.h"

namespace {

class TreePassTest : public SystemFileTest {
  protected:
    void TearDown() override {
        SetFastPassThreads(0);
        SystemFileTest::TearDown();
    }
};

// The squeezed start-up cluster, which merges over and over.
constexpr Crowd MERGING{300, 0.1, 30.0, 0.0, 7};
// The start-up cluster as it is: no two bodies come near.
constexpr Crowd APART{200, 1.0, 1.0, 1.0, 3};

// A run of `passes` passes of the crowd under the tree with `threads` threads (0: the literal
// form), as the text of the system it ends with.
std::string RunCrowd(const Crowd& c, int m, int passes, int threads, const GravitySetting& g) {
    std::unique_ptr<MassList> list = BuildCrowd(c);
    method = m;
    gravitySetting = g;
    list->fastPath = threads > 0;
    SetFastPassThreads(threads > 0 ? threads : 1);
    for (int i = 0; i < passes; ++i) {
        list->UpdateAll();
        EXPECT_FALSE(list->passRefused) << "pass " << i << ": " << PassRefusedMessage(i + 1, *list);
    }
    EXPECT_EQ(list->fastPasses, threads > 0 ? passes : 0);
    return FormatSystemText(CaptureSystem(*list, DefaultSystem(UNITS_PLANETARY).run));
}

int Merges(const std::string& text) {
    int merges = 0;
    for (size_t at = text.find("# merge = "); at != std::string::npos;
         at = text.find("# merge = ", at + 1))
        ++merges;
    return merges;
}

// Every method, through merges: the literal form and 1, 2 and all threads give one text.
TEST_F(TreePassTest, EveryMethodGivesTheSameBitsForAnyNumberOfThreadsThroughMerges) {
    const GravitySetting tree{GRAVITY_TREE, 0.6, 0.0};
    for (const MethodRow& row : MethodRows()) {
        SCOPED_TRACE(row.fileName);
        const int passes = row.code == METHOD_GAUSS_RADAU ? 6 : 20;
        const std::string literal = RunCrowd(MERGING, row.code, passes, 0, tree);
        EXPECT_GT(Merges(literal), 3) << "the crowd merges";
        for (int threads : {1, 2, ThreadPool::DefaultThreads()})
            EXPECT_TRUE(RunCrowd(MERGING, row.code, passes, threads, tree) == literal) << threads;
    }
}

// The object rows of a system's text (the header names the gravity setting).
std::string Rows(const std::string& text) {
    return text.substr(text.find("\nkind,"));
}

// Direct gravity is today's pass whatever the tree's settings hold.
TEST_F(TreePassTest, DirectGravityIsTheExactPassWhateverTheTreesSettings) {
    for (int m : {METHOD_EULER, METHOD_LEAPFROG, METHOD_GAUSS_RADAU}) {
        SCOPED_TRACE(m);
        const std::string plain = RunCrowd(MERGING, m, 5, 2, GravitySetting{});
        EXPECT_GT(Merges(plain), 0);
        EXPECT_TRUE(Rows(RunCrowd(MERGING, m, 5, 2, GravitySetting{GRAVITY_DIRECT, 0.9, 3.0})) ==
                    Rows(plain));
    }
}

// The largest relative difference of the bodies' positions and velocities between two texts of
// the same bodies.
double Difference(const std::string& a, const std::string& b) {
    Parsed p = Parse(a, 100000), q = Parse(b, 100000);
    EXPECT_TRUE(p.ok && q.ok);
    EXPECT_EQ(p.d.objects.size(), q.d.objects.size());
    double worst = 0.0;
    for (size_t i = 0; i < p.d.objects.size() && i < q.d.objects.size(); ++i) {
        const SystemObject& o = p.d.objects[i];
        const SystemObject& k = q.d.objects[i];
        EXPECT_EQ(o.id, k.id);
        const double scale = std::hypot(o.x, o.y, o.z) + 1e-300;
        const double speed = std::hypot(o.vx, o.vy, o.vz) + 1e-300;
        worst = std::max(worst, std::hypot(o.x - k.x, o.y - k.y, o.z - k.z) / scale);
        worst = std::max(worst, std::hypot(o.vx - k.vx, o.vy - k.vy, o.vz - k.vz) / speed);
    }
    return worst;
}

// At theta 0 without softening the tree sums the exact pair of every body: each method's
// passes are the exact ones but for the order of the sums (Heun, whose mean separation the
// tree does not take, aside).
TEST_F(TreePassTest, AtThetaZeroEveryMethodIsTheExactPassToTheRounding) {
    const GravitySetting exactTree{GRAVITY_TREE, 0.0, 0.0};
    for (const MethodRow& row : MethodRows()) {
        if (row.code == METHOD_HEUN)
            continue;
        SCOPED_TRACE(row.fileName);
        const std::string tree = RunCrowd(APART, row.code, 10, 2, exactTree);
        const std::string exact = RunCrowd(APART, row.code, 10, 2, GravitySetting{});
        EXPECT_EQ(Merges(exact), 0);
        EXPECT_LT(Difference(tree, exact), 1e-10);
        EXPECT_GT(Difference(tree, RunCrowd(APART, row.code, 0, 2, exactTree)), 1e-6)
            << "they moved";
    }
}

// The merges of the first pass are decided where the pass begins: at theta 0 the tree's
// touching pairs lead to the exact pass's decisions, merge for merge, energy included.
TEST_F(TreePassTest, TheFirstPassMergesAsTheExactPassDoes) {
    for (int m : {METHOD_EULER, METHOD_LEAPFROG, METHOD_RK4, METHOD_GAUSS_RADAU}) {
        SCOPED_TRACE(m);
        std::vector<MergeRecord> logs[2];
        for (int tree = 0; tree < 2; ++tree) {
            std::unique_ptr<MassList> list = BuildCrowd(MERGING);
            method = m;
            gravitySetting = tree ? GravitySetting{GRAVITY_TREE, 0.0, 0.0} : GravitySetting{};
            list->UpdateAll();
            logs[tree] = list->merges;
        }
        ASSERT_GT(logs[0].size(), 2u);
        ASSERT_EQ(logs[1].size(), logs[0].size());
        for (size_t i = 0; i < logs[0].size(); ++i) {
            const MergeRecord& a = logs[0][i];
            const MergeRecord& b = logs[1][i];
            EXPECT_EQ(a.absorbedId, b.absorbedId);
            EXPECT_EQ(a.absorberId, b.absorberId);
            EXPECT_TRUE(SameBits(a.absorberMass, b.absorberMass));
            EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z));
            EXPECT_TRUE(SameBits(a.energy, b.energy)) << i;
        }
    }
}

// A run saved and opened again goes on as the run that never stopped: Leapfrog's kept
// accelerations and Gauss-Radau's carried state are what a fresh start would give again.
TEST_F(TreePassTest, ARunThroughAFileIsTheRunThatNeverStopped) {
    const GravitySetting tree{GRAVITY_TREE, 0.5, 0.01};
    for (int m : {METHOD_EULER, METHOD_LEAPFROG, METHOD_RK4, METHOD_GAUSS_RADAU}) {
        SCOPED_TRACE(m);
        const std::string straight = RunCrowd(MERGING, m, 8, 2, tree);
        std::unique_ptr<MassList> list = BuildCrowd(MERGING);
        method = m;
        gravitySetting = tree;
        SetFastPassThreads(2);
        for (int i = 0; i < 4; ++i)
            list->UpdateAll();
        const RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
        const Parsed saved = Parse(FormatSystemText(CaptureSystem(*list, run)), 100000);
        ASSERT_TRUE(saved.ok) << saved.error.Text();
        MassList again;
        ApplySystem(saved.d, again);
        EXPECT_EQ(gravitySetting, tree);
        for (int i = 0; i < 4; ++i)
            again.UpdateAll();
        EXPECT_TRUE(FormatSystemText(CaptureSystem(again, run)) == straight);
    }
}

// The softening softens: two bodies closer than it pull far less than the bare pair.
TEST_F(TreePassTest, TheSofteningSoftensThePull) {
    for (double softening : {0.0, 0.1}) {
        SCOPED_TRACE(softening);
        MassList list;
        list.Add(MakePlanet(0.0, 0.0, 0.0, 1000.0, 1.0, 0.0, 0.0, 0.0, 1));
        list.Add(MakePlanet(0.01, 0.0, 0.0, 1000.0, 1.0, 0.0, 0.0, 0.0, 2));
        method = METHOD_EULER;
        gravitySetting = GravitySetting{GRAVITY_TREE, 0.5, softening};
        list.UpdateAll();
        const Mass* second = list.head;
        const double pull = -second->vel.fx; // one time unit of the pull towards the first
        const double bare = G * 1000.0 / (0.01 * 0.01);
        const double soft = G * 1000.0 * 0.01 / std::pow(0.01 * 0.01 + softening * softening, 1.5);
        EXPECT_NEAR(pull, softening > 0.0 ? soft : bare, 1e-12 * bare);
        if (softening > 0.0)
            EXPECT_LT(soft, 0.01 * bare);
    }
}

} // namespace
