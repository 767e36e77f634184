// JexPoint and JexSize: integer and double components and their truncation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/vectors.h"

// Pins down how the two vector types keep an integer and a double version of each component.
// Construction fills both versions, with doubles cut toward zero for the integer side; copying
// carries over all six values without deriving them again. TruncInt32 is tested on its own for
// values an int32_t cannot hold, and then through JexPoint, whose constructor must give the same
// results.
TEST(JexPoint, DefaultIsAllZero) {
    JexPoint p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.fx, 0.0);
    EXPECT_EQ(p.fy, 0.0);
    EXPECT_EQ(p.fz, 0.0);
}

TEST(JexPoint, IntegersGiveEqualDoubles) {
    JexPoint p(3, -4, 5);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    EXPECT_EQ(p.z, 5);
    EXPECT_EQ(p.fx, 3.0);
    EXPECT_EQ(p.fy, -4.0);
    EXPECT_EQ(p.fz, 5.0);
}

TEST(JexPoint, DoublesTruncateTowardZero) {
    // Flooring would turn -2.9 into -3 and rounding would turn 2.9 into 3, so this pair tells
    // truncation from both.
    JexPoint p(2.9, -2.9, 0.5, true);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, -2);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.fx, 2.9);
    EXPECT_EQ(p.fy, -2.9);
    EXPECT_EQ(p.fz, 0.5);
}

TEST(JexPoint, CopyAndAssignmentKeepAllSix) {
    JexPoint a(1.5, 2.5, -3.5, true);
    a.x = 7; // the integers are copied as they are, not recomputed
    JexPoint b(a);
    JexPoint c;
    c = a;
    for (const JexPoint* p : {&b, &c}) {
        // x is 7 while fx is still 1.5, so a copy that rebuilt x from fx would give 1 and fail
        // here.
        EXPECT_EQ(p->x, 7);
        EXPECT_EQ(p->y, 2);
        EXPECT_EQ(p->z, -3);
        EXPECT_EQ(p->fx, 1.5);
        EXPECT_EQ(p->fy, 2.5);
        EXPECT_EQ(p->fz, -3.5);
    }
}

TEST(JexSize, DoublesTruncateAndTheBoolHasNoEffect) {
    JexSize f(1.5, 2.5, 3.5, false);
    JexSize t(1.5, 2.5, 3.5, true);
    for (const JexSize* s : {&f, &t}) {
        EXPECT_EQ(s->cx, 1);
        EXPECT_EQ(s->cy, 2);
        EXPECT_EQ(s->cz, 3);
        EXPECT_EQ(s->fcx, 1.5);
        EXPECT_EQ(s->fcy, 2.5);
        EXPECT_EQ(s->fcz, 3.5);
    }
}

TEST(JexSize, DefaultIntegersAndAssignment) {
    JexSize z;
    EXPECT_EQ(z.cx, 0);
    EXPECT_EQ(z.fcz, 0.0);
    JexSize i(4, -5, 6);
    EXPECT_EQ(i.fcy, -5.0);
    JexSize a;
    JexSize& r = (a = i);
    // Assignment must return the target itself and not a temporary copy.
    EXPECT_EQ(&r, &a);
    EXPECT_EQ(a.cx, 4);
    EXPECT_EQ(a.cy, -5);
    EXPECT_EQ(a.cz, 6);
    EXPECT_EQ(a.fcx, 4.0);
    EXPECT_EQ(a.fcz, 6.0);
}

TEST(TruncInt32, OutOfRangeSaturatesAndNanGivesZero) {
    // A plain C++ cast of an out-of-range double or a NaN to an integer is undefined, so these
    // cases need explicit results. 2147483646.9 lies just inside the range and must still
    // truncate, not saturate.
    struct Case {
        double in;
        int32_t out;
    } cases[] = {
        {-0.99, 0},
        {2147483646.9, 2147483646},
        {3e9, std::numeric_limits<int32_t>::max()},
        {-3e9, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncInt32(c.in), c.out) << c.in;
    JexPoint far(1e300, -1e300, std::nan(""), true);
    EXPECT_EQ(far.x, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(far.y, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(far.z, 0);
}
