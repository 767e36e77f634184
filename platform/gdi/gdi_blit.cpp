// Block transfers: BitBlt and StretchBlt between any two DCs, clipped to both bitmaps.
#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

// Copies the logical rectangle (sx, sy, sw, sh) of `from` onto the logical rectangle (x, y,
// w, h) of `to`, each in its own device pixels: pixel for pixel where both hold the same
// number of them, else each destination pixel takes the nearest source pixel (a picture of
// logical pixels on a surface of two device pixels per logical pixel: each is a 2 x 2 block).
void Transfer(const Surface& to, int x, int y, int w, int h, const Surface& from, int sx, int sy,
              int sw, int sh) {
    const int dx = ToDevice(x, to.scale), dy = ToDevice(y, to.scale);
    const int dw = ToDevice(w, to.scale), dh = ToDevice(h, to.scale);
    const int fx = ToDevice(sx, from.scale), fy = ToDevice(sy, from.scale);
    const int fw = ToDevice(sw, from.scale), fh = ToDevice(sh, from.scale);
    if (dw == fw && dh == fh)
        Blit(to, dx, dy, dw, dh, from, fx, fy);
    else
        Stretch(to, dx, dy, dw, dh, from, fx, fy, fw, fh);
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    PlatDC* d = DcOf(dest);
    if (!d || width < 0 || height < 0)
        return FALSE;
    const Surface to = SurfaceOf(d);
    if (!to.bits)
        return FALSE;
    switch (rop) {
    case SRCCOPY: {
        PlatDC* s = DcOf(source);
        if (!s)
            return FALSE;
        const Surface from = SurfaceOf(s);
        if (!from.bits)
            return FALSE;
        Transfer(to, x, y, width, height, from, sx, sy, width, height);
        return TRUE;
    }
    case BLACKNESS:
    case WHITENESS:
        FillBox(to, ToDevice(x, to.scale), ToDevice(y, to.scale),
                ToDevice(static_cast<int64_t>(x) + width, to.scale),
                ToDevice(static_cast<int64_t>(y) + height, to.scale),
                rop == BLACKNESS ? 0xFF000000u : 0xFFFFFFFFu);
        return TRUE;
    default:
        return FALSE; // other raster operations are not offered
    }
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop) {
    PlatDC* d = DcOf(dest);
    PlatDC* s = DcOf(source);
    // Mirroring through negative extents is not offered.
    if (!d || !s || rop != SRCCOPY || width < 0 || height < 0 || sw < 0 || sh < 0)
        return FALSE;
    const Surface to = SurfaceOf(d);
    const Surface from = SurfaceOf(s);
    if (!to.bits || !from.bits)
        return FALSE;
    Transfer(to, x, y, width, height, from, sx, sy, sw, sh);
    return TRUE;
}
