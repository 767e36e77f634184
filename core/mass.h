// The polymorphic base of every object in the body list, and the text line
// that lives in the same list without taking part in the physics.
#pragma once

#include <cstdint>
#include <string>

#include "core/vectors.h"

class MassList;
class JexMemDC;

// What a Leapfrog or RK4 pass holds for one body between its evaluations. Only the
// pass that writes it reads it: nothing is carried from one pass to the next here.
struct StageValues {
    double ax = 0.0, ay = 0.0, az = 0.0;    // su per time unit^2, latest acceleration
    double vx = 0.0, vy = 0.0, vz = 0.0;    // su per time unit, RK4: velocity at the stage
    double sx = 0.0, sy = 0.0, sz = 0.0;    // su per time unit, RK4: weighted stage velocities
    double sax = 0.0, say = 0.0, saz = 0.0; // su per time unit^2, RK4: weighted accelerations
};

// Slots of Mass::pollFns: the integrators of the four methods that step body by body.
inline constexpr int POLL_SLOTS = 4;

// Kind codes held in Mass::kind.
inline constexpr int KIND_STAR = 0;
inline constexpr int KIND_PLANET = 1;
inline constexpr int KIND_SATELLITE = 2;
inline constexpr int KIND_DEBRIS = 3;

class Mass {
  public:
    Mass();

    // Virtual operations, in this slot order.
    virtual double GetMass();
    virtual int32_t GetID();
    virtual bool IsCondemned();
    // One integration step: collision decision, integrator, next position or
    // merge; returns 0. A body in no list (owner null) only advances nextPos.
    virtual int Update();
    // The two halves of the base Update around its integrator, for a pass that
    // sums the attractions elsewhere: the collision decision (the lighter of two
    // touching bodies is condemned), and then the next position or the merge.
    void DecideCollision();
    void FinishStep();
    // A condemned body's mass and momentum go to the first live body along its
    // absorber chain (nothing when there is none, or it is a text line).
    void MergeIntoAbsorber();
    // Absorbs a body of mass m (system units) moving at (vx, vy, vz) (su/time unit).
    virtual void Hit(double m, double vx, double vy, double vz);
    // Glyph of the body; nothing in the base (the kinds draw through core/mass_view.h).
    virtual void Draw(JexMemDC& frame);
    // Writes subject's mass and speed into subject->speedText (through the view seam).
    virtual void Velocity(Mass* subject);
    // Data line of the body; nothing in the base.
    virtual void DrawTextA(JexMemDC& frame);
    // Projects subject->pos into this body's viewPos and drawSize (defined in view/projection.cpp).
    virtual void Perspective(Mass* subject);
    // Sets labelX, labelY, labelMark from id (through the view seam).
    virtual void PositionMassDataWrite();
    virtual ~Mass();

    // Non-virtual: true for a Message. Text lines are skipped by the collision
    // search and never moved.
    bool IsTextLine() const { return isTextLine; }

    using PollFn = void (MassList::*)(Mass*);

    MassList* owner = nullptr; // list holding the body (set by MassList::Add), not owned
    Mass* next = nullptr;      // next object in that list, not owned
    int kind = 0;              // KIND_*; a text line has none and keeps 0
    JexPoint pos;              // current position, system units
    JexPoint prevPos;          // position one step earlier, system units
    JexPoint nextPos;          // position being built in the current step, system units
    double size = 0.0;         // px, base glyph radius
    double drawSize = 0.0;     // px, glyph radius after projection
    double radius = 0.0;       // km, physical radius for the collision tests
    double mass = 0.0;         // system mass units
    JexPoint vel;              // system distance units per time unit (doubles only)
    JexPoint viewPos;          // projected position, system units (doubles only)
    int32_t id = 0;            // identifier; also colour and data-line row
    int labelX = 0;            // px, anchor of the data line
    int labelY = 0;            // px
    int labelMark = 0;         // px, size of the marker at the anchor
    float maxDrawSize = 0.0f;  // px, largest glyph radius still drawn
    float minDrawSize = 0.0f;  // px, smallest glyph radius drawn
    char speedText[50] = {};   // mass and speed text of the data line
    bool condemned = false;    // absorbed; leaves the list at the start of the next pass
    Mass* absorber = nullptr;  // body that absorbs this one, not owned
    PollFn pollFns[4];         // POLL_SLOTS: Euler, Heun, Runge-Kutta, Relativistic
    StageValues stage;         // scratch of a Leapfrog or RK4 pass
    // What the body is called: UTF-8, the rules of core/body_name.h; empty when unnamed.
    // Beyond the design's fields, kept last; a merge leaves the absorber's name as it was.
    std::string name;

  protected:
    bool isTextLine = false; // set by Message only
};

// Text buffer of the status and hint lines, terminator included.
inline constexpr int MESSAGE_TEXT_BYTES = 300;

// A line of text kept in the body list so that it is drawn with the scene.
// Uses only pos.x, pos.y (px in the frame); mass and radius stay 0.
class Message : public Mass {
  public:
    // Allocates textSize characters (at least 1) holding "initial", cut to fit.
    Message(JexPoint pos, int textSize);
    ~Message() override;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // Copies s (nullptr = empty) into text, at most textSize - 1 characters.
    void SetText(const char* s, uint32_t bkColor, uint32_t textColor);

    int Update() override;                    // nothing, returns 0
    void Draw(JexMemDC& frame) override;      // nothing
    void DrawTextA(JexMemDC& frame) override; // the text at pos (through the view seam)

    char* text = nullptr;   // owned, textSize characters
    int textSize = 0;       // capacity of text, terminator included
    uint32_t bkColor = 0;   // COLORREF 0x00bbggrr, background of the line
    uint32_t textColor = 0; // COLORREF 0x00bbggrr, colour of the characters
};
