// The four kinds: codes, glyph sizes at their bounds, drawn-size limits and the
// shared constructor path.
#include <gtest/gtest.h>

#include <memory>

#include "core_fixture.h"

namespace {

// Position, velocity, id 42 and radius 700 are the same for each kind, so differences between two
// results come from the kind and the mass alone. The coordinates are exact binary fractions, which
// lets the tests compare with EXPECT_EQ. A code outside the first three cases builds a Debris.
std::unique_ptr<Mass> Make(int kind, double m) {
    const JexPoint p(1.25, -2.75, 3.5, true);
    const JexSize v(0.5, -0.25, 0.125, true);
    switch (kind) {
    case KIND_STAR:
        return std::make_unique<Star>(p, v, m, 42, 700.0);
    case KIND_PLANET:
        return std::make_unique<Planet>(p, v, m, 42, 700.0);
    case KIND_SATELLITE:
        return std::make_unique<Satellite>(p, v, m, 42, 700.0);
    default:
        return std::make_unique<Debris>(p, v, m, 42, 700.0);
    }
}

} // namespace

// Upper bounds belong to the lower step: a planet of mass 3.0 has size 3.0, 3.0001 jumps to 5.5,
// and 6.0 is still 5.5. A negative mass falls into the lowest step, and a star is 4.0 whatever its
// mass.
TEST(Kinds, SizeAtTheBounds) {
    struct Case {
        int kind;
        double mass;
        double size;
    } cases[] = {
        {KIND_PLANET, 3.0, 3.0},    {KIND_PLANET, 3.0001, 5.5}, {KIND_PLANET, 6.0, 5.5},
        {KIND_PLANET, 6.0001, 8.0}, {KIND_PLANET, -1.0, 3.0},   {KIND_SATELLITE, 2.0, 2.0},
        {KIND_SATELLITE, 2.5, 4.0}, {KIND_SATELLITE, 4.0, 4.0}, {KIND_SATELLITE, 4.5, 6.0},
        {KIND_DEBRIS, 1.0, 1.0},    {KIND_DEBRIS, 2.0, 3.0},    {KIND_DEBRIS, 3.0, 3.0},
        {KIND_DEBRIS, 3.5, 5.0},    {KIND_STAR, 0.0, 4.0},      {KIND_STAR, 1e30, 4.0},
        {KIND_STAR, -5.0, 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Make(c.kind, c.mass)->size, c.size) << "kind " << c.kind << " mass " << c.mass;
        // The constructor and the free function must give the same size.
        EXPECT_EQ(KindSize(c.kind, c.mass), c.size);
    }
    // An unknown kind has size 0.0. This goes to KindSize directly because Make would turn code 7
    // into a Debris.
    EXPECT_EQ(KindSize(7, 1.0), 0.0);
}

TEST(Kinds, CodesAndDrawLimits) {
    struct Case {
        int kind;
        float maxDraw, minDraw;
    } cases[] = {
        {KIND_STAR, 500.0f, 2.0f},
        {KIND_PLANET, 350.0f, 1.0f},
        {KIND_SATELLITE, 250.0f, 1.0f},
        {KIND_DEBRIS, 100.0f, 1.0f},
    };
    for (const Case& c : cases) {
        auto b = Make(c.kind, 2.0);
        EXPECT_EQ(b->kind, c.kind);
        EXPECT_EQ(b->maxDrawSize, c.maxDraw);
        EXPECT_EQ(b->minDrawSize, c.minDraw);
        EXPECT_FALSE(b->IsTextLine());
    }
}

TEST(Kinds, ConstructorFillsPositionsVelocityAndIdentity) {
    // Relies on the codes running without a gap from KIND_STAR to KIND_DEBRIS.
    for (int kind = KIND_STAR; kind <= KIND_DEBRIS; ++kind) {
        auto b = Make(kind, 2.5);
        for (const JexPoint* p : {&b->pos, &b->prevPos, &b->nextPos}) {
            EXPECT_EQ(p->fx, 1.25);
            EXPECT_EQ(p->fy, -2.75);
            EXPECT_EQ(p->fz, 3.5);
            EXPECT_EQ(p->x, 1);
            // The integers are cut toward zero: -2.75 gives -2, where rounding down would give -3.
            EXPECT_EQ(p->y, -2);
            EXPECT_EQ(p->z, 3);
        }
        EXPECT_EQ(b->vel.fx, 0.5);
        EXPECT_EQ(b->vel.fy, -0.25);
        EXPECT_EQ(b->vel.fz, 0.125);
        EXPECT_EQ(b->mass, 2.5);
        EXPECT_EQ(b->GetMass(), 2.5);
        EXPECT_EQ(b->id, 42);
        EXPECT_EQ(b->GetID(), 42);
        EXPECT_EQ(b->radius, 700.0);
        EXPECT_FALSE(b->IsCondemned());
        EXPECT_EQ(b->absorber, nullptr);
        EXPECT_EQ(b->owner, nullptr);
        EXPECT_EQ(b->next, nullptr);
    }
}

TEST(Kinds, PositionIntegersComeFromTheDoubles) {
    JexPoint p(0, 0, 0);
    p.fx = 9.75; // integers left at 0 on purpose
    Planet b(p, JexSize(), 1.0, 1, 1.0);
    // The constructor derives the integers again from the doubles, 9.75 to 9, in all three
    // positions; copying the point as it stood would leave 0.
    EXPECT_EQ(b.pos.x, 9);
    EXPECT_EQ(b.nextPos.x, 9);
    EXPECT_EQ(b.prevPos.x, 9);
}
