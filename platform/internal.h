// The structs behind the platform's opaque handles, and the hooks its parts share (Qt inside).
//
// The platform is two parts that see each other only through this header (and api_text.h):
//   user/ (windows, messages, loop, timers, keys, dialogs, menus, accelerators, message boxes,
//   the file chooser, resources, monitors, profile files, BeginPaint/EndPaint), private
//   headers in user/ (user_internal.h first);
//   gdi/ (DCs, objects, drawing, blits, palettes, pictures, icons, cursors, system values,
//   GetDC/ReleaseDC), private headers in gdi/ (gdi_internal.h first).
// Shared by both: the handle registry (here, handles.cpp) and each part's calls into the other,
// marked below by who implements them. The test seams (testing.cpp, gdi_testing.cpp) form the
// testing library, apart, which sees both parts' headers.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/resources.h"

// ---- Handle registry ---------------------------------------------------------------------
// Every handle given out is registered under its public pointer value; a call looks the
// handle up, so null, never-issued and deleted handles are refused without touching memory.

struct PlatHandle {
    virtual ~PlatHandle() = default;
};

void RegisterHandle(const void* handle, PlatHandle* object);
void UnregisterHandle(const void* handle);
PlatHandle* LookupHandle(const void* handle); // null when not live

// The live object of type T behind `handle`, or null.
template <class T> T* Lookup(const void* handle) {
    return dynamic_cast<T*>(LookupHandle(handle));
}

// Makes a T, registers it and returns it (the handle is the T* itself).
template <class T, class... Args> T* NewHandle(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    RegisterHandle(object, object);
    return object;
}

// Unregisters and deletes.
template <class T> void DeleteHandle(T* object) {
    UnregisterHandle(object);
    delete object;
}

// Every live handle object of type T (for sweeps such as detaching DCs from a window).
std::vector<PlatHandle*> AllLiveHandles();
template <class T> std::vector<T*> LiveHandles() {
    std::vector<T*> out;
    for (PlatHandle* h : AllLiveHandles())
        if (T* t = dynamic_cast<T*>(h))
            out.push_back(t);
    return out;
}

// ---- Device pixels -----------------------------------------------------------------------
// The program draws in logical pixels. A surface it draws on (a bitmap, a window's backing)
// holds `scale` device pixels per logical pixel along each axis, kept as the image's device
// pixel ratio: on a screen of two device pixels per logical pixel, a window's backing and the
// bitmaps made compatible with it hold the screen's own pixels, and shapes, lines and text are
// drawn at that resolution. Pictures loaded from files or resources have scale 1.

constexpr int kMaxDeviceScale = 4;

// The scale for a surface shown at a device pixel ratio: the ratio rounded to whole device
// pixels (1.25 stays 1; 1.5 and 2 give 2), 1 .. kMaxDeviceScale.
inline int ScaleForRatio(qreal ratio) {
    const int scale = ratio >= 1.5 ? static_cast<int>(ratio + 0.5) : 1;
    return scale > kMaxDeviceScale ? kMaxDeviceScale : scale;
}
// The scale of an image: its device pixel ratio, rounded the same way.
inline int ScaleOf(const QImage& image) {
    return ScaleForRatio(image.devicePixelRatio());
}
// Its size in logical pixels.
inline QSize LogicalSize(const QImage& image) {
    const int scale = ScaleOf(image);
    return QSize(image.width() / scale, image.height() / scale);
}

// ---- GDI objects (gdi) -------------------------------------------------------------------

struct PlatGdiObject : PlatHandle {
    bool stock = false;         // stock objects ignore DeleteObject
    int selectedCount = 0;      // DCs that hold it selected
    bool deletePending = false; // DeleteObject came while selected: freed when deselected
};

struct PlatBitmap : PlatGdiObject {
    QImage image; // Format_RGB32, its device pixel ratio the bitmap's scale
};

struct PlatPen : PlatGdiObject {
    int style = PS_SOLID;
    int width = 0; // pixels, 0 = one pixel
    COLORREF color = 0;
    QPen pen; // ready for QPainter
};

struct PlatBrush : PlatGdiObject {
    LOGBRUSH logBrush{};
    QBrush brush;
};

struct PlatFont : PlatGdiObject {
    LOGFONTA logFont{};
    QFont font;
};

struct PlatPalette : PlatGdiObject {
    std::vector<PALETTEENTRY> entries;
};

struct PlatIcon : PlatHandle {
    QImage image;
};

struct PlatCursor : PlatHandle {
    int shape = 0; // Qt::CursorShape
};

// A device context. A memory DC draws into its selected bitmap's image; a window DC into the
// window's backing image (window->backing); a screen DC into a scratch image of screen size.
// Each draws at the scale of the image it draws on; `scale` is the scale of the bitmaps made
// compatible with it (CreateCompatibleBitmap), and of the memory DCs made from it.
struct PlatDC : PlatHandle {
    enum class Kind { Memory, Window, Screen };
    Kind kind = Kind::Memory;
    HWND window = nullptr;               // window DCs: the window (null once it was destroyed)
    PlatBitmap* bitmap = nullptr;        // memory DCs: the selected bitmap (a 1 x 1 one at first)
    PlatBitmap* defaultBitmap = nullptr; // memory DCs: that first 1 x 1 bitmap, owned
    QImage* target = nullptr;            // where drawing lands; null = nowhere (refuse drawing)
    PlatPen* pen = nullptr;
    PlatBrush* brush = nullptr;
    PlatFont* font = nullptr;
    PlatPalette* palette = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    POINT position{0, 0}; // current position for LineTo
    bool paintDC = false; // made by BeginPaint
    int scale = 1;        // device pixels per logical pixel of compatible bitmaps
    // A QPainter that gdi may keep open on `target` between calls. Anyone may end it at any
    // time (EndDcPainter); gdi re-applies pen, brush and font when it opens it again.
    std::unique_ptr<QPainter> painter;
};

// Ends the DC's cached painter, if any (user/ calls it before a window's backing image is
// resized or its window destroyed). Implemented with the registry (handles.cpp).
void EndDcPainter(PlatDC* dc);
// Ends the painters of every DC drawing on `image`.
void EndPaintersOn(const QImage* image);

// ---- Windows (user) ----------------------------------------------------------------------

class WindowWidget;

struct PlatInstance : PlatHandle {};

struct PlatMenu : PlatHandle {
    MenuData data;
};

// A screen, for as long as Qt has it.
struct PlatMonitor : PlatHandle {
    QPointer<QScreen> screen;
};

struct PlatAccel : PlatHandle {
    AccelData data;
};

struct PlatWindow : PlatHandle {
    enum class Kind { TopLevel, Dialog, Control };
    Kind kind = Kind::TopLevel;
    std::string className;
    WNDPROC proc = nullptr;    // top-level windows
    DLGPROC dlgProc = nullptr; // dialogs
    HWND owner = nullptr;      // owner (top level, dialogs) or parent dialog (controls)
    int controlId = 0;         // controls
    DWORD style = 0;
    QPointer<QWidget> widget;       // the Qt widget (a WindowWidget, a QDialog or a control)
    WindowWidget* client = nullptr; // the widget that shows `backing` (top level, dialogs)
    QImage backing; // client-area pixels, Format_RGB32, at the screen's scale; persistent
    HMENU menu = nullptr;
    bool paintPending = false;      // a WM_PAINT is due (delivered when the queue is empty)
    bool erasePending = false;      // BeginPaint sends WM_ERASEBKGND first
    bool enabled = true;            // its own enabled flag (not the owner's)
    bool destroyStarted = false;    // DestroyWindow entered (WM_DESTROY may be running)
    bool destroying = false;        // WM_DESTROY done: the handle is refused from now on
    bool minimizedAtShow = false;   // created with WS_MINIMIZE: the first plain show minimizes
    int controlKind = 0;            // controls: ControlKind (dialog.cpp)
    int radioGroup = -1;            // radio buttons: exclusive group number within the dialog
    int notifyDepth = 0;            // nested EN_CHANGE sends, bounded
    COLORREF background = 0xFFFFFF; // class background, fills new backing areas
    uint64_t serial = 0;            // creation order, newest highest
    QRect normalGeometry;           // top level: where SW_RESTORE returns after a maximize
    // Dialogs.
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    std::vector<HWND> controls; // in template order
    DialogTemplateData templ;
};

// Called by ReleaseDC/EndPaint (and by any drawing on a window DC that wants it): the
// window's backing image changed; schedules a repaint of the widget. Refuses dead windows.
void WindowSurfaceChanged(HWND hwnd);

// The backing image of a live top-level window or dialog, or null.
QImage* WindowBacking(HWND hwnd);

// The font dialogs and controls use, by point size (a metric-compatible sans).
QFont DialogFont(const std::string& requestedName, int pointSize);

// Colour conversions.
inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQRgb(QRgb rgb) {
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// ---- Added by gdi: making and freeing DCs -------------------------------------------------
// GetDC/ReleaseDC use these, and BeginPaint/EndPaint should too, so that every DC starts with
// the default pen, brush, font, palette and colours, and so that freeing a DC deselects its
// objects (freeing those whose DeleteObject came while they were selected).

// A DC on the window's backing image (hwnd null: the screen). Null for a dead window or one
// without a backing image. `paintDC` marks a DC made by BeginPaint.
HDC NewWindowDC(HWND hwnd, bool paintDC);
// Deselects everything and frees the DC (any kind). Does not schedule a repaint.
void FreeDC(PlatDC* dc);
