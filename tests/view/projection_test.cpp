// Tests of the whole-degree tables, the screen mapping and Mass::Perspective.
#include "view/projection.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "view/geometry.h"

namespace {

constexpr double DEG = 0.017453292519943295; // rad per degree

// Start-up layout of a 1366 x 728 work area (hMargin = zMargin 950, centre 470, 285),
// cv 100, no pan, tables filled.
class Projection : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetUnitsToLoadValues();
        LayoutStartup(1366, 728, 8, 30, 30);
        InitSinCosTables();
        list = new MassList; // zeroes the three pan offsets
    }
    void TearDown() override {
        delete list;
        ResetSystemStateToLoadValues();
        ResetUnitsToLoadValues();
        ResetGeometryToLoadValues();
    }

    // A body of the given kind in the list, projected onto itself.
    Mass* Project(int kind, double x, double y, double z) {
        const JexPoint p(x, y, z, true);
        const JexSize v;
        Mass* b = nullptr;
        switch (kind) {
        case KIND_STAR:
            b = new Star(p, v, 1.0, 1, 1.0);
            break;
        case KIND_PLANET:
            b = new Planet(p, v, 1.0, 2, 1.0);
            break;
        case KIND_SATELLITE:
            b = new Satellite(p, v, 1.0, 3, 1.0);
            break;
        default:
            b = new Debris(p, v, 1.0, 4, 1.0);
            break;
        }
        list->Add(b);
        b->Perspective(b);
        return b;
    }

    MassList* list = nullptr;
};

TEST(SinCos, TablesHoldWholeDegrees) {
    InitSinCosTables();
    for (int i = 0; i < 360; ++i) {
        ASSERT_EQ(sinTable[i], std::sin(i * DEG)) << i;
        ASSERT_EQ(cosTable[i], std::cos(i * DEG)) << i;
    }
}

TEST(SinCos, KnownValues) {
    InitSinCosTables();
    EXPECT_DOUBLE_EQ(sind(90), 1.0);
    EXPECT_DOUBLE_EQ(cosd(180), -1.0);
    EXPECT_DOUBLE_EQ(sind(-90), -1.0);
    EXPECT_DOUBLE_EQ(sind(270), -1.0);
    EXPECT_EQ(sind(0), 0.0);
    EXPECT_EQ(cosd(0), 1.0);
}

TEST(SinCos, AnyAngleReducesIntoTable) {
    InitSinCosTables();
    struct Case {
        int angle;
        int index;
    };
    // INT_MIN = -5965232 * 360 - 128 and INT_MAX = 5965232 * 360 + 127.
    const Case cases[] = {{0, 0},    {359, 359},  {360, 0},       {-1, 359},
                          {-360, 0}, {-361, 359}, {721, 1},       {-721, 359},
                          {1080, 0}, {-90, 270},  {INT_MIN, 232}, {INT_MAX, 127}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReduceDegrees(c.angle), c.index) << c.angle;
        EXPECT_EQ(sind(c.angle), sinTable[c.index]) << c.angle;
        EXPECT_EQ(cosd(c.angle), cosTable[c.index]) << c.angle;
    }
}

TEST(ScreenMapping, TruncatesTowardZeroAndSaturates) {
    ResetUnitsToLoadValues(); // cv 100
    EXPECT_EQ(ScreenX(1.239), 123);
    EXPECT_EQ(ScreenX(-1.239), -123);
    EXPECT_EQ(ScreenY(1.239), -123); // screen y grows downward
    EXPECT_EQ(ScreenY(-2.0), 200);
    EXPECT_EQ(ScreenDepth(0.5), 50);
    EXPECT_EQ(ScreenX(1e300), INT32_MAX);
    EXPECT_EQ(ScreenY(1e300), INT32_MIN);
    EXPECT_EQ(ScreenDepth(-std::numeric_limits<double>::infinity()), INT32_MIN);
    EXPECT_EQ(ScreenX(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(Projection, ClosedFormWithoutAngles) {
    struct Case {
        int kind;
        double k, g; // depth coefficient, size gain of the kind
        double x, y, z;
        float scale, lr, ud, zc;
        double cvalue;
    };
    const Case cases[] = {
        {KIND_STAR, -1.1, 8, 1.5, -2.25, 0.0, 1.0f, 0, 0, 0, 100.0},
        {KIND_PLANET, -1.7, 15, -3.0, 1.0, 4.0, 2.0f, 25, -40, 0, 100.0},
        {KIND_SATELLITE, -1.8, 10, 0.25, 0.5, -6.0, 0.25f, -13, 7, 120, 1000.0},
        {KIND_DEBRIS, -1.9, 10, 700.0, -300.0, 80.0, 64.0f, 0, 0, -500, 10000.0},
        {KIND_DEBRIS, -1.9, 10, -0.001, 0.002, 300.0, 0.015625f, 3, 3, 3, 100.0},
    };
    for (const Case& c : cases) {
        list->scale = c.scale;
        LRCount = c.lr;
        UDCount = c.ud;
        zCount = c.zc;
        cv = c.cvalue;
        const Mass* b = Project(c.kind, c.x, c.y, c.z);

        const double m = 1 + c.k * (c.z / c.scale + c.zc / cv) / 950.0;
        const double sx = (c.x * cv / c.scale + c.lr) * m + 470.0;
        const double sy = 285.0 - (c.y * cv / c.scale + c.ud) * m;
        const double sz = c.z * cv / c.scale;
        const double tol = 1e-9;
        SCOPED_TRACE(c.kind);
        EXPECT_NEAR(b->viewPos.fx * cv, sx, tol * (1 + std::fabs(sx)));
        EXPECT_NEAR(-(b->viewPos.fy * cv), sy, tol * (1 + std::fabs(sy)));
        EXPECT_NEAR(b->viewPos.fz * cv, sz, tol * (1 + std::fabs(sz)));
        EXPECT_NEAR(b->drawSize, b->size + m * c.g / c.scale, 1e-9 * (1 + std::fabs(b->drawSize)));
        EXPECT_LE(std::abs(ScreenX(b->viewPos.fx) - static_cast<int32_t>(std::trunc(sx))), 1);
        EXPECT_LE(std::abs(ScreenY(b->viewPos.fy) - static_cast<int32_t>(std::trunc(sy))), 1);
    }
}

TEST_F(Projection, BodyAtOriginFallsOnCentreWithFullGain) {
    const double gains[] = {8, 15, 10, 10};
    for (int kind = KIND_STAR; kind <= KIND_DEBRIS; ++kind) {
        const Mass* b = Project(kind, 0, 0, 0);
        EXPECT_EQ(b->drawSize, b->size + gains[kind]) << kind;
        EXPECT_GE(ScreenX(b->viewPos.fx), 469);
        EXPECT_LE(ScreenX(b->viewPos.fx), 470);
        EXPECT_GE(ScreenY(b->viewPos.fy), 284);
        EXPECT_LE(ScreenY(b->viewPos.fy), 285);
        EXPECT_EQ(ScreenDepth(b->viewPos.fz), 0);
    }
}

TEST_F(Projection, FartherBodiesShrinkTowardsCentre) {
    for (int kind = KIND_STAR; kind <= KIND_DEBRIS; ++kind) {
        const Mass* nearBody = Project(kind, 2.0, 1.0, -3.0);
        const Mass* midBody = Project(kind, 2.0, 1.0, 0.0);
        const Mass* farBody = Project(kind, 2.0, 1.0, 3.0);
        EXPECT_GT(nearBody->drawSize, midBody->drawSize) << kind;
        EXPECT_GT(midBody->drawSize, farBody->drawSize) << kind;
        const double centre = 470.0 / cv;
        EXPECT_GT(nearBody->viewPos.fx - centre, midBody->viewPos.fx - centre);
        EXPECT_GT(midBody->viewPos.fx - centre, farBody->viewPos.fx - centre);
        EXPECT_GT(farBody->viewPos.fx - centre, 0.0);
    }
}

TEST_F(Projection, VeryFarBodyCollapsesThroughCentre) {
    // m = 1 - 1.1 * 1000 / 950 < 0 for a star 1000 units away.
    const Mass* b = Project(KIND_STAR, 1.0, 1.0, 1000.0);
    EXPECT_LT(b->drawSize, b->size);
    EXPECT_LT(ScreenX(b->viewPos.fx), 470); // mirrored to the left of the centre
    EXPECT_GT(ScreenY(b->viewPos.fy), 285); // and below it
}

TEST_F(Projection, DepthOffsetChangesOnlyThePerspectiveFactor) {
    const Mass* before = Project(KIND_PLANET, 1.0, 1.0, 2.0);
    zCount = 400.0f;
    const Mass* after = Project(KIND_PLANET, 1.0, 1.0, 2.0);
    EXPECT_NEAR(after->viewPos.fz, before->viewPos.fz, 1e-12);
    EXPECT_EQ(ScreenDepth(after->viewPos.fz), ScreenDepth(before->viewPos.fz));
    EXPECT_LT(after->drawSize, before->drawSize);
    EXPECT_LT(after->viewPos.fx, before->viewPos.fx);
}

// Angle cases read the rotation alone: centre at 0 and depth 0, so m = 1.
class Rotation : public Projection {
  protected:
    void SetUp() override {
        Projection::SetUp();
        hCenter = vCenter = 0;
    }
};

TEST_F(Rotation, TurnQuantisesToWholeDegrees) {
    struct Case {
        double turn;
        double x, y;
        int degrees; // angle used for the lookup
        double r;
    };
    const Case cases[] = {
        {90.0, 1.0, 0.0, 90, 1.0},
        {0.5, 1.0, 0.0, 0, 1.0}, // below one degree: no movement
        {1.5, 1.0, 0.0, 1, 1.0},
        {-90.0, 0.0, 2.0, 0, 2.0},   // 90.0000000016 - 90 truncates to 0
        {370.0, 3.0, 4.0, 423, 5.0}, // atan2 gives 53.13 degrees
        {-45.0, -1.0, 0.0, 135, 1.0},
        // 180 degrees through the shortened pi is 180.0000000052, so this lands on 181.
        {0.9999999999, -1.0, 0.0, 181, 1.0},
    };
    for (const Case& c : cases) {
        list->turn = c.turn;
        const Mass* b = Project(KIND_STAR, c.x, c.y, 0.0);
        SCOPED_TRACE(c.turn);
        EXPECT_DOUBLE_EQ(b->viewPos.fx, std::cos((c.degrees % 360) * DEG) * c.r);
        EXPECT_DOUBLE_EQ(b->viewPos.fy, std::sin((c.degrees % 360) * DEG) * c.r);
    }
}

TEST_F(Rotation, BodyOnTheAxisStaysThereUnderTurn) {
    list->turn = 37.0;
    const Mass* b = Project(KIND_PLANET, 0.0, 0.0, 0.0);
    EXPECT_EQ(b->viewPos.fx, 0.0);
    EXPECT_EQ(b->viewPos.fy, 0.0);
}

TEST_F(Rotation, TiltRotatesDepthIntoHeight) {
    list->tilt = 90.0;
    const Mass* b = Project(KIND_STAR, 0.0, 0.0, 1.0);
    EXPECT_NEAR(b->viewPos.fy, 1.0, 1e-12);
    EXPECT_NEAR(b->viewPos.fz, 0.0, 1e-12);
    EXPECT_EQ(b->viewPos.fx, 0.0);
}

TEST_F(Rotation, WithBothAnglesTiltUsesTheUnturnedHeight) {
    list->turn = 90.0;
    list->tilt = 90.0;
    // The turn alone would move (1, 0) to (0, 1); the tilt then rebuilds fy and fz
    // from the body's own Y = 0 and Z = 0.
    const Mass* b = Project(KIND_STAR, 1.0, 0.0, 0.0);
    EXPECT_NEAR(b->viewPos.fx, 0.0, 1e-12);
    EXPECT_EQ(b->viewPos.fy, 0.0);
    EXPECT_EQ(b->viewPos.fz, 0.0);
}

TEST_F(Rotation, NanTurnCountsAsSetAndStaysFinite) {
    list->turn = std::numeric_limits<double>::quiet_NaN();
    const Mass* b = Project(KIND_STAR, 0.0, 3.0, 0.0);
    EXPECT_TRUE(std::isfinite(b->viewPos.fx));
    EXPECT_TRUE(std::isfinite(b->viewPos.fy));
    EXPECT_DOUBLE_EQ(std::hypot(b->viewPos.fx, b->viewPos.fy), 3.0); // the distance is kept
}

TEST_F(Projection, UnknownKindGetsNoPerspective) {
    EXPECT_EQ(PerspectiveConstantsOf(-1).sizeGain, 0.0);
    EXPECT_EQ(PerspectiveConstantsOf(KIND_COUNT).depthCoefficient, 0.0);
    Mass* b = Project(KIND_STAR, 1.0, 0.0, 5.0);
    b->kind = 9;
    b->Perspective(b);
    EXPECT_EQ(b->drawSize, b->size);
}

TEST_F(Projection, BodyOutsideAnyListUsesStartView) {
    list->scale = 4.0f; // not this body's list
    Star loose(JexPoint(2.0, 0.0, 0.0, true), JexSize(), 1.0, 1, 1.0);
    loose.Perspective(&loose);
    EXPECT_NEAR(loose.viewPos.fx * cv, 670.0, 1e-9); // 2 * cv + 470 at scale 1
    EXPECT_EQ(loose.drawSize, loose.size + 8.0);
}

} // namespace
