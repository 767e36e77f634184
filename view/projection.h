// Perspective projection: whole-degree sine/cosine tables, the per-kind perspective
// constants and the mapping of view positions to screen pixels. Mass::Perspective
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

// Perspective constants by body kind (0 star, 1 planet, 2 satellite, 3 debris).
// The depth coefficient k is negative, so farther bodies (larger z) shrink towards the centre.
inline constexpr int PERSPECTIVE_KINDS = 4;
inline constexpr double DEPTH_COEFFICIENT[PERSPECTIVE_KINDS] = {-1.1, -1.7, -1.8,
                                                                -1.9};          // per zMargin
inline constexpr double SIZE_GAIN[PERSPECTIVE_KINDS] = {8.0, 15.0, 10.0, 10.0}; // px

// The constant pair of one kind. A kind outside 0..3 (never made by the kind
// constructors) gets k = 0 and g = 0: no perspective, and no out-of-range read.
struct PerspectiveConstants {
    double depthCoefficient; // k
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
