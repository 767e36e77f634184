// The compact system against the body list under the tree gravity: every method it runs, through
// merges and removals, the same text of the system after every pass and the same conserved sums,
// for any number of threads; a refused pass undone the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "core/compact_system.h"
#include "core/conservation.h"
#include "core/fast_pass.h"
#include "core/gravity_setting.h"
#include "core/method_table.h"
#include "core/system_file.h"
#include "core/thread_pool.h"
#include "core/units.h"
#include "system_fixture.h"

namespace {

class CompactSystemTest : public SystemFileTest {
  protected:
    void TearDown() override {
        SetFastPassThreads(0);
        SystemFileTest::TearDown();
    }
};

constexpr Crowd MERGING{300, 0.1, 30.0, 0.0, 7};
const RunSettings RUN = DefaultSystem(UNITS_PLANETARY).run;

std::string Text(const MassList& list) {
    return FormatSystemText(CaptureSystem(list, RUN));
}

bool SameSums(const ConservedTotals& a, const ConservedTotals& b) {
    return a.bodies == b.bodies &&
           std::memcmp(&a.mass, &b.mass, sizeof a - offsetof(ConservedTotals, mass)) == 0;
}

// The list and the compact system from one start, pass after pass: the same text each time.
TEST_F(CompactSystemTest, EveryMethodItRunsIsTheListsPassBitForBit) {
    for (const MethodRow& row : MethodRows()) {
        for (double softening : {0.0, 0.003}) {
            SCOPED_TRACE(std::string(row.fileName) + " " + std::to_string(softening));
            std::unique_ptr<MassList> list = BuildCrowd(MERGING);
            method = row.code;
            gravitySetting = GravitySetting{GRAVITY_TREE, 0.6, softening};
            if (!CompactSystemRuns(method)) {
                EXPECT_EQ(row.code, METHOD_GAUSS_RADAU);
                continue;
            }
            CompactSystem compact;
            compact.Take(CaptureSystem(*list, RUN));
            ConservationMeter meter;
            EXPECT_TRUE(SameSums(compact.Measure(meter), meter.Measure(*list)));
            for (int threads : {1, 2, ThreadPool::DefaultThreads()}) {
                SetFastPassThreads(threads);
                for (int pass = 0; pass < 6; ++pass) {
                    list->UpdateAll();
                    compact.UpdateAll(FastPassPool());
                    ASSERT_FALSE(list->passRefused);
                    ASSERT_FALSE(compact.passRefused);
                    ASSERT_TRUE(FormatSystemText(compact.Capture(RUN)) == Text(*list))
                        << threads << " threads, pass " << pass;
                }
            }
            EXPECT_GT(list->merges.size(), 5u) << "the crowd merges";
            EXPECT_EQ(compact.LiveBodies(),
                      static_cast<int>(list->count) - 2 -
                          static_cast<int>(std::count_if(
                              list->merges.begin(), list->merges.end(),
                              [&](const MergeRecord& r) { return r.pass == list->passes; })));
            EXPECT_TRUE(SameSums(compact.Measure(meter), meter.Measure(*list)));
        }
    }
}

// A pass that would leave the range a system holds is undone as the list undoes it: the same
// body named, the system as before it.
TEST_F(CompactSystemTest, ARefusedPassIsUndoneAsTheListUndoesIt) {
    const std::string text = "# format = 1\n# units = planetary\n# gravity = tree\n"
                             "# method = leapfrog\nkind,id,mass,radius,x,y,z,vx,vy,vz\n"
                             "planet,1,1,1000,0,0,0,173.1,0,0\n"
                             "planet,2,9e19,1000,1000000,0,0,0,0,0\n"
                             "planet,3,1,1000,5,0,0,0,0,0\n";
    Parsed p = Parse(text);
    ASSERT_TRUE(p.ok) << p.error.Text();
    MassList list;
    ApplySystem(p.d, list);
    CompactSystem compact;
    compact.Take(p.d);
    for (int pass = 0; pass < 3; ++pass) {
        const std::string before = FormatSystemText(compact.Capture(RUN));
        list.UpdateAll();
        compact.UpdateAll(FastPassPool());
        EXPECT_EQ(compact.passRefused, list.passRefused);
        EXPECT_EQ(compact.refusedBody, list.refusedBody);
        ASSERT_TRUE(FormatSystemText(compact.Capture(RUN)) == Text(list)) << pass;
        if (list.passRefused) {
            EXPECT_EQ(list.refusedFor, PassRefusal::OUT_OF_RANGE);
            EXPECT_TRUE(FormatSystemText(compact.Capture(RUN)) == before);
            return;
        }
    }
    FAIL() << "the runaway body never left the range";
}

// The arrays take a fraction of what the body list holds a body for.
TEST_F(CompactSystemTest, ABodyTakesLittleMemory) {
    std::unique_ptr<MassList> list = BuildCrowd(Crowd{2000, 1.0, 1.0, 1.0, 5});
    method = METHOD_LEAPFROG;
    gravitySetting = GravitySetting{GRAVITY_TREE, 0.5, 0.0};
    CompactSystem compact;
    compact.Take(CaptureSystem(*list, RUN));
    compact.UpdateAll(FastPassPool());
    const double perBody = static_cast<double>(compact.MemoryBytes()) / compact.Bodies();
    EXPECT_LT(perBody, 450.0);
    EXPECT_GT(perBody, 100.0);
    compact.ReleaseScratch();
    EXPECT_LT(static_cast<double>(compact.MemoryBytes()) / compact.Bodies(), 120.0);
}

} // namespace
