// Perspective projection: whole-degree sine/cosine tables, the perspective constants of a
// kind and the mapping of view positions to screen pixels. Mass::Perspective
// (declared in core/mass.h) is defined in projection.cpp: it reads the owner list's
// scale, turn and tilt (scale 1 and no angles for a body outside any list), the pan
// offsets, cv and hCenter, vCenter, zMargin, so the layout must have run first
// (zMargin 0 would make the perspective factor infinite).
#pragma once

#include <cstdint>

// Whole-degree tables, filled once by InitSinCosTables and read-only afterwards.
extern double sinTable[360]; // entry i = sin(i degrees)
extern double cosTable[360]; // entry i = cos(i degrees)

// Fills sinTable and cosTable for 0..359 degrees; called once before the first frame.
void InitSinCosTables();

// Sine and cosine of a whole angle in degrees, from the tables; any int is reduced
// into 0..359 first (-1 gives 359, 360 and -360 give 0).
double sind(int angle);
double cosd(int angle);

// Reduces any int angle (degrees) into the table range 0..359.
int ReduceDegrees(int angle);

// The perspective constants of one kind, from its row of core/kind_table.h. A code that
// names no kind (never made by the kind constructors) gets k = 0 and g = 0: no perspective.
struct PerspectiveConstants {
    double depthCoefficient; // k, per zMargin
    double sizeGain;         // g, px
};
PerspectiveConstants PerspectiveConstantsOf(int kind);

// Screen mapping of a projected view position (system units) to pixels:
// x = trunc(fx * cv), y = trunc(-(fy * cv)), depth = trunc(fz * cv), truncated toward zero.
// Values beyond the int32 range saturate at its bounds and NaN gives 0 (TruncInt32
// of core/vectors.h), so a body flung far away never makes an undefined conversion.
int32_t ScreenX(double fx);
int32_t ScreenY(double fy);
int32_t ScreenDepth(double fz);
