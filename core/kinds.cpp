// Constructors and drawing hooks of the four kinds of physical body.
#include "core/kinds.h"

#include "core/mass_view.h"

namespace {

// Per-kind constants: glyph size steps and drawn-size limits.
struct KindRule {
    double small, lower, middle, upper, big; // size (px) by mass (system units)
    float maxDrawSize, minDrawSize;          // px
};

constexpr KindRule RULES[4] = {
    {4.0, 0.0, 4.0, 0.0, 4.0, 500.0f, 2.0f}, // star: 4 whatever the mass
    {3.0, 3.0, 5.5, 6.0, 8.0, 350.0f, 1.0f}, // planet
    {2.0, 2.0, 4.0, 4.0, 6.0, 250.0f, 1.0f}, // satellite
    {1.0, 1.0, 3.0, 3.0, 5.0, 100.0f, 1.0f}, // debris
};

bool Known(int kind) {
    return kind >= KIND_STAR && kind <= KIND_DEBRIS;
}

// The constructor path shared by the four kinds.
void InitBody(Mass& b, int kind, const JexPoint& p, const JexSize& v, double m, int32_t id,
              double radius) {
    b.kind = kind;
    b.pos = JexPoint(p.fx, p.fy, p.fz, true);
    b.prevPos = b.pos;
    b.nextPos = b.pos;
    b.vel.fx = v.fcx;
    b.vel.fy = v.fcy;
    b.vel.fz = v.fcz;
    b.mass = m;
    b.id = id;
    b.radius = radius;
    b.size = KindSize(kind, m);
    b.maxDrawSize = KindMaxDrawSize(kind);
    b.minDrawSize = KindMinDrawSize(kind);
}

void Paint(BodyPaintFn f, Mass& b, JexMemDC& frame) {
    if (f)
        f(b, frame);
}

} // namespace

double KindSize(int kind, double m) {
    if (!Known(kind))
        return 0.0;
    const KindRule& r = RULES[kind];
    if (kind == KIND_STAR)
        return r.middle;
    if (m <= r.lower)
        return r.small;
    if (m > r.upper)
        return r.big;
    return r.middle;
}

float KindMaxDrawSize(int kind) {
    return Known(kind) ? RULES[kind].maxDrawSize : 0.0f;
}
float KindMinDrawSize(int kind) {
    return Known(kind) ? RULES[kind].minDrawSize : 0.0f;
}

Star::Star(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    InitBody(*this, KIND_STAR, p, v, m, id_, r);
}
void Star::Draw(JexMemDC& frame) {
    Paint(CurrentMassView().star.draw, *this, frame);
}
void Star::DrawTextA(JexMemDC& frame) {
    Paint(CurrentMassView().star.drawText, *this, frame);
}

Planet::Planet(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    InitBody(*this, KIND_PLANET, p, v, m, id_, r);
}
void Planet::Draw(JexMemDC& frame) {
    Paint(CurrentMassView().planet.draw, *this, frame);
}
void Planet::DrawTextA(JexMemDC& frame) {
    Paint(CurrentMassView().planet.drawText, *this, frame);
}

Satellite::Satellite(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    InitBody(*this, KIND_SATELLITE, p, v, m, id_, r);
}
void Satellite::Draw(JexMemDC& frame) {
    Paint(CurrentMassView().satellite.draw, *this, frame);
}
void Satellite::DrawTextA(JexMemDC& frame) {
    Paint(CurrentMassView().satellite.drawText, *this, frame);
}

Debris::Debris(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    InitBody(*this, KIND_DEBRIS, p, v, m, id_, r);
}
void Debris::Draw(JexMemDC& frame) {
    Paint(CurrentMassView().debris.draw, *this, frame);
}
void Debris::DrawTextA(JexMemDC& frame) {
    Paint(CurrentMassView().debris.drawText, *this, frame);
}
