// The four kinds of physical body. They share one constructor path and differ only in
// what their row of core/kind_table.h says and in the drawing hooks they call.
#pragma once

#include <cstdint>
#include <memory>

#include "core/kind_table.h"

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

// The one factory of the four kinds: a new body of kind `kind`, or null for a code that
// names no kind. Arguments as for the constructors above.
std::unique_ptr<Mass> MakeBody(int kind, const JexPoint& pos, const JexSize& vel, double mass,
                               int32_t id, double radius);
