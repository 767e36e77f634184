// Pixel-exact rasterisers for the GDI shapes and block transfers, on 32-bit pixel rows.
#include "platform/gdi/gdi_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gdi {
namespace {

// Fills x in [x0, x1] of row y, clipped.
inline void Span(const Surface& s, int y, int64_t x0, int64_t x1, uint32_t pixel) {
    if (y < 0 || y >= s.height)
        return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, s.width - 1);
    if (x0 > x1)
        return;
    uint32_t* row = s.bits + static_cast<int64_t>(y) * s.stride;
    std::fill(row + x0, row + x1 + 1, pixel);
}

inline void Plot(const Surface& s, int64_t x, int64_t y, uint32_t pixel) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return;
    s.bits[y * s.stride + x] = pixel;
}

// Radii are taken this much inside the box so that small ellipses look round rather than
// square; the extreme pixels of each axis still touch the box edges.
constexpr double kInset = 0.1; // pixels

// First column (relative to the box) of row j of an ellipse w wide and h high; the last is
// w - 1 - first by symmetry. Returns w when the row is empty.
int64_t RowStart(int64_t w, int64_t h, int64_t j) {
    const double rx = w / 2.0 - kInset;
    const double ry = h / 2.0 - kInset;
    const double dy = (j + 0.5 - h / 2.0) / ry;
    const double q = 1.0 - dy * dy;
    if (q < 0.0)
        return w;
    const double half = rx * std::sqrt(q);
    const double first = std::ceil(w / 2.0 - 0.5 - half);
    return static_cast<int64_t>(std::clamp(first, 0.0, static_cast<double>(w)));
}

} // namespace

void FillBox(const Surface& s, int left, int top, int right, int bottom, uint32_t pixel) {
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, s.height);
    for (int y = y0; y < y1; ++y)
        Span(s, y, left, static_cast<int64_t>(right) - 1, pixel);
}

void DrawEllipse(const Surface& s, int left, int top, int right, int bottom, const Paint& paint) {
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    if (w <= 0 || h <= 0 || (!paint.hasPen && !paint.hasBrush))
        return;
    // Only the rows that fall on the surface are rasterised.
    const int64_t jFirst = std::max<int64_t>(0, -static_cast<int64_t>(top));
    const int64_t jLast = std::min<int64_t>(h - 1, s.height - 1 - static_cast<int64_t>(top));
    if (jFirst > jLast)
        return;
    auto start = [&](int64_t j) -> int64_t {
        if (j < 0 || j >= h)
            return w; // outside the box: an empty row
        return RowStart(w, h, std::min(j, h - 1 - j));
    };
    const int64_t pw = std::max(1, paint.penWidth);
    // A wide outline is the ring between the box's ellipse and the one inset by the width.
    const int64_t iw = w - 2 * pw, ih = h - 2 * pw;
    auto innerStart = [&](int64_t j) -> int64_t {
        const int64_t k = j - pw;
        if (iw <= 0 || ih <= 0 || k < 0 || k >= ih)
            return w;
        return pw + RowStart(iw, ih, std::min(k, ih - 1 - k));
    };
    int64_t above = start(jFirst - 1);
    int64_t here = start(jFirst);
    for (int64_t j = jFirst; j <= jLast; ++j) {
        const int64_t below = start(j + 1);
        const int y = static_cast<int>(top + j);
        if (here < w) {
            const int64_t lo = here, hi = w - 1 - here;
            if (!paint.hasPen) {
                Span(s, y, left + lo, left + hi, paint.brush);
            } else {
                int64_t inLo, inHi;
                if (pw == 1) {
                    // Interior: inside the rows above and below and not at the row's own ends.
                    inLo = std::max({lo + 1, above, below});
                    inHi = std::min({hi - 1, w - 1 - above, w - 1 - below});
                } else {
                    inLo = innerStart(j);
                    inHi = w - 1 - inLo;
                }
                if (inLo > inHi) {
                    Span(s, y, left + lo, left + hi, paint.pen);
                } else {
                    Span(s, y, left + lo, left + inLo - 1, paint.pen);
                    Span(s, y, left + inHi + 1, left + hi, paint.pen);
                    if (paint.hasBrush)
                        Span(s, y, left + inLo, left + inHi, paint.brush);
                }
            }
        }
        above = here;
        here = below;
    }
}

void DrawRectangle(const Surface& s, int left, int top, int right, int bottom, const Paint& paint) {
    if (right <= left || bottom <= top)
        return;
    if (!paint.hasPen) {
        if (paint.hasBrush)
            FillBox(s, left, top, right, bottom, paint.brush);
        return;
    }
    // The border, clamped so that a thick pen on a small box fills it.
    const int64_t pw = std::max(1, paint.penWidth);
    const int64_t l = left, t = top, r = right, b = bottom;
    const int64_t innerT = std::min(t + pw, b), innerB = std::max(b - pw, innerT);
    const int64_t innerL = std::min(l + pw, r), innerR = std::max(r - pw, innerL);
    auto box = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel) {
        if (x1 > x0 && y1 > y0)
            FillBox(s, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                    static_cast<int>(y1), pixel);
    };
    box(l, t, r, innerT, paint.pen);
    box(l, innerB, r, b, paint.pen);
    box(l, innerT, innerL, innerB, paint.pen);
    box(innerR, innerT, r, innerB, paint.pen);
    if (paint.hasBrush)
        box(innerL, innerT, innerR, innerB, paint.brush);
}

namespace {

// Walks the line from (x0, y0) towards (x1, y1) along its major axis, end point excluded,
// calling step(major, minor, xMajor) for the steps whose major coordinate lies on the surface
// (bounded work whatever the coordinates). The minor coordinate is the nearest pixel to the
// exact line, ties rounded away from the start.
template <class Step> void WalkLine(const Surface& s, int x0, int y0, int x1, int y1, Step step) {
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0)
        return;
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady;
    const int64_t minor = xMajor ? ady : adx;
    const int64_t majorStart = xMajor ? x0 : y0;
    const int64_t minorStart = xMajor ? y0 : x0;
    const int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t limit = xMajor ? s.width : s.height;
    int64_t kFirst, kLast;
    if (majorSign > 0) {
        kFirst = std::max<int64_t>(0, -majorStart);
        kLast = std::min<int64_t>(major - 1, limit - 1 - majorStart);
    } else {
        kFirst = std::max<int64_t>(0, majorStart - (limit - 1));
        kLast = std::min<int64_t>(major - 1, majorStart);
    }
    if (kFirst > kLast)
        return;
    // The minor offset at step k is (2 k minor + major) / (2 major), rounded down: divided
    // once for the first step, then carried from step to step (minor <= major, so each step
    // adds at most one).
    const int64_t twiceMajor = 2 * major, twiceMinor = 2 * minor;
    int64_t q = 0, r = major; // step 0
    if (kFirst > 0) {
        const __int128 first = static_cast<__int128>(2 * kFirst) * minor + major;
        q = static_cast<int64_t>(first / twiceMajor);
        r = static_cast<int64_t>(first % twiceMajor);
    }
    for (int64_t k = kFirst; k <= kLast; ++k) {
        step(majorStart + majorSign * k, minorStart + minorSign * q, xMajor);
        r += twiceMinor;
        if (r >= twiceMajor) {
            r -= twiceMajor;
            ++q;
        }
    }
}

} // namespace

void DrawLine(const Surface& s, int x0, int y0, int x1, int y1, uint32_t pixel, int width,
              int scale) {
    // A thick line is a run of spans across the major axis; a pen wider than the surface
    // already covers it, so the width is bounded by the surface size. At a scale the spans
    // cover the device pixels of the logical pixels the line's spans cover at scale 1.
    const int64_t bound = 2 * (static_cast<int64_t>(s.width) + s.height) + 1;
    const int64_t logical = std::clamp<int64_t>(width, 1, bound);
    const int64_t thick = std::min(logical * scale, bound);
    const int64_t before = std::min((logical - 1) / 2 * scale, bound);
    const int64_t after = thick - 1 - before;
    WalkLine(s, x0, y0, x1, y1, [&](int64_t m, int64_t n, bool xMajor) {
        if (thick == 1) {
            if (xMajor)
                Plot(s, m, n, pixel);
            else
                Plot(s, n, m, pixel);
        } else if (xMajor) {
            const int64_t y0c = std::max<int64_t>(n - before, 0),
                          y1c = std::min<int64_t>(n + after, s.height - 1);
            for (int64_t y = y0c; y <= y1c; ++y)
                Plot(s, m, y, pixel);
        } else {
            Span(s, static_cast<int>(m), n - before, n + after, pixel);
        }
    });
}

namespace {

// Lays the colour of `pixel` over surface pixel p with opacity a / 256 (keep = 256 - a): red
// and blue in one word, green in another.
inline void Blend(uint32_t& p, uint32_t pixel, uint32_t a, uint32_t keep) {
    const uint32_t prb =
        (((pixel & 0x00FF00FFu) * a + (p & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
    const uint32_t pg = (((pixel & 0x0000FF00u) * a + (p & 0x0000FF00u) * keep) >> 8) & 0x0000FF00u;
    p = 0xFF000000u | prb | pg;
}

// One logical pixel wide on a surface of `scale` (end points from ToDeviceLine).
inline void BlendSegment(const Surface& s, int x0, int y0, int x1, int y1, uint32_t pixel,
                         int alpha, int scale) {
    if (alpha <= 0)
        return;
    if (alpha > 256)
        alpha = 256;
    // Both ends beyond the same edge: nothing of the line is on the surface.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= s.width && x1 >= s.width) ||
        (y0 >= s.height && y1 >= s.height))
        return;
    const uint32_t a = static_cast<uint32_t>(alpha), keep = 256u - a;
    if (scale > 1) {
        // A run of `scale` pixels across the major axis at each step: the device pixels of
        // the logical pixel the step is in, as DrawLine draws a line at a scale.
        WalkLine(s, x0, y0, x1, y1, [&](int64_t m, int64_t n, bool xMajor) {
            for (int64_t k = n; k < n + scale; ++k) {
                const int64_t x = xMajor ? m : k, y = xMajor ? k : m;
                if (x >= 0 && y >= 0 && x < s.width && y < s.height)
                    Blend(s.bits[y * s.stride + x], pixel, a, keep);
            }
        });
        return;
    }
    // A step to a neighbouring pixel, the trails' usual segment: only its start is drawn.
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
        if ((dx || dy) && x0 >= 0 && y0 >= 0 && x0 < s.width && y0 < s.height)
            Blend(s.bits[static_cast<int64_t>(y0) * s.stride + x0], pixel, a, keep);
        return;
    }
    WalkLine(s, x0, y0, x1, y1, [&](int64_t m, int64_t n, bool xMajor) {
        const int64_t x = xMajor ? m : n, y = xMajor ? n : m;
        if (x >= 0 && y >= 0 && x < s.width && y < s.height)
            Blend(s.bits[y * s.stride + x], pixel, a, keep);
    });
}

} // namespace

DeviceLine ToDeviceLine(int x0, int y0, int x1, int y1, int scale) {
    const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
    // Device pixel k * scale is the first of logical pixel k: a line running towards smaller
    // coordinates along its major axis starts at the last device pixel of its first one.
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t shiftX = xMajor && dx < 0 ? scale - 1 : 0;
    const int64_t shiftY = !xMajor && dy < 0 ? scale - 1 : 0;
    auto device = [scale](int v, int64_t shift) {
        return static_cast<int>(
            std::clamp<int64_t>(static_cast<int64_t>(v) * scale + shift, INT32_MIN, INT32_MAX));
    };
    return DeviceLine{device(x0, shiftX), device(y0, shiftY), device(x1, shiftX),
                      device(y1, shiftY)};
}

void BlendLine(const Surface& s, int x0, int y0, int x1, int y1, uint32_t pixel, int alpha) {
    BlendSegment(s, x0, y0, x1, y1, pixel, std::clamp(alpha, 0, 256), 1);
}

void BlendPolyline(const Surface& s, const POINT* points, const uint8_t* alphas, int count,
                   uint32_t pixel, int scale) {
    if (scale <= 1) {
        for (int i = 0; i + 1 < count; ++i) // opacity 0 .. 255 scaled to 0 .. 256
            BlendSegment(s, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pixel,
                         alphas[i] + (alphas[i] >> 7), 1);
        return;
    }
    for (int i = 0; i + 1 < count; ++i) {
        const DeviceLine d =
            ToDeviceLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, scale);
        BlendSegment(s, d.x0, d.y0, d.x1, d.y1, pixel, alphas[i] + (alphas[i] >> 7), scale);
    }
}

void Blit(const Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy) {
    int64_t x = dx, y = dy, u = sx, v = sy, cw = w, ch = h;
    if (cw <= 0 || ch <= 0)
        return;
    // Clip to the source, then to the destination, shifting the other side along.
    auto clip = [](int64_t& a, int64_t& b, int64_t& len, int64_t size) {
        if (a < 0) {
            b -= a;
            len += a;
            a = 0;
        }
        if (a + len > size)
            len = size - a;
    };
    clip(u, x, cw, src.width);
    clip(v, y, ch, src.height);
    clip(x, u, cw, dst.width);
    clip(y, v, ch, dst.height);
    if (cw <= 0 || ch <= 0)
        return;
    const size_t bytes = static_cast<size_t>(cw) * sizeof(uint32_t);
    const bool sameRows = dst.bits == src.bits && y > v;
    for (int64_t i = 0; i < ch; ++i) {
        const int64_t r = sameRows ? ch - 1 - i : i; // bottom-up when copying down in place
        std::memmove(dst.bits + (y + r) * dst.stride + x, src.bits + (v + r) * src.stride + u,
                     bytes);
    }
}

void Stretch(const Surface& dst, int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy,
             int sw, int sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // Destination columns and rows that fall on the destination surface.
    int64_t iFirst = std::max<int64_t>(0, -static_cast<int64_t>(dx));
    int64_t iLast = std::min<int64_t>(dw - 1, dst.width - 1 - static_cast<int64_t>(dx));
    const int64_t jFirst = std::max<int64_t>(0, -static_cast<int64_t>(dy));
    const int64_t jLast = std::min<int64_t>(dh - 1, dst.height - 1 - static_cast<int64_t>(dy));
    if (iFirst > iLast || jFirst > jLast)
        return;
    // Source column of each visible destination column; the buffer is kept between calls so
    // that a frame's transfers allocate nothing. The columns rise with the destination's, so
    // those with a source pixel are one run: the others are left as they are.
    thread_local std::vector<int32_t> columns;
    columns.clear();
    int64_t iStart = iLast + 1; // the first column with a source pixel
    for (int64_t i = iFirst; i <= iLast; ++i) {
        const int64_t c = sx + static_cast<int64_t>(static_cast<__int128>(2 * i + 1) * sw /
                                                    (2 * static_cast<int64_t>(dw)));
        if (c < 0)
            continue;
        if (c >= src.width)
            break;
        if (columns.empty())
            iStart = i;
        columns.push_back(static_cast<int32_t>(c));
    }
    if (columns.empty())
        return;
    iFirst = iStart;
    iLast = iStart + static_cast<int64_t>(columns.size()) - 1;
    // A row whose source row is the one before's is a copy of the row drawn before (a picture
    // enlarged to twice its size repeats every row), unless the rows are the source's own.
    const bool copyRows = dst.bits != src.bits;
    // Enlarged by a whole factor across (a picture at twice its size): each source pixel fills
    // `repeat` destination pixels in turn, without the column table.
    const int64_t repeat = dw % sw == 0 ? dw / sw : 1;
    const uint32_t* previous = nullptr; // the last row drawn, at column dx + iFirst
    int64_t previousSource = -1;
    const size_t rowBytes = static_cast<size_t>(iLast - iFirst + 1) * sizeof(uint32_t);
    for (int64_t j = jFirst; j <= jLast; ++j) {
        const int64_t r = sy + static_cast<int64_t>(static_cast<__int128>(2 * j + 1) * sh /
                                                    (2 * static_cast<int64_t>(dh)));
        if (r < 0 || r >= src.height)
            continue;
        uint32_t* to = dst.bits + (dy + j) * dst.stride;
        if (copyRows && previous && r == previousSource) {
            std::memcpy(to + dx + iFirst, previous, rowBytes);
            continue;
        }
        const uint32_t* from = src.bits + r * src.stride;
        if (repeat == 2) {
            // Destination column i takes source column sx + i / 2.
            int64_t i = iFirst;
            if (i & 1) {
                to[dx + i] = from[sx + (i >> 1)];
                ++i;
            }
            for (; i + 1 <= iLast; i += 2) {
                const uint32_t v = from[sx + (i >> 1)];
                to[dx + i] = v;
                to[dx + i + 1] = v;
            }
            if (i == iLast)
                to[dx + i] = from[sx + (i >> 1)];
        } else {
            for (int64_t i = iFirst; i <= iLast; ++i)
                to[dx + i] = from[columns[i - iFirst]];
        }
        previous = to + dx + iFirst;
        previousSource = r;
    }
}

} // namespace gdi
