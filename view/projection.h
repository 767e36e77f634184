// Perspective projection: whole-degree sine/cosine tables, the perspective constants of a
// kind and the mapping of view positions to screen pixels. Mass::Perspective
// (declared in core/mass.h) is defined in projection.cpp: it reads the owner list's
// scale, turn and tilt (scale 1 and no angles for a body outside any list), the pan
// offsets, cv and hCenter, vCenter, zMargin, so the layout must have run first
// (zMargin 0 would make the perspective factor infinite).
#pragma once

#include <cstdint>

#include "core/vectors.h"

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

// A model point (system units) turned, tilted and divided by the scale as the camera of
// `list` does it (null: the start view), before the pan and the perspective factor.
struct CameraPoint {
    double x, y, z; // system units
};
class MassList;
CameraPoint CameraCoordinates(const MassList* list, double X, double Y, double Z);

// The projection of one model point (system units) as Mass::Perspective makes it for a body
// of `kind` with glyph size `size` (px): the view position (system units; times cv gives
// pixels) and the glyph radius before the kind's own reduction (px). m is the perspective
// factor; a point with m <= 0 lies beyond the viewer's horizon and is flipped through the
// centre.
struct ViewPoint {
    double fx, fy, fz; // system units
    double drawSize;   // px
    double m;          // perspective factor
};

// The camera of one frame: the list's scale and angles (null list: the start view), the pan
// offsets, cv and the scene's geometry, read once, for projecting many points.
class Camera {
  public:
    explicit Camera(const MassList* list);
    ViewPoint Project(int kind, double size, double X, double Y, double Z) const;
    // The screen pixel of a model point for many points a frame (the trails): the same
    // projection with the divisions taken as products of reciprocals, so it may land one
    // pixel off Project's now and then. False for a point beyond the viewer's horizon
    // (m <= 0), which has no place on the screen.
    bool ScreenPoint(int kind, double X, double Y, double Z, int32_t& x, int32_t& y) const {
        if (angled || kind < 0 || kind >= 4)
            return ScreenPointAngled(kind, X, Y, Z, x, y);
        const double m = 1.0 + (Z * inverseScale + panZ) * depthGain[kind];
        x = TruncInt32(((X * inverseScale + panX) * m + centreX) * pixels);
        y = TruncInt32(-(((Y * inverseScale + panY) * m - centreY) * pixels));
        return m > 0.0;
    }

  private:
    bool ScreenPointAngled(int kind, double X, double Y, double Z, int32_t& x, int32_t& y) const;

    const MassList* list;
    double scale;
    bool angled;                   // a turn or a tilt to apply
    double panX, panY, panZ;       // the pan offsets over cv, system units
    double centreX, centreY;       // hCenter and vCenter over cv, system units
    double zDepth;                 // zMargin as a number
    PerspectiveConstants kinds[4]; // of KIND_STAR .. KIND_DEBRIS
    double inverseScale;           // 1 / scale
    double pixels;                 // cv
    double depthGain[4];           // k / zMargin of each kind
};

// Camera(list).Project(kind, size, X, Y, Z).
ViewPoint ProjectPoint(const MassList* list, int kind, double size, double X, double Y, double Z);

// Screen mapping of a projected view position (system units) to pixels:
// x = trunc(fx * cv), y = trunc(-(fy * cv)), depth = trunc(fz * cv), truncated toward zero.
// Values beyond the int32 range saturate at its bounds and NaN gives 0 (TruncInt32
// of core/vectors.h), so a body flung far away never makes an undefined conversion.
int32_t ScreenX(double fx);
int32_t ScreenY(double fy);
int32_t ScreenDepth(double fz);
