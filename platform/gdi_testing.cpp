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
    if (!b)
        return CLR_INVALID;
    const QSize size = LogicalSize(b->image);
    if (x < 0 || y < 0 || x >= size.width() || y >= size.height())
        return CLR_INVALID;
    const int scale = ScaleOf(b->image); // the first device pixel of the logical one
    return ColorrefOf(
        reinterpret_cast<const uint32_t*>(b->image.constScanLine(y * scale))[x * scale]);
}

bool TestGetBitmapSize(HBITMAP bitmap, int* width, int* height) {
    const PlatBitmap* b = Lookup<PlatBitmap>(bitmap);
    if (!b)
        return false;
    const QSize size = LogicalSize(b->image);
    if (width)
        *width = size.width();
    if (height)
        *height = size.height();
    return true;
}

HBITMAP TestCreateScaledBitmap(int width, int height, int scale) {
    return BlankBitmap(width, height, scale);
}
