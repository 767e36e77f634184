// Helpers the GDI files share: handle lookups, selection bookkeeping, stock objects, surfaces.
#pragma once

#include "platform/gdi/gdi_raster.h"
#include "platform/internal.h"

namespace gdi {

// The live DC behind a handle, or null.
inline PlatDC* DcOf(HDC dc) {
    return Lookup<PlatDC>(dc);
}

// A live object that may still be selected (not waiting for its deletion), or null.
template <class T> T* Usable(const void* handle) {
    T* object = Lookup<T>(handle);
    return object && !object->deletePending ? object : nullptr;
}

// Selection bookkeeping: Hold when an object is selected into a DC, Drop when it leaves one.
// Dropping the last selection of an object whose DeleteObject came meanwhile frees it.
void Hold(PlatGdiObject* object);
void Drop(PlatGdiObject* object);

// Frees a GDI object now (unregistering it). Stock objects are never freed.
void FreeObject(PlatGdiObject* object);

// Stock objects, made on first use and kept for the whole run.
PlatGdiObject* Stock(int index);
PlatPen* DefaultPen();         // BLACK_PEN
PlatBrush* DefaultBrush();     // WHITE_BRUSH
PlatFont* DefaultFont();       // SYSTEM_FONT
PlatPalette* DefaultPalette(); // DEFAULT_PALETTE

// A memory DC with its own 1 x 1 bitmap and the default objects.
PlatDC* NewMemoryDC();

// The image a DC draws on (resolved on every call: a window DC whose window is gone has
// none), converted to 32-bit pixels if needed. Null when there is nothing to draw on.
QImage* TargetOf(PlatDC* dc);
// A pixel view of that image; empty (no bits) when there is none.
Surface SurfaceOf(PlatDC* dc);
Surface SurfaceOf(QImage& image);

// A logical coordinate or length in the device pixels of a surface of `scale` (saturated to
// the range of int, which no surface comes near).
inline int ToDevice(int64_t v, int scale) {
    const int64_t d = v * scale;
    return static_cast<int>(d < INT32_MIN ? INT32_MIN : d > INT32_MAX ? INT32_MAX : d);
}

// The scale of bitmaps made compatible with a DC: a window DC's is its window's backing's
// now, a screen DC's the primary screen's, a memory DC's that of the bitmap selected into it,
// or before any, that of the DC it was made from (the screen's when none).
int CompatibleScale(PlatDC* dc);
// The primary screen's scale (1 without a screen).
int ScreenScale();

// A bitmap of width x height logical pixels at `scale` (at 1 when the device pixels would
// exceed kMaxImageBytes), filled black; null for a size that is not positive or too large.
PlatBitmap* BlankBitmap(int width, int height, int scale);

// The pen, brush and font a DC draws with (the defaults when none is set).
PlatPen* PenOf(PlatDC* dc);
PlatBrush* BrushOf(PlatDC* dc);
PlatFont* FontOf(PlatDC* dc);

// Whether a pen or brush paints at all, and its pixel value.
bool Paints(const PlatPen* pen);
bool Paints(const PlatBrush* brush);

// The Qt font for a logical font description (no antialiasing, pixel sized).
QFont FontFor(const LOGFONTA& logFont);

// Whether the GUI application runs: fonts can be measured and text drawn only then (Qt
// aborts the process on font access before it). Everything else works without it.
bool GuiReady();

// Largest picture or bitmap kept in memory, decoded.
constexpr int64_t kMaxImageBytes = 256ll * 1024 * 1024;

} // namespace gdi
