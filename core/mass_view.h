// The drawing seam between core and the view: core knows no drawing, so the
// view installs these functions at start-up and core's virtuals call them.
//
// Who calls what:
//   Star/Planet/Satellite/Debris::Draw(frame)      -> star/planet/satellite/debris.draw(body,
//   frame) Star/Planet/Satellite/Debris::DrawTextA(frame) -> <kind>.drawText(body, frame)
//   Message::DrawTextA(frame)                      -> messageText(line, frame)
//   Mass::Velocity(subject)                        -> velocity(*subject)
//   Mass::PositionMassDataWrite()                  -> positionMassDataWrite(body)
// Mass::Draw and Mass::DrawTextA of the base class and Message::Draw never call
// through the seam (they do nothing). A null entry (the state at program load)
// means the call does nothing: nothing is drawn, speedText and the label fields
// are left as they are. Core's tests run that way, without any drawing code.
//
// Install once, before the first frame, e.g.
//   MassView v{}; v.star = {&DrawStar, &DrawStarText}; ...; SetMassView(v);
// The functions receive the body itself (the object whose virtual was called).
#pragma once

#include "core/mass.h"

class JexMemDC;

using BodyPaintFn = void (*)(Mass& body, JexMemDC& frame);
using MessagePaintFn = void (*)(Message& line, JexMemDC& frame);
using VelocityFn = void (*)(Mass& subject);
using LabelPlaceFn = void (*)(Mass& body);

// The two drawing operations of one kind of body.
struct KindPainter {
    BodyPaintFn draw = nullptr;     // glyph in the scene
    BodyPaintFn drawText = nullptr; // data line in the data panel
};

struct MassView {
    KindPainter star;
    KindPainter planet;
    KindPainter satellite;
    KindPainter debris;
    MessagePaintFn messageText = nullptr;         // Message::DrawTextA
    VelocityFn velocity = nullptr;                // Mass::Velocity: fills subject.speedText
    LabelPlaceFn positionMassDataWrite = nullptr; // Mass::PositionMassDataWrite
};

// Replaces the installed functions (copies v).
void SetMassView(const MassView& v);
// Removes every function: back to drawing nothing.
void ClearMassView();
// The functions in force.
const MassView& CurrentMassView();
