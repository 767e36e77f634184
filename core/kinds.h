// The four kinds of physical body: they differ in kind code, the rule turning
// mass into a glyph size, the limits of the drawn glyph, and their drawing.
#pragma once

#include <cstdint>

#include "core/mass.h"
#include "core/vectors.h"

// pos in system units (its doubles), vel in distance units per time unit (its
// doubles), mass in system mass units, radius in km. Not yet in a list: the
// caller hands the body to MassList::Add.
class Star : public Mass {
  public:
    Star(JexPoint pos, JexSize vel, double mass, int32_t id, double radius);
    void Draw(JexMemDC& frame) override;
    void DrawTextA(JexMemDC& frame) override;
};

class Planet : public Mass {
  public:
    Planet(JexPoint pos, JexSize vel, double mass, int32_t id, double radius);
    void Draw(JexMemDC& frame) override;
    void DrawTextA(JexMemDC& frame) override;
};

class Satellite : public Mass {
  public:
    Satellite(JexPoint pos, JexSize vel, double mass, int32_t id, double radius);
    void Draw(JexMemDC& frame) override;
    void DrawTextA(JexMemDC& frame) override;
};

class Debris : public Mass {
  public:
    Debris(JexPoint pos, JexSize vel, double mass, int32_t id, double radius);
    void Draw(JexMemDC& frame) override;
    void DrawTextA(JexMemDC& frame) override;
};

// Glyph size (px) a kind gives to a mass m at construction: Star 4; Planet 3 /
// 5.5 / 8 split at 3 and 6; Satellite 2 / 4 / 6 split at 2 and 4; Debris 1 / 3 / 5
// split at 1 and 3 (a mass on the lower bound gets the small size, on the upper
// bound the middle size). Unknown kinds give 0.
double KindSize(int kind, double m);
// Largest and smallest drawn glyph radius of a kind (px); 0 for unknown kinds.
float KindMaxDrawSize(int kind);
float KindMinDrawSize(int kind);
