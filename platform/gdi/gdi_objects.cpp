// GDI objects: pens, brushes, fonts, bitmaps, stock objects, selection and deletion.
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/api_text.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {

void Hold(PlatGdiObject* object) {
    if (object)
        ++object->selectedCount;
}

void Drop(PlatGdiObject* object) {
    if (!object)
        return;
    if (object->selectedCount > 0)
        --object->selectedCount;
    if (object->selectedCount == 0 && object->deletePending)
        FreeObject(object);
}

void FreeObject(PlatGdiObject* object) {
    if (!object || object->stock)
        return;
    if (auto* bitmap = dynamic_cast<PlatBitmap*>(object))
        EndPaintersOn(&bitmap->image);
    DeleteHandle(object);
}

namespace {

bool Monospaced(const LOGFONTA& lf) {
    return (lf.lfPitchAndFamily & 0x3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
}

LOGFONTA MakeLogFont(LONG height, LONG weight, BYTE pitchAndFamily, const char* face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

PlatPen* MakePen(int style, int width, COLORREF color) {
    auto* pen = NewHandle<PlatPen>();
    pen->style = style;
    pen->width = width;
    pen->color = color & 0xFFFFFFu;
    pen->pen = style == PS_NULL ? QPen(Qt::NoPen) : QPen(ToQColor(color), std::max(width, 1));
    pen->pen.setCosmetic(width <= 1);
    return pen;
}

PlatBrush* MakeBrush(const LOGBRUSH& lb) {
    auto* brush = NewHandle<PlatBrush>();
    brush->logBrush = lb;
    brush->logBrush.lbColor &= 0xFFFFFFu;
    brush->brush = lb.lbStyle == BS_NULL ? QBrush(Qt::NoBrush) : QBrush(ToQColor(lb.lbColor));
    return brush;
}

PlatFont* MakeFont(const LOGFONTA& lf) {
    auto* font = NewHandle<PlatFont>();
    font->logFont = lf;
    // The face name NUL-padded, so that equal descriptions are equal bytes.
    const size_t faceLength = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
    std::memset(font->logFont.lfFaceName + faceLength, 0, LF_FACESIZE - faceLength);
    font->font = FontFor(font->logFont);
    return font;
}

PlatGdiObject* MakeStock(int index) {
    PlatGdiObject* made = nullptr;
    auto brush = [](UINT style, COLORREF c) { return MakeBrush(LOGBRUSH{style, c, 0}); };
    switch (index) {
    case WHITE_BRUSH:
        made = brush(BS_SOLID, 0xFFFFFF);
        break;
    case LTGRAY_BRUSH:
        made = brush(BS_SOLID, 0xC0C0C0);
        break;
    case GRAY_BRUSH:
        made = brush(BS_SOLID, 0x808080);
        break;
    case DKGRAY_BRUSH:
        made = brush(BS_SOLID, 0x404040);
        break;
    case BLACK_BRUSH:
        made = brush(BS_SOLID, 0x000000);
        break;
    case NULL_BRUSH:
        made = brush(BS_NULL, 0);
        break;
    case WHITE_PEN:
        made = MakePen(PS_SOLID, 0, 0xFFFFFF);
        break;
    case BLACK_PEN:
        made = MakePen(PS_SOLID, 0, 0x000000);
        break;
    case NULL_PEN:
        made = MakePen(PS_NULL, 0, 0);
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
        made = MakeFont(MakeLogFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "DejaVu Sans Mono"));
        break;
    case ANSI_VAR_FONT:
        made = MakeFont(MakeLogFont(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "Liberation Sans"));
        break;
    case SYSTEM_FONT:
        made = MakeFont(MakeLogFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "Liberation Sans"));
        break;
    case DEFAULT_GUI_FONT:
        made = MakeFont(MakeLogFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "Liberation Sans"));
        break;
    case DEFAULT_PALETTE: {
        // The sixteen basic colours.
        static const COLORREF basic[16] = {
            0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
            0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        auto* palette = NewHandle<PlatPalette>();
        for (COLORREF c : basic)
            palette->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
        made = palette;
        break;
    }
    default:
        return nullptr;
    }
    made->stock = true;
    return made;
}

} // namespace

PlatGdiObject* Stock(int index) {
    static std::array<PlatGdiObject*, 18> table{};
    if (index < 0 || index >= static_cast<int>(table.size()))
        return nullptr;
    // Remade if the registry lost it (a test reset).
    if (!table[index] || LookupHandle(table[index]) != table[index])
        table[index] = MakeStock(index);
    return table[index];
}

PlatPen* DefaultPen() {
    return static_cast<PlatPen*>(Stock(BLACK_PEN));
}
PlatBrush* DefaultBrush() {
    return static_cast<PlatBrush*>(Stock(WHITE_BRUSH));
}
PlatFont* DefaultFont() {
    return static_cast<PlatFont*>(Stock(SYSTEM_FONT));
}
PlatPalette* DefaultPalette() {
    return static_cast<PlatPalette*>(Stock(DEFAULT_PALETTE));
}

PlatBitmap* BlankBitmap(int width, int height, int scale) {
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height * 4 > kMaxImageBytes)
        return nullptr;
    scale = std::clamp(scale, 1, kMaxDeviceScale);
    // Too many device pixels: the bitmap keeps the logical pixels only, drawn coarser.
    if (static_cast<int64_t>(width) * height * 4 * scale * scale > kMaxImageBytes)
        scale = 1;
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    if (image.isNull() && scale > 1) {
        scale = 1;
        image = QImage(width, height, QImage::Format_RGB32);
    }
    if (image.isNull())
        return nullptr;
    image.setDevicePixelRatio(scale);
    image.fill(0xFF000000u);
    auto* bitmap = NewHandle<PlatBitmap>();
    bitmap->image = std::move(image);
    return bitmap;
}

bool GuiReady() {
    return QGuiApplication::instance() != nullptr;
}

QFont FontFor(const LOGFONTA& lf) {
    const bool mono = Monospaced(lf);
    const size_t faceLength = strnlen(lf.lfFaceName, LF_FACESIZE);
    QFont font;
    font.setFamily(faceLength ? FromApiText(lf.lfFaceName, static_cast<qsizetype>(faceLength))
                              : QString::fromLatin1(mono ? "DejaVu Sans Mono" : "Liberation Sans"));
    font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif, QFont::NoAntialias);
    // Whole-pixel advances and glyphs fitted to them, as a screen font has: with the glyphs
    // fitted to whole pixels but advances left fractional, small text is spaced unevenly.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setWeight(lf.lfWeight <= 0
                       ? QFont::Normal
                       : static_cast<QFont::Weight>(std::min<LONG>(lf.lfWeight, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Negative: the character (em) height; positive: the cell height, ascent plus descent.
    constexpr int kMaxPixels = 1000;
    const int64_t h = lf.lfHeight;
    int pixels = 13;
    if (h < 0)
        pixels = static_cast<int>(std::min<int64_t>(-h, kMaxPixels));
    if (h > 0 && !GuiReady())
        pixels = std::max(1, static_cast<int>(std::min<int64_t>(h, kMaxPixels) * 7 / 8));
    if (h > 0 && GuiReady()) {
        // The largest pixel size whose cell fits, starting from a proportional estimate.
        const int cell = static_cast<int>(std::min<int64_t>(h, kMaxPixels));
        auto cellAt = [&font](int px) {
            font.setPixelSize(px);
            return QFontMetrics(font).height();
        };
        pixels = std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) * cell /
                                                          std::max(1, cellAt(cell)))));
        while (pixels > 1 && cellAt(pixels) > cell)
            --pixels;
        while (pixels < kMaxPixels && cellAt(pixels + 1) <= cell)
            ++pixels;
    }
    font.setPixelSize(std::clamp(pixels, 1, kMaxPixels));
    if (lf.lfWidth > 0 && GuiReady()) {
        const int natural = std::max(1, QFontMetrics(font).averageCharWidth());
        font.setStretch(
            std::clamp(static_cast<int>(std::lround(100.0 * lf.lfWidth / natural)), 1, 4000));
    }
    return font;
}

} // namespace gdi

using namespace gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_NULL || width < 0)
        return nullptr;
    return MakePen(style, width, color);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return MakeBrush(LOGBRUSH{BS_SOLID, color, 0});
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
    // Hatched brushes paint in their colour, without the hatch.
    if (!logBrush || (logBrush->lbStyle != BS_SOLID && logBrush->lbStyle != BS_NULL &&
                      logBrush->lbStyle != BS_HATCHED))
        return nullptr;
    return MakeBrush(*logBrush);
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
    return logFont ? MakeFont(*logFont) : nullptr;
}

HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height) {
    PlatDC* ref = DcOf(reference);
    return ref ? BlankBitmap(width, height, CompatibleScale(ref)) : nullptr;
}

HGDIOBJ GetStockObject(int index) {
    return Stock(index);
}

BOOL DeleteObject(HGDIOBJ handle) {
    PlatGdiObject* object = Usable<PlatGdiObject>(handle);
    if (!object)
        return FALSE;
    if (object->stock)
        return TRUE;
    // Still selected somewhere: the DC keeps drawing with it until it is deselected.
    if (object->selectedCount > 0) {
        object->deletePending = true;
        return TRUE;
    }
    FreeObject(object);
    return TRUE;
}

int GetObjectA(HGDIOBJ handle, int size, LPVOID out) {
    PlatGdiObject* object = Usable<PlatGdiObject>(handle);
    if (!object || size < 0)
        return 0;
    auto give = [&](const void* record, int bytes) {
        if (!out)
            return bytes;
        const int n = std::min(size, bytes);
        std::memcpy(out, record, static_cast<size_t>(n));
        return n;
    };
    if (auto* brush = dynamic_cast<PlatBrush*>(object))
        return give(&brush->logBrush, sizeof(LOGBRUSH));
    if (auto* font = dynamic_cast<PlatFont*>(object))
        return give(&font->logFont, sizeof(LOGFONTA));
    if (auto* pen = dynamic_cast<PlatPen*>(object)) {
        const LOGPEN lp{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color};
        return give(&lp, sizeof lp);
    }
    if (auto* bitmap = dynamic_cast<PlatBitmap*>(object)) {
        const QSize size = LogicalSize(bitmap->image); // the program's pixels
        const BITMAP bm{0, size.width(), size.height(), size.width() * 4, 1, 32, nullptr};
        return give(&bm, sizeof bm);
    }
    if (auto* palette = dynamic_cast<PlatPalette*>(object)) {
        const WORD count = static_cast<WORD>(std::min<size_t>(palette->entries.size(), 0xFFFF));
        return give(&count, sizeof count);
    }
    return 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
    PlatDC* d = DcOf(dc);
    PlatGdiObject* object = Usable<PlatGdiObject>(handle);
    if (!d || !object)
        return nullptr;
    // Swaps the DC's slot for this kind and returns what it held.
    auto swap = [&](auto*& slot, auto* incoming, auto* fallback) -> HGDIOBJ {
        auto* previous = slot ? slot : fallback;
        if (slot == incoming)
            return previous;
        Hold(incoming);
        auto* old = slot;
        slot = incoming;
        Drop(old); // may free it (DeleteObject came meanwhile); its value is still returned
        return previous;
    };
    if (auto* pen = dynamic_cast<PlatPen*>(object))
        return swap(d->pen, pen, DefaultPen());
    if (auto* brush = dynamic_cast<PlatBrush*>(object))
        return swap(d->brush, brush, DefaultBrush());
    if (auto* font = dynamic_cast<PlatFont*>(object))
        return swap(d->font, font, DefaultFont());
    if (auto* bitmap = dynamic_cast<PlatBitmap*>(object)) {
        // Only memory DCs hold bitmaps, and a bitmap sits in one DC at a time.
        if (d->kind != PlatDC::Kind::Memory)
            return nullptr;
        if (bitmap != d->bitmap && bitmap->selectedCount > 0)
            return nullptr;
        EndDcPainter(d);
        HGDIOBJ previous = swap(d->bitmap, bitmap, static_cast<PlatBitmap*>(nullptr));
        d->target = &bitmap->image;
        return previous;
    }
    return nullptr; // palettes go through SelectPalette
}
