// Building a new system: the body that the mass maker describes, and the layout of
// the two text lines a new system starts with.
#pragma once

#include <cstdint>

class Mass;
class JexPoint;
class JexSize;

// A new body of the kind `kind` (0 star, 1 planet, 2 satellite, 3 debris), or null
// for any other kind. pos in system units, vel in distance units per time unit,
// mass in system mass units, radius in km.
Mass* MakeBody(int kind, const JexPoint& pos, const JexSize& vel, double mass, int32_t id,
               double radius);
