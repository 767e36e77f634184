// Block transfers: BitBlt and StretchBlt between any two DCs, clipped to both bitmaps.
#include <algorithm>
#include <climits>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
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
        Blit(to, x, y, width, height, from, sx, sy);
        return TRUE;
    }
    case BLACKNESS:
    case WHITENESS:
        FillBox(to, x, y, ClampToInt(static_cast<int64_t>(x) + width),
                ClampToInt(static_cast<int64_t>(y) + height),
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
    if (width == sw && height == sh)
        Blit(to, x, y, width, height, from, sx, sy);
    else
        Stretch(to, x, y, width, height, from, sx, sy, sw, sh);
    return TRUE;
}
