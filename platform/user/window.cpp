// Window classes and windows: lookups, creation, default handling and destruction.
#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/api_text.h"
#include "platform/user/dialog_widgets.h"
#include "platform/user/window_widgets.h"

namespace {

struct WindowClass {
    WNDCLASSEXA wc{};
    std::string name;
    std::string menuName; // copied: the caller's text may not outlive the class
    int menuNumber = 0;
};

std::map<std::string, WindowClass>& Classes() {
    static std::map<std::string, WindowClass> classes;
    return classes;
}

std::string Upper(const char* s) {
    std::string out = s ? s : "";
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return out;
}

std::vector<PlatWindow*>& Graveyard() {
    static std::vector<PlatWindow*> dead;
    return dead;
}

ATOM nextAtom = 0xC000;
uint64_t nextSerial = 0;

// Colours of the system colour indices a class background may name (index + 1).
COLORREF SystemColour(int index) {
    switch (index) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_BTNFACE:
        return 0xF0F0F0;
    case COLOR_WINDOWTEXT:
        return 0x000000;
    default:
        return 0xFFFFFF;
    }
}

COLORREF ClassBackground(const WNDCLASSEXA& wc) {
    if (!wc.hbrBackground)
        return 0xFFFFFF;
    if (PlatBrush* b = Lookup<PlatBrush>(wc.hbrBackground))
        return b->logBrush.lbColor;
    auto index = reinterpret_cast<uintptr_t>(wc.hbrBackground);
    if (index > 0 && index <= 31)
        return SystemColour(static_cast<int>(index) - 1);
    return 0xFFFFFF;
}

} // namespace

// ---- Lookups ------------------------------------------------------------------------------

uint64_t NextWindowSerial() {
    return ++nextSerial;
}

// Top-level windows and dialogs in creation order (controls live in their dialog's list).
static std::vector<PlatWindow*>& Tracked() {
    static std::vector<PlatWindow*> windows;
    return windows;
}

void TrackWindow(PlatWindow* w) {
    Tracked().push_back(w);
}

PlatWindow* LiveWindow(HWND hwnd) {
    PlatWindow* w = Lookup<PlatWindow>(hwnd);
    return (w && !w->destroying) ? w : nullptr;
}

void TagWidget(QWidget* widget, HWND hwnd) {
    widget->setProperty("platHwnd",
                        QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(hwnd)));
}

HWND HwndOfWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property("platHwnd");
        if (v.isValid()) {
            HWND h = reinterpret_cast<HWND>(v.value<quintptr>());
            return LiveWindow(h) ? h : nullptr;
        }
    }
    return nullptr;
}

std::vector<PlatWindow*> TopLevelWindows() {
    std::vector<PlatWindow*> out;
    for (PlatWindow* w : Tracked())
        if (!w->destroying)
            out.push_back(w);
    return out;
}

QWidget* TopWidgetOf(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget)
        return nullptr;
    return w->widget->window();
}

QImage* WindowBacking(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return (w && w->client) ? &w->backing : nullptr;
}

void WindowSurfaceChanged(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    if (w && w->client)
        w->client->update();
}

void InvalidateWindow(PlatWindow* w, bool erase) {
    if (!w || !w->client)
        return;
    w->paintPending = true;
    if (erase)
        w->erasePending = true;
}

LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PlatWindow* w = Lookup<PlatWindow>(hwnd);
    if (!w)
        return 0;
    switch (w->kind) {
    case PlatWindow::Kind::TopLevel: {
        WNDPROC proc = w->proc;
        return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case PlatWindow::Kind::Dialog: {
        DLGPROC proc = w->dlgProc;
        INT_PTR handled = proc ? proc(hwnd, msg, wParam, lParam) : 0;
        if (handled || !LiveWindow(hwnd))
            return handled;
        return DefaultDialogHandling(hwnd, msg, wParam, lParam);
    }
    case PlatWindow::Kind::Control:
        return ControlMessage(w, msg, wParam, lParam);
    }
    return 0;
}

// ---- Classes and creation -----------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc)
        return 0;
    std::string key = Upper(wc->lpszClassName);
    if (Classes().count(key))
        return 0; // already registered
    WindowClass c;
    c.wc = *wc;
    c.name = wc->lpszClassName;
    if (wc->lpszMenuName) {
        if (IS_INTRESOURCE(wc->lpszMenuName))
            c.menuNumber = static_cast<int>(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
        else
            c.menuName = wc->lpszMenuName;
    }
    c.wc.lpszClassName = nullptr;
    c.wc.lpszMenuName = nullptr;
    Classes()[key] = c;
    return nextAtom++;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    if (!qApp || !className)
        return nullptr;
    auto it = Classes().find(Upper(className));
    if (it == Classes().end())
        return nullptr;
    if (parent && !LiveWindow(parent))
        return nullptr;
    if (menu && !Lookup<PlatMenu>(menu))
        return nullptr;
    const WindowClass& cls = it->second;

    PlatWindow* w = NewHandle<PlatWindow>();
    HWND hwnd = w;
    w->kind = PlatWindow::Kind::TopLevel;
    w->serial = NextWindowSerial();
    TrackWindow(w);
    w->className = cls.name;
    w->proc = cls.wc.lpfnWndProc;
    w->owner = parent;
    w->style = style;
    w->background = ClassBackground(cls.wc);
    w->enabled = !(style & WS_DISABLED);

    auto* frame = new FrameWidget(hwnd);
    frame->setWindowTitle(FromApiText(windowName));
    auto* client = new WindowWidget(hwnd, frame);
    frame->Layout()->addWidget(client);
    w->widget = frame;
    w->client = client;
    if (PlatIcon* icon = Lookup<PlatIcon>(cls.wc.hIcon))
        if (!icon->image.isNull())
            frame->setWindowIcon(QIcon(QPixmap::fromImage(icon->image)));
    if (!w->enabled)
        frame->setEnabled(false);

    if (!menu) {
        if (cls.menuNumber)
            menu = LoadMenuA(instance, MAKEINTRESOURCEA(cls.menuNumber));
        else if (!cls.menuName.empty())
            menu = LoadMenuA(instance, cls.menuName.c_str());
    }
    if (menu)
        AttachMenuBar(w, menu);

    QRect avail = QGuiApplication::primaryScreen()
                      ? QGuiApplication::primaryScreen()->availableGeometry()
                      : QRect(0, 0, 800, 600);
    if (x == CW_USEDEFAULT)
        x = avail.left() + 40, y = avail.top() + 40;
    if (width == CW_USEDEFAULT || width <= 0)
        width = std::max(200, avail.width() * 2 / 3);
    if (height == CW_USEDEFAULT || height <= 0)
        height = std::max(150, avail.height() * 2 / 3);
    // No screen is this large: an absurd size must not become an absurd backing image.
    width = std::min(width, 16384);
    height = std::min(height, 16384);
    frame->move(x, y);
    frame->resize(width, height);
    frame->Layout()->activate();
    ResizeBacking(w, client->size().isEmpty() ? QSize(width, height) : client->size());
    w->minimizedAtShow = (style & WS_MINIMIZE) != 0;

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!LiveWindow(hwnd))
        return nullptr; // destroyed itself while being created
    // The smallest client area the window asks for; the desktop then keeps the frame at
    // least that large (a screen smaller than that still shows what fits).
    MINMAXINFO limits{};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (!LiveWindow(hwnd))
        return nullptr;
    if (limits.ptMinTrackSize.x > 0 || limits.ptMinTrackSize.y > 0) {
        client->setMinimumSize(std::clamp(static_cast<int>(limits.ptMinTrackSize.x), 0, 16384),
                               std::clamp(static_cast<int>(limits.ptMinTrackSize.y), 0, 16384));
        frame->Layout()->activate();
        ResizeBacking(w, client->size());
    }
    const QSize clientSize = LogicalSize(w->backing);
    PostSize(
        hwnd, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(clientSize.width()), static_cast<WORD>(clientSize.height())));
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
    return hwnd;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps))
            EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        if (w->client) {
            EndPaintersOn(&w->backing);
            w->backing.fill(ToQColor(w->background));
            WindowSurfaceChanged(hwnd);
        }
        return 1;
    default:
        return 0;
    }
}

// ---- Destruction ---------------------------------------------------------------------------

BOOL DestroyWindow(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || w->destroyStarted)
        return FALSE;
    w->destroyStarted = true;
    // Owned windows (dialogs, owned top-levels) go first, as their owner disappears.
    for (PlatWindow* other : TopLevelWindows())
        if (other->owner == hwnd && other != w)
            DestroyWindow(other);
    if (w->kind == PlatWindow::Kind::Dialog)
        w->ended = true;
    KillTimersOf(hwnd);
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    w->destroying = true;
    for (HWND c : w->controls) {
        if (PlatWindow* cw = Lookup<PlatWindow>(c)) {
            cw->destroying = true;
            PurgeMessagesFor(c);
            UnregisterHandle(c);
            Graveyard().push_back(cw);
        }
    }
    PurgeMessagesFor(hwnd);
    for (PlatDC* dc : LiveHandles<PlatDC>()) {
        if (dc->window == hwnd) {
            EndDcPainter(dc);
            dc->target = nullptr;
            dc->window = nullptr;
        }
    }
    if (w->menu) {
        HMENU m = w->menu;
        w->menu = nullptr;
        DestroyMenu(m);
    }
    if (w->widget) {
        QWidget* top = w->widget;
        HideTopLevel(top);
        top->setProperty("platHwnd", QVariant());
        top->deleteLater();
    }
    w->client = nullptr;
    UnregisterHandle(hwnd);
    std::erase(Tracked(), w);
    Graveyard().push_back(w);
    WakeLoop(); // a modal loop waiting on this window must look again
    return TRUE;
}

void FreeDeadWindows() {
    if (DispatchDepth() != 0)
        return;
    for (PlatWindow* w : Graveyard()) {
        EndPaintersOn(&w->backing);
        delete w;
    }
    Graveyard().clear();
}

void DestroyAllWindows() {
    for (PlatWindow* w : TopLevelWindows())
        if (!w->owner)
            DestroyWindow(w);
    for (PlatWindow* w : TopLevelWindows())
        DestroyWindow(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeDeadWindows();
}

BOOL IsWindow(HWND hwnd) {
    return LiveWindow(hwnd) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return w ? w->owner : nullptr;
}
