// Shapes and lines: Ellipse, Rectangle, MoveToEx/LineTo, SetPixel/GetPixel.
#include <algorithm>
#include <utility>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

// How the DC's pen and brush paint a shape on surface s (the pen's width in its pixels).
Paint PaintOf(PlatDC* d, const Surface& s) {
    const PlatPen* pen = PenOf(d);
    const PlatBrush* brush = BrushOf(d);
    Paint paint;
    paint.hasPen = Paints(pen);
    paint.pen = PixelOf(pen->color);
    paint.penWidth = ToDevice(std::max(1, pen->width), s.scale);
    paint.hasBrush = Paints(brush);
    paint.brush = PixelOf(brush->logBrush.lbColor);
    return paint;
}

// Shapes take their box in either order; the box in the surface's pixels.
void Normalize(const Surface& s, int& left, int& top, int& right, int& bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (s.scale == 1)
        return;
    left = ToDevice(left, s.scale);
    top = ToDevice(top, s.scale);
    right = ToDevice(right, s.scale);
    bottom = ToDevice(bottom, s.scale);
}

} // namespace

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    Normalize(s, left, top, right, bottom);
    DrawEllipse(s, left, top, right, bottom, PaintOf(d, s));
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    Normalize(s, left, top, right, bottom);
    DrawRectangle(s, left, top, right, bottom, PaintOf(d, s));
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
    if (Paints(pen)) {
        const DeviceLine line = ToDeviceLine(d->position.x, d->position.y, x, y, s.scale);
        DrawLine(s, line.x0, line.y0, line.x1, line.y1, PixelOf(pen->color),
                 std::max(1, pen->width), s.scale);
    }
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
    BlendPolyline(s, points, alphas, count, PixelOf(color), s.scale);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return CLR_INVALID;
    const Surface s = SurfaceOf(d);
    if (!s.bits || x < 0 || y < 0 || x >= s.width / s.scale || y >= s.height / s.scale)
        return CLR_INVALID;
    // The logical pixel: a block of scale x scale device pixels.
    FillBox(s, x * s.scale, y * s.scale, (x + 1) * s.scale, (y + 1) * s.scale, PixelOf(color));
    return color & 0xFFFFFFu;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return CLR_INVALID;
    QImage* image = TargetOf(d);
    if (!image)
        return CLR_INVALID;
    const QSize size = LogicalSize(*image);
    if (x < 0 || y < 0 || x >= size.width() || y >= size.height())
        return CLR_INVALID;
    // The first device pixel of the logical one.
    const int scale = ScaleOf(*image);
    const auto* row = reinterpret_cast<const uint32_t*>(image->constScanLine(y * scale));
    return ColorrefOf(row[x * scale]);
}
