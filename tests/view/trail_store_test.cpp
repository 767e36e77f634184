// The trail store: positions recorded per body after each pass, a ring of fixed length, and the
// trails of merged bodies ending where they merged and shortening away.
#include <gtest/gtest.h>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/units.h"
#include "view/trail_store.h"

namespace {

Planet* Body(int32_t id, double x, double vx, double mass = 1.0, double radius = 10.0) {
    return new Planet(JexPoint(x, 0.0, 0.0, true), JexSize(vx, 0.0, 0.0, true), mass, id, radius);
}

class TrailStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetUnitsToLoadValues();
        G = 0.0; // straight lines
        cnv = 1.0;
    }
    void TearDown() override { ResetUnitsToLoadValues(); }

    // The slot of a body's trail, or -1.
    static int SlotOf(const TrailStore& s, int32_t id) {
        for (int i = 0; i < s.Count(); ++i)
            if (s.InUse(i) && s.At(i).id == id)
                return i;
        return -1;
    }
};

TEST_F(TrailStoreTest, KeepsTheLastPositionsOfEachBodyOldestFirst) {
    MassList list;
    list.Add(Body(1, 0.0, 1.0));
    list.Add(Body(2, 1000.0, -2.0));
    list.Add(new Message(JexPoint(5, 5, 0), 10)); // text lines have no trail
    TrailStore store;
    const int passes = TrailStore::LENGTH + 44;
    for (int i = 0; i < passes; ++i) {
        list.UpdateAll();
        store.Record(list);
    }
    struct Case {
        int32_t id;
        double start, step;
    };
    for (const Case c : {Case{1, 0.0, 1.0}, Case{2, 1000.0, -2.0}}) {
        SCOPED_TRACE(c.id);
        const int slot = SlotOf(store, c.id);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(store.At(slot).count, TrailStore::LENGTH);
        EXPECT_TRUE(store.At(slot).live);
        EXPECT_EQ(store.At(slot).kind, KIND_PLANET);
        for (int k : {0, 1, TrailStore::LENGTH - 1}) {
            double x, y, z;
            store.Position(slot, k, x, y, z);
            // Position after pass number (passes - LENGTH + 1 + k).
            const int pass = passes - TrailStore::LENGTH + 1 + k;
            EXPECT_FLOAT_EQ(static_cast<float>(x), static_cast<float>(c.start + c.step * pass));
            EXPECT_EQ(y, 0.0);
        }
    }
    EXPECT_EQ(store.Count(), 2);
    EXPECT_LE(store.BytesHeld(), TrailStore::MAX_BYTES);
}

TEST_F(TrailStoreTest, AMergedBodysTrailEndsWhereItMergedAndShortensAway) {
    MassList list;
    list.Add(Body(1, 0.0, 0.0, 5.0));
    list.Add(Body(2, 40.0, -1.0, 1.0)); // touches the first after 21 passes (box of 20 km)
    TrailStore store;
    int mergedAt = 0;
    for (int i = 1; i <= 30; ++i) {
        list.UpdateAll();
        store.Record(list);
        if (!mergedAt && !list.merges.empty())
            mergedAt = i;
    }
    ASSERT_GT(mergedAt, 0);
    const int slot = SlotOf(store, 2);
    ASSERT_GE(slot, 0);
    const TrailStore::Trail& t = store.At(slot);
    EXPECT_FALSE(t.live);
    double x, y, z;
    store.Position(slot, t.count - 1, x, y, z);
    EXPECT_EQ(x, list.merges[0].x); // the newest position is where it merged
    EXPECT_EQ(t.age, 30 - mergedAt + 1);
    // It keeps shortening, one position a pass, and is gone after its last one.
    const int before = t.count;
    list.UpdateAll();
    store.Record(list);
    EXPECT_EQ(store.At(slot).count, before - 1);
    for (int i = 0; i < TrailStore::LENGTH; ++i) {
        list.UpdateAll();
        store.Record(list);
    }
    EXPECT_EQ(SlotOf(store, 2), -1);
    EXPECT_GE(SlotOf(store, 1), 0);
    // Its slot serves the next body that needs one.
    list.Add(Body(3, 100.0, 0.0));
    list.UpdateAll();
    store.Record(list);
    EXPECT_EQ(SlotOf(store, 3), slot);
}

TEST_F(TrailStoreTest, HoldsAtMostItsLimitOfTrails) {
    MassList list;
    for (int i = 1; i <= TrailStore::MAX_TRAILS + 10; ++i)
        list.Add(Body(i, 100.0 * i, 0.0));
    TrailStore store;
    store.Record(list);
    EXPECT_EQ(store.Count(), TrailStore::MAX_TRAILS);
    EXPECT_LE(store.BytesHeld(), TrailStore::MAX_BYTES);
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.BytesHeld(), 0);
}

} // namespace
