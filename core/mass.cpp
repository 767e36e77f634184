// Mass: the per-body step (collision decision, integrator, next position or
// merge) and the merge itself; Message: the text line.
#include "core/mass.h"

#include <cstring>

#include "core/mass_list.h"
#include "core/mass_view.h"
#include "core/method_table.h"

static_assert(sizeof(Mass::pollFns) / sizeof(Mass::PollFn) == POLL_SLOTS);

Mass::Mass() {
    for (int slot = 0; slot < POLL_SLOTS; ++slot)
        pollFns[slot] = MethodOf(slot).poll;
}

Mass::~Mass() = default;

double Mass::GetMass() {
    return mass;
}
int32_t Mass::GetID() {
    return id;
}
bool Mass::IsCondemned() {
    return condemned;
}

int Mass::Update() {
    if (isTextLine)
        return 0;
    DecideCollision();
    if (!IsCondemned() && owner) {
        (owner->*pollFns[PollSlotOf(method)])(this);
    }
    FinishStep();
    return 0;
}

void Mass::DecideCollision() {
    // The lighter of two touching bodies is absorbed; of two equal ones, the one
    // that finds its partner not yet condemned.
    if (!owner)
        return;
    Mass* o = owner->CheckForCollision(pos, this);
    if (o && o != this) {
        const double om = o->GetMass();
        if (om > mass || (om == mass && !o->IsCondemned())) {
            condemned = true;
            if (!absorber)
                absorber = o;
        }
    }
}

void Mass::FinishStep() {
    if (!condemned) {
        nextPos.fx += vel.fx;
        nextPos.fy += vel.fy;
        nextPos.fz += vel.fz;
    } else {
        MergeIntoAbsorber();
    }
}

void Mass::MergeIntoAbsorber() {
    if (!absorber)
        return;
    // A condemned absorber has passed its own mass on already (or is about to
    // vanish): merge into the first live body along the chain so nothing is lost.
    Mass* target = MassList::MergeTarget(this);
    if (!target || target->IsTextLine())
        return;
    if (owner)
        owner->Merge(*this, *target); // logged with the energy it changes
    else
        target->Hit(mass, vel.fx, vel.fy, vel.fz);
}

void Mass::Hit(double m, double vx, double vy, double vz) {
    const double M = mass;
    vel.fx = (M * vel.fx + m * vx) / (M + m);
    vel.fy = (M * vel.fy + m * vy) / (M + m);
    vel.fz = (M * vel.fz + m * vz) / (M + m);
    mass = M + m;
    // The merged glyph size follows the new mass, whatever the kind.
    if (mass <= 1.0)
        size = 1.0;
    else if (mass > 5.0)
        size = 5.0;
    else
        size = mass;
}

void Mass::Draw(JexMemDC&) {}

void Mass::Velocity(Mass* subject) {
    const VelocityFn f = CurrentMassView().velocity;
    if (f && subject)
        f(*subject);
}

void Mass::DrawTextA(JexMemDC&) {}

void Mass::PositionMassDataWrite() {
    const LabelPlaceFn f = CurrentMassView().positionMassDataWrite;
    if (f)
        f(*this);
}

namespace {
constexpr char INITIAL_TEXT[] = "initial";
} // namespace

Message::Message(JexPoint p, int size) {
    isTextLine = true;
    textSize = size > 0 ? size : 1;
    text = new char[static_cast<size_t>(textSize)];
    SetText(INITIAL_TEXT, 0, 0);
    pos = p;
    mass = 0.0;
}

Message::~Message() {
    delete[] text;
}

void Message::SetText(const char* s, uint32_t bk, uint32_t fg) {
    if (!s)
        s = "";
    const size_t room = static_cast<size_t>(textSize) - 1;
    const size_t n = strnlen(s, room);
    std::memcpy(text, s, n);
    text[n] = '\0';
    bkColor = bk;
    textColor = fg;
}

int Message::Update() {
    return 0;
}

void Message::Draw(JexMemDC&) {}

void Message::DrawTextA(JexMemDC& frame) {
    const MessagePaintFn f = CurrentMassView().messageText;
    if (f)
        f(*this, frame);
}
