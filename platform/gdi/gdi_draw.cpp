// Shapes and lines: Ellipse, Rectangle, MoveToEx/LineTo, SetPixel/GetPixel.
#include <algorithm>
#include <utility>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

// How the DC's pen and brush paint a shape.
Paint PaintOf(PlatDC* d) {
    const PlatPen* pen = PenOf(d);
    const PlatBrush* brush = BrushOf(d);
    Paint paint;
    paint.hasPen = Paints(pen);
    paint.pen = PixelOf(pen->color);
    paint.penWidth = std::max(1, pen->width);
    paint.hasBrush = Paints(brush);
    paint.brush = PixelOf(brush->logBrush.lbColor);
    return paint;
}

// Shapes take their box in either order.
void Normalize(int& left, int& top, int& right, int& bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

} // namespace

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    Normalize(left, top, right, bottom);
    DrawEllipse(s, left, top, right, bottom, PaintOf(d));
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    Normalize(left, top, right, bottom);
    DrawRectangle(s, left, top, right, bottom, PaintOf(d));
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return FALSE;
    if (previous)
        *previous = d->position;
    d->position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    // Dashed styles are drawn solid.
    const PlatPen* pen = PenOf(d);
    if (Paints(pen))
        DrawLine(s, d->position.x, d->position.y, x, y, PixelOf(pen->color),
                 std::max(1, pen->width));
    d->position = POINT{x, y};
    return TRUE;
}

BOOL PolylineFaded(HDC dc, const POINT* points, const BYTE* alphas, int count, COLORREF color) {
    PlatDC* d = DcOf(dc);
    if (!d || !points || !alphas || count < 0)
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    BlendPolyline(s, points, alphas, count, PixelOf(color));
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return CLR_INVALID;
    const Surface s = SurfaceOf(d);
    if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height)
        return CLR_INVALID;
    s.bits[static_cast<int64_t>(y) * s.stride + x] = PixelOf(color);
    return color & 0xFFFFFFu;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return CLR_INVALID;
    QImage* image = TargetOf(d);
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height())
        return CLR_INVALID;
    const auto* row = reinterpret_cast<const uint32_t*>(image->constScanLine(y));
    return ColorrefOf(row[x]);
}
