// Text output: TextOutA, ExtTextOutA and text extents, in the DC's font and colours.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/gdi/gdi_glyphs.h"
#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

// Pixels [x0, x1] x [y0, y1] that may be drawn: the surface, cut by a clip rectangle.
struct Bounds {
    int64_t x0, y0, x1, y1;
};

void FillClipped(const Surface& s, const Bounds& b, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                 uint32_t pixel) {
    x0 = std::max(x0, b.x0);
    y0 = std::max(y0, b.y0);
    x1 = std::min(x1, b.x1);
    y1 = std::min(y1, b.y1);
    for (int64_t y = y0; y <= y1; ++y) {
        if (x0 > x1)
            break;
        uint32_t* row = s.bits + y * s.stride;
        std::fill(row + x0, row + x1 + 1, pixel);
    }
}

// The DC's font at `scale` (the layout and extents are the same at every scale).
GlyphSet& GlyphsOf(PlatDC* d, int scale = 1) {
    PlatFont* font = FontOf(d);
    return GlyphsFor(font->logFont, font->font, scale);
}

// The characters to draw: at most `length`, and never past a NUL, so that a length larger
// than the text cannot read beyond it. Bytes are Latin-1.
size_t Count(const char* text, size_t length) {
    return strnlen(text, length);
}

// Draws the text with its cell's top-left corner at (x, y); in opaque mode the cell is first
// filled with the background colour. `clip`, when given, bounds everything drawn; `dx`,
// when given, holds each character's advance. Positions are logical pixels; the glyphs are
// drawn in the surface's own pixels.
BOOL DrawTextAt(PlatDC* d, int x, int y, const char* text, size_t n, const RECT* clip,
                const INT* dx) {
    const Surface s = SurfaceOf(d);
    if (!s.bits || !GuiReady())
        return FALSE;
    if (n == 0)
        return TRUE;
    const int64_t k = s.scale;
    Bounds b{0, 0, s.width - 1, s.height - 1};
    if (clip) {
        b.x0 = std::max<int64_t>(b.x0, k * std::min(clip->left, clip->right));
        b.y0 = std::max<int64_t>(b.y0, k * std::min(clip->top, clip->bottom));
        b.x1 = std::min<int64_t>(b.x1, k * std::max(clip->left, clip->right) - 1);
        b.y1 = std::min<int64_t>(b.y1, k * std::max(clip->top, clip->bottom) - 1);
    }
    if (b.x0 > b.x1 || b.y0 > b.y1)
        return TRUE;
    GlyphSet& glyphs = GlyphsOf(d, s.scale);
    const uint32_t ink = PixelOf(d->textColor);
    const int64_t top = k * y;                         // device pixels
    auto stamp = [&](const TextRun& run, int64_t at) { // at: logical pixels
        const int64_t left = k * at;
        for (const TextRun::Placed& placed : run.glyphs)
            for (const Glyph::Run& r : placed.glyph->runs) {
                const int64_t row = top + placed.y + r.dy;
                FillClipped(s, b, left + placed.x + r.x0, row, left + placed.x + r.x1, row, ink);
            }
    };
    auto fillCell = [&](int64_t width) { // logical pixels
        if (d->bkMode == OPAQUE && width > 0)
            FillClipped(s, b, k * x, top, k * (x + width) - 1, top + k * glyphs.Height() - 1,
                        PixelOf(d->bkColor));
    };
    if (!dx) {
        // The whole text as Qt lays it out, so kerning and fractional advances hold.
        const TextRun& run = glyphs.Layout(std::string_view(text, n));
        fillCell(run.width);
        stamp(run, x);
        return TRUE;
    }
    // The caller places each character itself.
    int64_t width = 0;
    for (size_t i = 0; i < n; ++i)
        width += dx[i];
    fillCell(width);
    int64_t at = x;
    for (size_t i = 0; i < n; ++i) {
        stamp(glyphs.Layout(std::string_view(text + i, 1)), at);
        at += dx[i];
    }
    return TRUE;
}

} // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    PlatDC* d = DcOf(dc);
    if (!d || length < 0 || (!text && length > 0))
        return FALSE;
    if (length == 0)
        return TargetOf(d) ? TRUE : FALSE;
    return DrawTextAt(d, x, y, text, Count(text, static_cast<size_t>(length)), nullptr, nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx) {
    PlatDC* d = DcOf(dc);
    if (!d || (!text && length > 0))
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    if ((options & ETO_OPAQUE) && rect) {
        RECT r = *rect;
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        FillBox(s, ToDevice(r.left, s.scale), ToDevice(r.top, s.scale), ToDevice(r.right, s.scale),
                ToDevice(r.bottom, s.scale), PixelOf(d->bkColor));
    }
    if (length == 0)
        return TRUE;
    return DrawTextAt(d, x, y, text, Count(text, length), (options & ETO_CLIPPED) ? rect : nullptr,
                      dx);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    PlatDC* d = DcOf(dc);
    if (!d || !size || length < 0 || (!text && length > 0) || !GuiReady())
        return FALSE;
    GlyphSet& glyphs = GlyphsOf(d);
    const size_t n = length > 0 ? Count(text, static_cast<size_t>(length)) : 0;
    const int width = n > 0 ? glyphs.Layout(std::string_view(text, n)).width : 0;
    *size = SIZE{static_cast<LONG>(width), glyphs.Height()};
    return TRUE;
}
