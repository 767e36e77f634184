// Test seams that read the pixels of any DC or bitmap.
#include "platform/gdi/gdi_internal.h"
#include "platform/testing.h"

using namespace gdi;

COLORREF TestGetPixel(HDC dc, int x, int y) {
    return GetPixel(dc, x, y);
}

COLORREF TestGetBitmapPixel(HBITMAP bitmap, int x, int y) {
    // A bitmap whose deletion waits for its DC can still be read.
    const PlatBitmap* b = Lookup<PlatBitmap>(bitmap);
    if (!b || x < 0 || y < 0 || x >= b->image.width() || y >= b->image.height())
        return CLR_INVALID;
    return ColorrefOf(reinterpret_cast<const uint32_t*>(b->image.constScanLine(y))[x]);
}

bool TestGetBitmapSize(HBITMAP bitmap, int* width, int* height) {
    const PlatBitmap* b = Lookup<PlatBitmap>(bitmap);
    if (!b)
        return false;
    if (width)
        *width = b->image.width();
    if (height)
        *height = b->image.height();
    return true;
}
