// What each kind of body is: one row per kind code, read by the kinds' constructors, the
// projection, the glyphs, the random fill and the mass maker; and the random proposals that
// the random fill and the mass maker draw their bodies from.
#pragma once

#include "core/mass.h"

inline constexpr int KIND_COUNT = 4; // codes 0 .. 3: KIND_STAR .. KIND_DEBRIS

// Glyph size (px) of a mass m (system units) at construction: small when m <= lowerMass, big
// when m > upperMass, middle otherwise.
struct SizeRule {
    double small, lowerMass, middle, upperMass, big;
};

// How a kind turns its projected size into a glyph and its data-line marker (integer
// arithmetic, truncating toward zero).
struct GlyphShape {
    int radiusDivisor;    // r = trunc(drawSize) / radiusDivisor
    bool raisedToMinimum; // below minDrawSize: drawn at minDrawSize (true) or not drawn
    int halfNum, halfDen; // ellipse half-size h = halfNum * r / halfDen
    int markNum, markDen; // marker radius a = markNum * labelMark / markDen
};

// Columns of BodyKind::referenceMass, chosen by the unit system in force (MassColumn).
inline constexpr int MASS_COLUMNS = 4; // star cluster, planetary, lunar, any other (kg)

struct BodyKind {
    int code;         // KIND_*
    const char* name; // "star", "planet", "satellite", "debris"
    SizeRule size;
    float maxDrawSize, minDrawSize; // px, largest and smallest glyph radius drawn
    double depthCoefficient;        // k of the perspective factor, per zMargin; negative, so
                                    // farther bodies shrink towards the centre
    double sizeGain;                // g, px: glyph radius added at perspective factor 1
    GlyphShape glyph;
    // The kind's base mass (3.978e30, 5.976e24, 7.349e22 and 4.189e15 kg) in the mass unit
    // of each column; a random mass is a random factor times this.
    double referenceMass[MASS_COLUMNS];
    double fillRadius;     // km, collision radius of a body of the random fill
    double proposedRadius; // km, collision radius the mass maker proposes
};

inline constexpr BodyKind BODY_KINDS[KIND_COUNT] = {
    {.code = KIND_STAR,
     .name = "star",
     .size = {4.0, 0.0, 4.0, 0.0, 4.0}, // 4 whatever the mass
     .maxDrawSize = 500.0f,
     .minDrawSize = 2.0f,
     .depthCoefficient = -1.1,
     .sizeGain = 8.0,
     .glyph = {1, true, 1, 1, 3, 4},
     .referenceMass = {1.0, 665700.0, 54130000.0, 3.978e30},
     .fillRadius = 750000.0,
     .proposedRadius = 800000.0},
    {.code = KIND_PLANET,
     .name = "planet",
     .size = {3.0, 3.0, 5.5, 6.0, 8.0},
     .maxDrawSize = 350.0f,
     .minDrawSize = 1.0f,
     .depthCoefficient = -1.7,
     .sizeGain = 15.0,
     .glyph = {2, false, 2, 3, 2, 3},
     .referenceMass = {1.502e-06, 1.0, 81.32, 5.976e24},
     .fillRadius = 6500.0,
     .proposedRadius = 6500.0},
    {.code = KIND_SATELLITE,
     .name = "satellite",
     .size = {2.0, 2.0, 4.0, 4.0, 6.0},
     .maxDrawSize = 250.0f,
     .minDrawSize = 1.0f,
     .depthCoefficient = -1.8,
     .sizeGain = 10.0,
     .glyph = {3, false, 1, 2, 1, 2},
     .referenceMass = {1.847e-08, 0.0123, 1.0, 7.349e22},
     .fillRadius = 1900.0,
     .proposedRadius = 2000.0},
    {.code = KIND_DEBRIS,
     .name = "debris",
     .size = {1.0, 1.0, 3.0, 3.0, 5.0},
     .maxDrawSize = 100.0f,
     .minDrawSize = 1.0f,
     .depthCoefficient = -1.9,
     .sizeGain = 10.0,
     .glyph = {4, false, 1, 3, 1, 3},
     .referenceMass = {1.053e-15, 7.009e-10, 5.7e-08, 4.189e15},
     .fillRadius = 7.5,
     .proposedRadius = 1.0},
};

// The row of a kind code, or null for any code outside 0 .. 3: the one test of whether a
// code names a kind of body.
inline const BodyKind* FindKind(int code) {
    return code >= 0 && code < KIND_COUNT ? &BODY_KINDS[code] : nullptr;
}

// Glyph size (px) a kind gives to a mass m (system units); 0 for an unknown kind.
double KindSize(int kind, double m);

// Column of the reference masses for a unit system code: 1 star cluster, 2 planetary,
// 3 lunar, any other value the last column (kilograms).
int MassColumn(int sysUnits);

// Reference mass of a kind in the mass unit of sysUnits; 0 for an unknown kind.
double ReferenceMass(int kind, int sysUnits);

// ---- Random proposals ---------------------------------------------------------------------------
// Drawn from std::rand, each with a fresh divisor k = rand() % 1000 + 1 (1 .. 1000); where a
// value has a numerator, it is drawn before its divisor.

// Mass factor 10 / k + 0.899: 0.909 .. 10.899.
double RandomMassFactor();
// Coordinate (rand() % 5 - 2) / k * 1000: 0, +-1000/k or +-2000/k.
double RandomCoordinate();
// Velocity component (rand() % 3 - 1) * 1.25 / k: 0 or +-1.25/k.
double RandomVelocity();
// A random mass of a kind in the mass unit of sysUnits: RandomMassFactor() times its
// reference mass (0 for an unknown kind, the factor still drawn).
double RandomMass(int kind, int sysUnits);
