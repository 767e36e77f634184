// The snapshot ring: stepping back and forth through the recorded passes, going on from a
// snapshot bit for bit as the run that first left it, keeping the view, and the bounds of
// its memory at any body count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "build/j2000.h"
#include "build/presets.h"
#include "core/gauss_radau_pass.h"
#include "core/mass_list.h"
#include "core/snapshot_ring.h"
#include "core/system_state.h"
#include "core/units.h"
#include "system_fixture.h"

namespace {

class SnapshotRingTest : public SystemFileTest {
  protected:
    // One pass, counted in run, then its snapshot.
    void PassAndRecord(MassList& list, SnapshotRing& ring) {
        list.UpdateAll();
        ++run.totalSteps;
        ring.Record(list, run);
    }
    std::string Text(const MassList& list) { return FormatSystemText(CaptureSystem(list, run)); }
    // Steps back or forward and puts the snapshot in force as the window does; false when
    // there was none.
    bool Back(SnapshotRing& ring, MassList& list) { return Show(ring.Back(list), list); }
    bool Forward(SnapshotRing& ring, MassList& list) { return Show(ring.Forward(list), list); }
    bool Show(const SystemDescription* s, MassList& list) {
        if (!s)
            return false;
        RestoreSnapshot(*s, list);
        run.totalSteps = s->run.totalSteps;
        return true;
    }

    RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
};

TEST_F(SnapshotRingTest, StepsBackAndForthThroughThePassesInOrder) {
    auto list = BuildCrowd(Crowd{60, 0.1, 30.0, 0.0, 3});
    SnapshotRing ring;
    std::vector<std::string> states{Text(*list)}; // states[i]: after i passes
    ring.Record(*list, run);
    for (int i = 1; i <= 10; ++i) {
        PassAndRecord(*list, ring);
        states.push_back(Text(*list));
    }
    ASSERT_EQ(ring.Count(), 11u);
    struct Move {
        bool back;
        bool moves;
        int passes; // where the list is afterwards
    } moves[] = {{true, true, 9},  {true, true, 8},   {true, true, 7},    {false, true, 8},
                 {false, true, 9}, {false, true, 10}, {false, false, 10}, {true, true, 9},
                 {true, true, 8},  {true, true, 7},   {true, true, 6},    {true, true, 5},
                 {true, true, 4},  {true, true, 3},   {true, true, 2},    {true, true, 1},
                 {true, true, 0},  {true, false, 0},  {false, true, 1}};
    for (const Move& m : moves) {
        SCOPED_TRACE(std::string(m.back ? "back to " : "forward to ") + std::to_string(m.passes));
        EXPECT_EQ(m.back ? Back(ring, *list) : Forward(ring, *list), m.moves);
        EXPECT_EQ(list->passes, m.passes);
        EXPECT_EQ(run.totalSteps, m.passes);
        EXPECT_EQ(Text(*list), states[static_cast<size_t>(m.passes)]);
    }
    EXPECT_EQ(ring.Count(), 11u) << "stepping keeps every snapshot";
}

// Rewinding to any pass, with merges in flight or not, and running on gives the run that
// never rewound, with every method (Gauss-Radau's carried state comes back with the bodies);
// the snapshots of the abandoned future are replaced.
TEST_F(SnapshotRingTest, GoingOnFromASnapshotIsBitForBitTheRunThatLeftIt) {
    for (int m : {METHOD_EULER, METHOD_HEUN, METHOD_LEAPFROG, METHOD_RK4, METHOD_GAUSS_RADAU}) {
        SCOPED_TRACE("method " + std::to_string(m));
        method = m;
        run = DefaultSystem(UNITS_PLANETARY).run;
        auto list = BuildCrowd(CROWD);
        const int bodiesAtStart = list->count;
        SnapshotRing ring;
        ring.Record(*list, run);
        for (int i = 0; i < 120; ++i)
            PassAndRecord(*list, ring);
        const std::string straight = Text(*list);
        ASSERT_LT(list->count, bodiesAtStart) << "nothing merged: the crowd is too thin";
        for (int back : {1, 7, 40, 120}) {
            SCOPED_TRACE("back " + std::to_string(back));
            method = m == METHOD_EULER ? METHOD_HEUN : METHOD_EULER; // the snapshot brings its own
            for (int i = 0; i < back; ++i)
                ASSERT_TRUE(Back(ring, *list));
            EXPECT_EQ(list->passes, 120 - back);
            EXPECT_EQ(method, m);
            for (int i = 0; i < back; ++i)
                PassAndRecord(*list, ring);
            EXPECT_EQ(Text(*list), straight);
            EXPECT_EQ(ring.Count(), 121u);
            EXPECT_FALSE(ring.Shown());
        }
    }
}

TEST_F(SnapshotRingTest, ARecordAfterARewindDropsTheFutureItLeft) {
    auto list = BuildCrowd(Crowd{40, 0.1, 30.0, 0.0, 5});
    SnapshotRing ring;
    ring.Record(*list, run);
    for (int i = 0; i < 6; ++i)
        PassAndRecord(*list, ring);
    ASSERT_TRUE(Back(ring, *list));
    ASSERT_TRUE(Back(ring, *list));
    ASSERT_TRUE(Back(ring, *list)); // at pass 3
    method = METHOD_HEUN;           // the run goes another way from here
    ring.Record(*list, run);        // the same pass again: it replaces its snapshot
    EXPECT_EQ(ring.Count(), 4u);
    EXPECT_EQ(ring.At(3).header.method, METHOD_HEUN);
    EXPECT_FALSE(Forward(ring, *list)) << "the future left behind is gone";
    PassAndRecord(*list, ring);
    EXPECT_EQ(ring.Count(), 5u);
    EXPECT_EQ(ring.At(4).header.passes, 4);
    EXPECT_EQ(ring.At(4).header.method, METHOD_HEUN);

    // Passes made without a record after a rewind (a tick cut short): the next record still
    // drops every snapshot after the one shown, older pass counts than the list's included.
    PassAndRecord(*list, ring);
    PassAndRecord(*list, ring); // snapshots of passes 0 .. 6
    ASSERT_TRUE(Back(ring, *list));
    ASSERT_TRUE(Back(ring, *list));
    ASSERT_TRUE(Back(ring, *list)); // at pass 3
    method = METHOD_EULER;
    list->UpdateAll();
    list->UpdateAll();
    ring.Record(*list, run);
    ASSERT_EQ(ring.Count(), 5u);
    EXPECT_EQ(ring.At(3).header.passes, 3);
    EXPECT_EQ(ring.At(4).header.passes, 5);
    EXPECT_EQ(ring.At(4).header.method, METHOD_EULER);
}

// Gauss-Radau on the Solar System carries its step and polynomial from pass to pass: a
// rewind brings them back with the bodies, and the run goes on as the one that never
// rewound. A change of G between two records of the same pass leaves the state out of the
// snapshot, as the pass after it would start afresh.
TEST_F(SnapshotRingTest, GaussRadauGoesOnFromASnapshotWithItsCarriedState) {
    ApplyStartupPlanetaryUnits();
    method = METHOD_GAUSS_RADAU;
    auto list = std::make_unique<MassList>();
    AddJ2000System(*list);
    AddTextLines(*list, JexPoint(320, 984, 0));
    SnapshotRing ring;
    ring.Record(*list, run);
    for (int i = 0; i < 30; ++i)
        PassAndRecord(*list, ring);
    const std::string straight = Text(*list);
    ASSERT_EQ(ring.At(0).gaussRadau.n, 0) << "nothing carried before the first pass";
    for (size_t k = 1; k < ring.Count(); ++k)
        ASSERT_EQ(ring.At(k).gaussRadau.n, 10) << k;
    for (int back : {1, 7, 30}) {
        SCOPED_TRACE("back " + std::to_string(back));
        for (int i = 0; i < back; ++i)
            ASSERT_TRUE(Back(ring, *list));
        for (int i = 0; i < back; ++i)
            PassAndRecord(*list, ring);
        EXPECT_EQ(Text(*list), straight);
    }

    // G changed at pass 30: the pass after it starts afresh, and so does a rewind to it.
    G *= 1.01;
    ring.Record(*list, run);
    EXPECT_EQ(ring.At(ring.Count() - 1).gaussRadau.n, 0);
    EXPECT_EQ(ring.Bytes(), [&] {
        size_t bytes = 0;
        for (size_t k = 0; k < ring.Count(); ++k)
            bytes += SnapshotRing::BytesOf(ring.At(k));
        return bytes;
    }());
    PassAndRecord(*list, ring);
    PassAndRecord(*list, ring);
    const std::string changed = Text(*list);
    ASSERT_TRUE(Back(ring, *list));
    ASSERT_TRUE(Back(ring, *list));
    PassAndRecord(*list, ring);
    PassAndRecord(*list, ring);
    EXPECT_EQ(Text(*list), changed);
}

// A pass made without a record (a tick cut short) leaves the list beyond the newest
// snapshot: one step back goes to that snapshot, and forward has nothing to offer.
TEST_F(SnapshotRingTest, BackFromBeyondTheNewestGoesToTheNewest) {
    auto list = BuildCrowd(Crowd{40, 0.1, 30.0, 0.0, 5});
    SnapshotRing ring;
    ring.Record(*list, run);
    PassAndRecord(*list, ring);
    const std::string atOne = Text(*list);
    ASSERT_TRUE(Back(ring, *list));
    EXPECT_EQ(list->passes, 0);
    list->UpdateAll();
    list->UpdateAll();
    ++run.totalSteps;
    ++run.totalSteps;
    EXPECT_FALSE(Forward(ring, *list)) << "the list has run on from the one shown";
    ASSERT_TRUE(Back(ring, *list));
    EXPECT_EQ(list->passes, 0);
    EXPECT_TRUE(Forward(ring, *list));
    EXPECT_EQ(Text(*list), atOne);
}

TEST_F(SnapshotRingTest, RestoringKeepsTheViewAsItIsNow) {
    auto list = BuildCrowd(Crowd{30, 0.1, 30.0, 0.0, 9});
    SnapshotRing ring;
    ring.Record(*list, run);
    PassAndRecord(*list, ring);
    // The user looks around after the pass.
    cv = 1000.0;
    list->scale = 0.25f;
    list->tilt = 30.0;
    list->turn = -15.0;
    LRCount = 120.0f;
    UDCount = -40.0f;
    zCount = 8.0f;
    pageBase = 49;
    msgStatus->pos = JexPoint(300, 700, 0);
    msgDisplay->pos = JexPoint(7, 9, 0);
    ASSERT_TRUE(Back(ring, *list));
    EXPECT_EQ(list->passes, 0);
    EXPECT_EQ(cv, 1000.0);
    EXPECT_EQ(list->scale, 0.25f);
    EXPECT_EQ(list->tilt, 30.0);
    EXPECT_EQ(list->turn, -15.0);
    EXPECT_EQ(LRCount, 120.0f);
    EXPECT_EQ(UDCount, -40.0f);
    EXPECT_EQ(zCount, 8.0f);
    EXPECT_EQ(pageBase, 49);
    ASSERT_NE(msgStatus, nullptr);
    ASSERT_NE(msgDisplay, nullptr);
    EXPECT_EQ(msgStatus->pos.x, 300);
    EXPECT_EQ(msgStatus->pos.y, 700);
    EXPECT_EQ(msgDisplay->pos.x, 7);
    EXPECT_EQ(msgDisplay->pos.y, 9);
    // The pan steps follow the pixel scale kept.
    MassList fresh;
    EXPECT_EQ(list->hStep, fresh.hStep);
}

// 1440 bodies (the window's largest system): at least 64 snapshots, within 64 MB. Larger
// systems: fewer snapshots, never more bytes; one larger than the limit is not kept. A
// full ring drops its oldest first.
TEST_F(SnapshotRingTest, HoldsAtLeast64AtTheWindowsLimitAndNeverMoreThanItsBytes) {
    struct Case {
        int bodies;
        size_t limit;
        size_t fewest; // snapshots the ring must hold after many records
        bool carried;  // with Gauss-Radau's state of every body
    } cases[] = {{1440, SNAPSHOT_RING_BYTES, SNAPSHOT_RING_MIN_COUNT, false},
                 {1440, SNAPSHOT_RING_BYTES, SNAPSHOT_RING_MIN_COUNT, true},
                 {100000, SNAPSHOT_RING_BYTES, 1, false},
                 {1440, size_t{1} << 20, 1, false},
                 {1440, size_t{100} << 10, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bodies) + " bodies, " + std::to_string(c.limit) + " bytes" +
                     (c.carried ? ", carried state" : ""));
        ApplyStartupPlanetaryUnits();
        auto list = std::make_unique<MassList>();
        BuildStartupSystem(*list, c.bodies, 11, JexPoint(220, 960, 0));
        if (c.carried) {
            GaussRadauState state;
            state.Reset(c.bodies);
            state.lastStep = 1.0;
            CarryGaussRadauState(*list, state);
            ASSERT_EQ(CaptureSystem(*list, run).gaussRadau.n, c.bodies);
        }
        SnapshotRing ring(c.limit);
        const size_t one = SnapshotRing::BytesOf(CaptureSystem(*list, run));
        const size_t fits = c.limit / one;
        const int records = static_cast<int>(std::min<size_t>(fits, 400) + 5);
        for (int i = 0; i < records; ++i) {
            list->passes = i; // the ring tells snapshots apart by their pass count
            ring.Record(*list, run);
            ASSERT_LE(ring.Bytes(), c.limit);
        }
        EXPECT_GE(ring.Count(), c.fewest);
        EXPECT_EQ(ring.Count(), std::min<size_t>(fits, static_cast<size_t>(records)));
        if (ring.Count() > 0) {
            EXPECT_EQ(ring.At(ring.Count() - 1).header.passes, records - 1);
            EXPECT_EQ(ring.At(0).header.passes, records - static_cast<int>(ring.Count()));
        }
        ring.Clear();
        EXPECT_EQ(ring.Count(), 0u);
        EXPECT_EQ(ring.Bytes(), 0u);
        EXPECT_EQ(ring.Back(*list), nullptr);
    }
}

} // namespace
