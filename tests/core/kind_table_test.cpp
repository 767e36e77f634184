// The table of kinds against the design's values, its column choice, the one factory, and
// the random proposals that the random fill and the mass maker share.
#include "core/kind_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "build/presets.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

// Each kind as the design gives it, one table per concern, rows in kind-code order.
struct DesignSize {
    const char* name;
    double small, lowerMass, middle, upperMass, big; // glyph size (px) by mass
    float maxDrawSize, minDrawSize;                  // px
};
const DesignSize SIZES[] = {
    {"star", 4.0, 0.0, 4.0, 0.0, 4.0, 500.0f, 2.0f},
    {"planet", 3.0, 3.0, 5.5, 6.0, 8.0, 350.0f, 1.0f},
    {"satellite", 2.0, 2.0, 4.0, 4.0, 6.0, 250.0f, 1.0f},
    {"debris", 1.0, 1.0, 3.0, 3.0, 5.0, 100.0f, 1.0f},
};

struct DesignDrawing {
    double k, g; // perspective: depth coefficient, size gain (px)
    int radiusDivisor;
    bool raisedToMinimum;
    int halfNum, halfDen, markNum, markDen;
};
const DesignDrawing DRAWING[] = {
    {-1.1, 8.0, 1, true, 1, 1, 3, 4},
    {-1.7, 15.0, 2, false, 2, 3, 2, 3},
    {-1.8, 10.0, 3, false, 1, 2, 1, 2},
    {-1.9, 10.0, 4, false, 1, 3, 1, 3},
};

struct DesignMasses {
    double masses[4];                  // star cluster, planetary, lunar, kg
    double fillRadius, proposedRadius; // km: random fill, mass maker
};
const DesignMasses MASSES[] = {
    {{1.0, 665700.0, 54130000.0, 3.978e30}, 750000.0, 800000.0},
    {{1.502e-6, 1.0, 81.32, 5.976e24}, 6500.0, 6500.0},
    {{1.847e-8, 0.0123, 1.0, 7.349e22}, 1900.0, 2000.0},
    {{1.053e-15, 7.009e-10, 5.7e-8, 4.189e15}, 7.5, 1.0},
};

TEST(KindTable, EachRowHoldsTheDesignsValues) {
    for (int code = 0; code < KIND_COUNT; ++code) {
        const DesignSize& size = SIZES[code];
        const DesignDrawing& drawing = DRAWING[code];
        const DesignMasses& masses = MASSES[code];
        SCOPED_TRACE(size.name);
        const BodyKind* k = FindKind(code);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->code, code);
        EXPECT_STREQ(k->name, size.name);
        EXPECT_EQ(k->size.small, size.small);
        EXPECT_EQ(k->size.lowerMass, size.lowerMass);
        EXPECT_EQ(k->size.middle, size.middle);
        EXPECT_EQ(k->size.upperMass, size.upperMass);
        EXPECT_EQ(k->size.big, size.big);
        EXPECT_EQ(k->maxDrawSize, size.maxDrawSize);
        EXPECT_EQ(k->minDrawSize, size.minDrawSize);
        EXPECT_EQ(k->depthCoefficient, drawing.k);
        EXPECT_EQ(k->sizeGain, drawing.g);
        EXPECT_EQ(k->glyph.radiusDivisor, drawing.radiusDivisor);
        EXPECT_EQ(k->glyph.raisedToMinimum, drawing.raisedToMinimum);
        EXPECT_EQ(k->glyph.halfNum, drawing.halfNum);
        EXPECT_EQ(k->glyph.halfDen, drawing.halfDen);
        EXPECT_EQ(k->glyph.markNum, drawing.markNum);
        EXPECT_EQ(k->glyph.markDen, drawing.markDen);
        for (int column = 0; column < MASS_COLUMNS; ++column)
            EXPECT_EQ(k->referenceMass[column], masses.masses[column]) << "column " << column;
        EXPECT_EQ(k->fillRadius, masses.fillRadius);
        EXPECT_EQ(k->proposedRadius, masses.proposedRadius);
    }
}

TEST(KindTable, OnlyTheFourCodesNameAKind) {
    for (int code : {-1, KIND_COUNT, 7, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(FindKind(code), nullptr) << code;
        EXPECT_EQ(KindSize(code, 1.0), 0.0) << code;
        EXPECT_EQ(ReferenceMass(code, UNITS_PLANETARY), 0.0) << code;
    }
    for (int code = 0; code < KIND_COUNT; ++code)
        EXPECT_EQ(FindKind(code), &BODY_KINDS[code]);
}

TEST(KindTable, TheUnitSystemChoosesTheMassColumn) {
    struct Case {
        int sysUnits, column;
    } cases[] = {{UNITS_STAR_CLUSTER, 0},
                 {UNITS_PLANETARY, 1},
                 {UNITS_LUNAR, 2},
                 {UNITS_USER, 3},
                 {7, 3},
                 {-1, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(MassColumn(c.sysUnits), c.column) << c.sysUnits;
        for (int code = 0; code < KIND_COUNT; ++code)
            EXPECT_EQ(ReferenceMass(code, c.sysUnits), MASSES[code].masses[c.column]) << c.sysUnits;
    }
}

TEST(KindTable, TheFactoryMakesTheKindOfEachCodeAndNothingElse) {
    const JexPoint pos(1.5, -2.5, 3.0, true);
    const JexSize vel(0.25, 0.0, -0.5, true);
    const std::type_info* classes[] = {&typeid(Star), &typeid(Planet), &typeid(Satellite),
                                       &typeid(Debris)};
    for (int code = 0; code < KIND_COUNT; ++code) {
        SCOPED_TRACE(SIZES[code].name);
        std::unique_ptr<Mass> body = MakeBody(code, pos, vel, 7.0, 17, 42.0);
        ASSERT_NE(body, nullptr);
        const Mass& b = *body;
        EXPECT_EQ(typeid(b), *classes[code]);
        EXPECT_EQ(b.kind, code);
        EXPECT_EQ(b.size, SIZES[code].big); // 7 is above every upper bound
        EXPECT_EQ(b.maxDrawSize, SIZES[code].maxDrawSize);
        EXPECT_EQ(b.minDrawSize, SIZES[code].minDrawSize);
        EXPECT_EQ(b.id, 17);
        EXPECT_EQ(b.mass, 7.0);
        EXPECT_EQ(b.radius, 42.0);
        EXPECT_EQ(b.pos.fy, -2.5);
        EXPECT_EQ(b.vel.fz, -0.5);
    }
    for (int code : {-1, KIND_COUNT, 99})
        EXPECT_EQ(MakeBody(code, pos, vel, 7.0, 17, 42.0), nullptr) << code;
}

// The proposals draw from rand() in the order the design gives: the numerator before its
// divisor, a fresh divisor for every value.
TEST(KindTable, ProposalsFollowTheirFormulasOnTheRandStream) {
    for (unsigned seed : {1u, 77u, 20240601u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        std::vector<int> draws;
        for (int i = 0; i < 8; ++i)
            draws.push_back(std::rand());
        const double factor = 10.0 / (draws[0] % 1000 + 1) + 0.899;
        const double coordinate =
            (draws[1] % 5 - 2) / static_cast<double>(draws[2] % 1000 + 1) * 1000.0;
        const double velocity = (draws[3] % 3 - 1) * 1.25 / (draws[4] % 1000 + 1);
        const double mass = (10.0 / (draws[5] % 1000 + 1) + 0.899) * 81.32;

        std::srand(seed);
        EXPECT_EQ(RandomMassFactor(), factor);
        EXPECT_EQ(RandomCoordinate(), coordinate);
        EXPECT_EQ(RandomVelocity(), velocity);
        EXPECT_EQ(RandomMass(KIND_PLANET, UNITS_LUNAR), mass);
        EXPECT_EQ(std::rand(), draws[6]); // one draw per factor, two per coordinate or speed
    }
}

class KindTableFill : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetUnitsToLoadValues();
        ResetSystemStateToLoadValues();
    }
    void TearDown() override {
        ResetSystemStateToLoadValues();
        ResetUnitsToLoadValues();
    }
};

// The random fill takes its masses and radii from the table: each kind's body carries the
// factor the proposals draw last, times the reference mass of the unit system in force.
TEST_F(KindTableFill, TheRandomFillReadsTheTablesMassesAndRadii) {
    struct Case {
        int kind;
        int massCount; // the random body with id 2 is of `kind`
    } cases[] = {{KIND_PLANET, 15}, {KIND_SATELLITE, 6}, {KIND_DEBRIS, 2}};
    for (int units : {UNITS_USER, UNITS_STAR_CLUSTER, UNITS_PLANETARY, UNITS_LUNAR, 9}) {
        sysUnits = units;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "units " << units << " kind " << c.kind);
            std::srand(99);
            const double starMass = RandomMass(KIND_STAR, units);
            for (int i = 0; i < 3; ++i)
                RandomCoordinate();
            for (int i = 0; i < 3; ++i)
                RandomVelocity();
            const double bodyMass = RandomMass(c.kind, units);

            MassList list;
            StarCount = 0;
            std::srand(99);
            FillRandomSystem(list, c.massCount);
            const Mass* star = nullptr;
            const Mass* second = nullptr;
            for (const Mass* m = list.head; m; m = m->next) {
                if (m->id == 1)
                    star = m;
                if (m->id == 2)
                    second = m;
            }
            ASSERT_NE(star, nullptr);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(star->kind, KIND_STAR);
            EXPECT_EQ(star->mass, starMass);
            EXPECT_EQ(star->radius, BODY_KINDS[KIND_STAR].fillRadius);
            EXPECT_EQ(second->kind, c.kind);
            EXPECT_EQ(second->mass, bodyMass);
            EXPECT_EQ(second->radius, BODY_KINDS[c.kind].fillRadius);
        }
    }
}

} // namespace
