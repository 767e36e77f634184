// Screens as monitors: MonitorFromRect and GetMonitorInfoA on Qt's screens.
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/internal.h"

namespace {

// One handle per screen, made when a screen is first asked for and kept to the end of the
// process; a screen Qt no longer has leaves a handle that GetMonitorInfoA refuses.
HMONITOR MonitorOf(QScreen* screen) {
    static std::map<QScreen*, std::unique_ptr<PlatMonitor>> monitors;
    std::unique_ptr<PlatMonitor>& slot = monitors[screen];
    if (slot && slot->screen == screen)
        return slot.get();
    if (slot)
        UnregisterHandle(slot.get()); // its screen went, and another came at the same address
    slot = std::make_unique<PlatMonitor>();
    slot->screen = screen;
    RegisterHandle(slot.get(), slot.get());
    return slot.get();
}

RECT RectOf(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

long long OverlapArea(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

// Squared distance between two rectangles (0 when they touch or overlap).
long long GapSquared(const QRect& a, const QRect& b) {
    const long long dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const long long dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return dx * dx + dy * dy;
}

} // namespace

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect || !qApp)
        return nullptr;
    // At least one pixel, so that an empty rectangle is still somewhere.
    const QRect r(QPoint(rect->left, rect->top), QSize(std::max(1, rect->right - rect->left),
                                                       std::max(1, rect->bottom - rect->top)));
    QScreen* best = nullptr;
    long long bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const long long area = OverlapArea(r, screen->geometry());
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best && flags == MONITOR_DEFAULTTOPRIMARY)
        best = QGuiApplication::primaryScreen();
    if (!best && flags == MONITOR_DEFAULTTONEAREST) {
        long long nearest = -1;
        for (QScreen* screen : QGuiApplication::screens()) {
            const long long gap = GapSquared(r, screen->geometry());
            if (nearest < 0 || gap < nearest) {
                best = screen;
                nearest = gap;
            }
        }
    }
    return best ? MonitorOf(best) : nullptr;
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    PlatMonitor* m = Lookup<PlatMonitor>(monitor);
    if (!m || !m->screen || !info || info->cbSize != sizeof(MONITORINFO))
        return FALSE;
    info->rcMonitor = RectOf(m->screen->geometry());
    info->rcWork = RectOf(m->screen->availableGeometry());
    info->dwFlags = m->screen == QGuiApplication::primaryScreen() ? DWORD{MONITORINFOF_PRIMARY} : 0;
    return TRUE;
}
