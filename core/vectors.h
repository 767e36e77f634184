// Three-component value types: points and sizes held both as 32-bit integers
// and as doubles.
#pragma once

#include <cstdint>

// Truncation of a double toward zero into int32. Values beyond the int32 range
// saturate at its bounds and NaN gives 0: body coordinates can grow without
// limit, and the integer copies are never read for bodies.
inline int32_t TruncInt32(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Plain integer point; the default constructor leaves it uninitialised.
struct jexsPOINT {
    int32_t x;
    int32_t y;
    int32_t z;
    jexsPOINT() {}
};

// Point with integer and double components. Bodies use the doubles (system
// units); text lines use x, y as their pixel position in the frame.
class JexPoint : public jexsPOINT {
  public:
    double fx; // system units (or px for integer-built points)
    double fy;
    double fz;

    JexPoint() : fx(0.0), fy(0.0), fz(0.0) { x = y = z = 0; }
    JexPoint(int x_, int y_, int z_) : fx(x_), fy(y_), fz(z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    // The bool is accepted for call compatibility and not kept.
    JexPoint(double fx_, double fy_, double fz_, bool) : fx(fx_), fy(fy_), fz(fz_) {
        x = TruncInt32(fx_);
        y = TruncInt32(fy_);
        z = TruncInt32(fz_);
    }
    JexPoint(const JexPoint&) = default;
    JexPoint& operator=(const JexPoint&) = default;
};

// Plain integer size; the default constructor leaves it uninitialised.
struct jexsSIZE {
    int32_t cx;
    int32_t cy;
    int32_t cz;
    jexsSIZE() {}
};

// Size with integer and double components; the body constructors read the
// doubles as a velocity (distance units per time unit).
class JexSize : public jexsSIZE {
  public:
    double fcx;
    double fcy;
    double fcz;

    JexSize() : fcx(0.0), fcy(0.0), fcz(0.0) { cx = cy = cz = 0; }
    JexSize(int cx_, int cy_, int cz_) : fcx(cx_), fcy(cy_), fcz(cz_) {
        cx = cx_;
        cy = cy_;
        cz = cz_;
    }
    // The bool is accepted for call compatibility and ignored.
    JexSize(double fcx_, double fcy_, double fcz_, bool) : fcx(fcx_), fcy(fcy_), fcz(fcz_) {
        cx = TruncInt32(fcx_);
        cy = TruncInt32(fcy_);
        cz = TruncInt32(fcz_);
    }
    JexSize(const JexSize&) = default;
    JexSize& operator=(const JexSize&) = default;
};
