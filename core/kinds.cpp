// Constructors and drawing hooks of the four kinds of physical body.
#include "core/kinds.h"

#include "core/mass_view.h"

namespace {

// The constructor path shared by the four kinds: the arguments, then what the kind's row says.
void InitBody(Mass& b, const BodyKind& kind, const JexPoint& p, const JexSize& v, double m,
              int32_t id, double radius) {
    b.kind = kind.code;
    b.pos = JexPoint(p.fx, p.fy, p.fz, true);
    // All three positions start equal, so a body not yet stepped shows no displacement: the gather
    // of a pass reads prevPos beside pos, and the settling copies nextPos into pos.
    b.prevPos = b.pos;
    b.nextPos = b.pos;
    b.vel.fx = v.fcx;
    b.vel.fy = v.fcy;
    b.vel.fz = v.fcz;
    b.mass = m;
    b.id = id;
    b.radius = radius;
    // The glyph size follows from the mass alone, not from the radius: a planet of mass 3.0 gets
    // 3.0, one of 6.0 gets 5.5, and one of 6.1 gets 8.0.
    b.size = KindSize(kind.code, m);
    b.maxDrawSize = kind.maxDrawSize;
    b.minDrawSize = kind.minDrawSize;
}

// A null hook draws nothing, so bodies can exist and be stepped with no painter set.
void Paint(BodyPaintFn f, Mass& b, JexMemDC& frame) {
    if (f)
        f(b, frame);
}

} // namespace

// The caller owns the result, which is null for an unknown code. Each code needs its own class
// here, because the fast pass recognises bodies by their exact dynamic type as well as by kind.
std::unique_ptr<Mass> MakeBody(int kind, const JexPoint& pos, const JexSize& vel, double mass,
                               int32_t id, double radius) {
    switch (kind) {
    case KIND_STAR:
        return std::make_unique<Star>(pos, vel, mass, id, radius);
    case KIND_PLANET:
        return std::make_unique<Planet>(pos, vel, mass, id, radius);
    case KIND_SATELLITE:
        return std::make_unique<Satellite>(pos, vel, mass, id, radius);
    case KIND_DEBRIS:
        return std::make_unique<Debris>(pos, vel, mass, id, radius);
    default:
        return nullptr;
    }
}

// The row is picked by using the kind code as an index, so BODY_KINDS must stay in code order.
Star::Star(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    InitBody(*this, BODY_KINDS[KIND_STAR], p, v, m, id_, r);
}
void Star::Draw(JexMemDC& frame) {
    // The hook is looked up on each call, so a changed view takes effect at the next draw.
    Paint(CurrentMassView().star.draw, *this, frame);
}
void Star::DrawTextA(JexMemDC& frame) {
    Paint(CurrentMassView().star.drawText, *this, frame);
}

Planet::Planet(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    InitBody(*this, BODY_KINDS[KIND_PLANET], p, v, m, id_, r);
}
void Planet::Draw(JexMemDC& frame) {
    Paint(CurrentMassView().planet.draw, *this, frame);
}
void Planet::DrawTextA(JexMemDC& frame) {
    Paint(CurrentMassView().planet.drawText, *this, frame);
}

Satellite::Satellite(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    InitBody(*this, BODY_KINDS[KIND_SATELLITE], p, v, m, id_, r);
}
void Satellite::Draw(JexMemDC& frame) {
    Paint(CurrentMassView().satellite.draw, *this, frame);
}
void Satellite::DrawTextA(JexMemDC& frame) {
    Paint(CurrentMassView().satellite.drawText, *this, frame);
}

Debris::Debris(JexPoint p, JexSize v, double m, int32_t id_, double r) {
    // With mass 2.0 the size is 3.0, since 2.0 lies above 1.0 and not above 3.0.
    InitBody(*this, BODY_KINDS[KIND_DEBRIS], p, v, m, id_, r);
}
void Debris::Draw(JexMemDC& frame) {
    Paint(CurrentMassView().debris.draw, *this, frame);
}
void Debris::DrawTextA(JexMemDC& frame) {
    // Text has its own hook, so it can be absent while the glyph is still drawn.
    Paint(CurrentMassView().debris.drawText, *this, frame);
}
