// Device contexts: memory, window and screen DCs, their targets and their text attributes.
#include <QGuiApplication>
#include <QScreen>

#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

void SelectDefaults(PlatDC* dc) {
    dc->pen = DefaultPen();
    dc->brush = DefaultBrush();
    dc->font = DefaultFont();
    dc->palette = DefaultPalette();
    Hold(dc->pen);
    Hold(dc->brush);
    Hold(dc->font);
    Hold(dc->palette);
}

// Drawing on the screen DC lands in this image: the desktop itself is not ours to draw on.
QImage* ScreenImage() {
    static QImage image;
    if (image.isNull()) {
        QSize size(1024, 768);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            size = screen->geometry().size();
        const int scale = ScreenScale();
        image = QImage(size * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(0xFF000000u);
    }
    return &image;
}

} // namespace

int ScreenScale() {
    QScreen* screen = GuiReady() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? ScaleForRatio(screen->devicePixelRatio()) : 1;
}

int CompatibleScale(PlatDC* dc) {
    switch (dc->kind) {
    case PlatDC::Kind::Window:
        if (QImage* backing = dc->window ? WindowBacking(dc->window) : nullptr)
            return ScaleOf(*backing);
        return dc->scale;
    case PlatDC::Kind::Screen:
        return ScreenScale();
    case PlatDC::Kind::Memory:
        // As the bitmap it holds, once it holds one of its own choosing.
        if (dc->bitmap && dc->bitmap != dc->defaultBitmap)
            return ScaleOf(dc->bitmap->image);
        break;
    }
    return dc->scale;
}

PlatDC* NewMemoryDC() {
    auto* first = NewHandle<PlatBitmap>();
    first->image = QImage(1, 1, QImage::Format_RGB32);
    first->image.fill(0xFF000000u);
    auto* dc = NewHandle<PlatDC>();
    dc->kind = PlatDC::Kind::Memory;
    dc->defaultBitmap = first;
    dc->bitmap = first;
    dc->target = &first->image;
    Hold(first);
    SelectDefaults(dc);
    return dc;
}

QImage* TargetOf(PlatDC* dc) {
    QImage* image = nullptr;
    switch (dc->kind) {
    case PlatDC::Kind::Memory:
        image = dc->bitmap ? &dc->bitmap->image : nullptr;
        break;
    case PlatDC::Kind::Window:
        image = dc->window ? WindowBacking(dc->window) : nullptr;
        break;
    case PlatDC::Kind::Screen:
        image = ScreenImage();
        break;
    }
    if (!image || image->isNull())
        return nullptr;
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32) {
        EndPaintersOn(image);
        image->convertTo(QImage::Format_RGB32);
    }
    return image;
}

Surface SurfaceOf(QImage& image) {
    return Surface{reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
                   static_cast<int>(image.bytesPerLine() / 4), ScaleOf(image)};
}

Surface SurfaceOf(PlatDC* dc) {
    QImage* image = TargetOf(dc);
    return image ? SurfaceOf(*image) : Surface{};
}

PlatPen* PenOf(PlatDC* dc) {
    return dc->pen ? dc->pen : DefaultPen();
}
PlatBrush* BrushOf(PlatDC* dc) {
    return dc->brush ? dc->brush : DefaultBrush();
}
PlatFont* FontOf(PlatDC* dc) {
    return dc->font ? dc->font : DefaultFont();
}

bool Paints(const PlatPen* pen) {
    return pen && pen->style != PS_NULL;
}
bool Paints(const PlatBrush* brush) {
    return brush && brush->logBrush.lbStyle != BS_NULL;
}

} // namespace gdi

using namespace gdi;

HDC NewWindowDC(HWND hwnd, bool paintDC) {
    PlatDC::Kind kind = PlatDC::Kind::Screen;
    QImage* target = nullptr;
    if (hwnd) {
        if (!Lookup<PlatWindow>(hwnd))
            return nullptr;
        target = WindowBacking(hwnd);
        if (!target)
            return nullptr;
        kind = PlatDC::Kind::Window;
    }
    auto* dc = NewHandle<PlatDC>();
    dc->kind = kind;
    dc->window = hwnd;
    dc->target = target;
    dc->paintDC = paintDC;
    dc->scale = target ? ScaleOf(*target) : ScreenScale();
    SelectDefaults(dc);
    return dc;
}

void FreeDC(PlatDC* dc) {
    if (!dc || LookupHandle(dc) != dc)
        return;
    EndDcPainter(dc);
    Drop(dc->pen);
    Drop(dc->brush);
    Drop(dc->font);
    Drop(dc->palette);
    Drop(dc->bitmap);
    // The DC's first bitmap goes with it, unless someone selected it elsewhere meanwhile.
    if (PlatBitmap* first = Lookup<PlatBitmap>(dc->defaultBitmap);
        first == dc->defaultBitmap && first) {
        if (first->selectedCount == 0)
            FreeObject(first);
        else
            first->deletePending = true;
    }
    DeleteHandle(dc);
}

HDC GetDC(HWND hwnd) {
    return NewWindowDC(hwnd, false);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    PlatDC* d = DcOf(dc);
    if (!d || d->kind == PlatDC::Kind::Memory || d->paintDC)
        return 0;
    // A DC whose window was destroyed meanwhile is released whatever window is named.
    if (d->window && d->window != hwnd)
        return 0;
    const HWND window = d->window;
    FreeDC(d);
    if (window && Lookup<PlatWindow>(window))
        WindowSurfaceChanged(window);
    return 1;
}

HDC CreateCompatibleDC(HDC reference) {
    PlatDC* ref = reference ? DcOf(reference) : nullptr;
    if (reference && !ref)
        return nullptr;
    PlatDC* dc = NewMemoryDC();
    dc->scale = ref ? CompatibleScale(ref) : ScreenScale();
    return dc;
}

BOOL DeleteDC(HDC dc) {
    PlatDC* d = DcOf(dc);
    // Window DCs go back through ReleaseDC or EndPaint.
    if (!d || d->kind != PlatDC::Kind::Memory)
        return FALSE;
    FreeDC(d);
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return CLR_INVALID;
    const COLORREF previous = d->textColor;
    d->textColor = color & 0xFFFFFFu;
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    PlatDC* d = DcOf(dc);
    if (!d)
        return CLR_INVALID;
    const COLORREF previous = d->bkColor;
    d->bkColor = color & 0xFFFFFFu;
    return previous;
}

COLORREF GetTextColor(HDC dc) {
    PlatDC* d = DcOf(dc);
    return d ? d->textColor : CLR_INVALID;
}

COLORREF GetBkColor(HDC dc) {
    PlatDC* d = DcOf(dc);
    return d ? d->bkColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    PlatDC* d = DcOf(dc);
    if (!d || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = d->bkMode;
    d->bkMode = mode;
    return previous;
}

int GetBkMode(HDC dc) {
    PlatDC* d = DcOf(dc);
    return d ? d->bkMode : 0;
}
