// Pixel-exact rasterisers for the GDI shapes and block transfers, on 32-bit pixel rows.
#pragma once

#include <cstdint>

#include "platform/api_types.h"

namespace gdi {

// A view of 0xAARRGGBB pixels; stride counts pixels, not bytes. The rasterisers below work in
// these (device) pixels; `scale` tells the callers how many of them make a logical pixel.
struct Surface {
    uint32_t* bits = nullptr;
    int width = 0;  // pixels
    int height = 0; // pixels
    int stride = 0; // pixels per row
    int scale = 1;  // device pixels per logical pixel along each axis
};

// The pixel value a COLORREF (0x00bbggrr) is drawn with.
inline uint32_t PixelOf(uint32_t colorref) {
    return 0xFF000000u | ((colorref & 0xFFu) << 16) | (colorref & 0xFF00u) |
           ((colorref >> 16) & 0xFFu);
}
// The COLORREF of a drawn pixel (alpha dropped).
inline uint32_t ColorrefOf(uint32_t pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// Fills [left, right) x [top, bottom), clipped to the surface.
void FillBox(const Surface& s, int left, int top, int right, int bottom, uint32_t pixel);

// How a shape is outlined and filled.
struct Paint {
    bool hasPen = true;
    uint32_t pen = 0; // pixel value
    int penWidth = 1; // pixels, at least 1
    bool hasBrush = true;
    uint32_t brush = 0; // pixel value
};

// An ellipse inscribed in [left, right) x [top, bottom): an outline penWidth pixels thick
// inside the box around a filled interior. Empty or reversed boxes draw nothing.
void DrawEllipse(const Surface& s, int left, int top, int right, int bottom, const Paint& paint);

// A rectangle [left, right) x [top, bottom): an outline penWidth pixels thick on its border
// around a filled interior; without a pen the brush fills the whole box.
void DrawRectangle(const Surface& s, int left, int top, int right, int bottom, const Paint& paint);

// A line from (x0, y0) towards (x1, y1), `width` pixels thick; the end point itself is not
// drawn. Work is bounded by the surface size whatever the coordinates.
// With a scale: the end points are a DeviceLine's and the width is logical, the line `width`
// times `scale` pixels thick.
void DrawLine(const Surface& s, int x0, int y0, int x1, int y1, uint32_t pixel, int width = 1,
              int scale = 1);

// A line between two logical points, in the device pixels of a surface of `scale`: drawn
// `scale` pixels thick, it covers the logical pixels the line covers at scale 1 (its start
// included, its end left out), whichever way it runs. Saturated to the range of int.
struct DeviceLine {
    int x0, y0, x1, y1;
};
DeviceLine ToDeviceLine(int x0, int y0, int x1, int y1, int scale);

// The same line, one pixel wide, with the colour of `pixel` laid over what is there with
// opacity alpha / 256 (0 .. 256).
void BlendLine(const Surface& s, int x0, int y0, int x1, int y1, uint32_t pixel, int alpha);
// BlendLine along points[0] .. points[count - 1], segment i with opacity alphas[i] / 255. With
// a scale the points are logical, and the line one logical pixel wide, `scale` pixels thick.
void BlendPolyline(const Surface& s, const POINT* points, const uint8_t* alphas, int count,
                   uint32_t pixel, int scale = 1);

// Copies w x h pixels from src (sx, sy) to dst (dx, dy), clipped to both surfaces.
// Overlapping copies within one surface are handled.
void Blit(const Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy);

// Scales the source rectangle (sx, sy, sw, sh) onto the destination rectangle (dx, dy, dw, dh)
// by nearest pixel, clipped to both surfaces. All four extents must be positive.
void Stretch(const Surface& dst, int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy,
             int sw, int sh);

} // namespace gdi
