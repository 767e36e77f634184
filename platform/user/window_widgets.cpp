// Qt events of a top-level window become messages of our queue; nothing here calls the program.
#include "platform/user/window_widgets.h"

#include <algorithm>

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

LPARAM PackPoint(const QPointF& p) {
    auto x = static_cast<WORD>(static_cast<SHORT>(p.x()));
    auto y = static_cast<WORD>(static_cast<SHORT>(p.y()));
    return MAKELPARAM(x, y);
}

WPARAM MouseKeys(const QSinglePointEvent* e) {
    WPARAM keys = 0;
    if (e->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

} // namespace

LPARAM KeyLParam(const QKeyEvent* event, bool release) {
    uint32_t l = 1 | ((event->nativeScanCode() & 0xFF) << 16);
    if (event->isAutoRepeat() || release)
        l |= 1u << 30;
    if (release)
        l |= 1u << 31;
    return static_cast<LPARAM>(l);
}

int BackingScale(const PlatWindow* w, const QSize& size) {
    if (!w || !w->client)
        return 1;
    const int scale = ScaleForRatio(w->client->devicePixelRatioF());
    // A backing this large at the screen's scale keeps logical pixels only (shown coarser).
    constexpr int64_t kMaxBackingBytes = 256ll * 1024 * 1024;
    const int64_t bytes = static_cast<int64_t>(size.width()) * size.height() * 4 * scale * scale;
    return bytes > kMaxBackingBytes ? 1 : scale;
}

void ResizeBacking(PlatWindow* w, const QSize& size) {
    if (!w || size.isEmpty())
        return;
    const int scale = BackingScale(w, size);
    if (!w->backing.isNull() && LogicalSize(w->backing) == size && ScaleOf(w->backing) == scale)
        return;
    EndPaintersOn(&w->backing);
    QImage grown(size * scale, QImage::Format_RGB32);
    grown.setDevicePixelRatio(scale);
    grown.fill(ToQColor(w->background));
    if (!w->backing.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, w->backing); // in logical pixels, whatever the old scale
    }
    w->backing = std::move(grown);
}

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    TagWidget(this, hwnd);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    // Only copies the persistent image: the program draws through DCs, never from here. The
    // image holds the screen's device pixels (two per logical pixel along each axis at a
    // scale factor of 2), copied pixel for pixel. Where the screen's ratio is no whole number,
    // an image of the next whole scale is shown smoothly fitted (1.5: scale 2, shrunk); below
    // 1.5 it has a pixel per logical pixel, each shown as a block, never blended.
    QPainter p(this);
    PlatWindow* w = LiveWindow(hwnd_);
    if (!w) {
        p.fillRect(event->rect(), Qt::black);
        return;
    }
    if (!size().isEmpty() && ScaleOf(w->backing) != BackingScale(w, size())) {
        // Moved to a screen of another ratio: the program draws the window again at its scale.
        ResizeBacking(w, size());
        InvalidateWindow(w, true);
    }
    const int scale = ScaleOf(w->backing);
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale > devicePixelRatioF());
    const QRect r = event->rect();
    p.drawImage(r, w->backing, QRect(r.topLeft() * scale, r.size() * scale));
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    PlatWindow* w = LiveWindow(hwnd_);
    if (!w)
        return;
    ResizeBacking(w, size());
    InvalidateWindow(w, true);
    WPARAM kind = SIZE_RESTORED;
    if (window()->isMaximized())
        kind = SIZE_MAXIMIZED;
    if (window()->isMinimized())
        kind = SIZE_MINIMIZED;
    PostSize(hwnd_, kind, MAKELPARAM(static_cast<WORD>(width()), static_cast<WORD>(height())));
}

void WindowWidget::showEvent(QShowEvent*) {
    if (PlatWindow* w = LiveWindow(hwnd_))
        InvalidateWindow(w, true);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    int vk = VirtualKeyFromQt(event->key());
    if (vk)
        PostInput(hwnd_, WM_KEYDOWN, static_cast<WPARAM>(vk), KeyLParam(event, false));
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat())
        return; // a held key repeats its key-down only
    int vk = VirtualKeyFromQt(event->key());
    if (vk)
        PostInput(hwnd_, WM_KEYUP, static_cast<WPARAM>(vk), KeyLParam(event, true));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    PostInput(hwnd_, WM_MOUSEMOVE, MouseKeys(event), PackPoint(event->position()));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        PostInput(hwnd_, WM_LBUTTONDOWN, MouseKeys(event), PackPoint(event->position()));
    else if (event->button() == Qt::RightButton)
        PostInput(hwnd_, WM_RBUTTONDOWN, MouseKeys(event), PackPoint(event->position()));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        PostInput(hwnd_, WM_LBUTTONUP, MouseKeys(event), PackPoint(event->position()));
    else if (event->button() == Qt::RightButton)
        PostInput(hwnd_, WM_RBUTTONUP, MouseKeys(event), PackPoint(event->position()));
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    // A wheel's notches (120 each); a touchpad's finer turns add up in the program.
    const int turn = std::clamp(event->angleDelta().y(), -32768, 32767);
    if (turn == 0)
        return;
    const WPARAM w = MAKEWPARAM(static_cast<WORD>(MouseKeys(event)),
                                static_cast<WORD>(static_cast<SHORT>(turn)));
    PostInput(hwnd_, WM_MOUSEWHEEL, w, PackPoint(event->position()));
}

void WindowWidget::focusInEvent(QFocusEvent* event) {
    if (event->reason() != Qt::PopupFocusReason)
        PostMessageA(hwnd_, WM_SETFOCUS, 0, 0);
}

void WindowWidget::focusOutEvent(QFocusEvent* event) {
    if (event->reason() != Qt::PopupFocusReason)
        PostMessageA(hwnd_, WM_KILLFOCUS, 0, 0);
}

FrameWidget::FrameWidget(HWND hwnd)
    : QWidget(nullptr), hwnd_(hwnd), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    TagWidget(this, hwnd);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // The close box asks the program (WM_CLOSE); only DestroyWindow closes the window.
    event->ignore();
    PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void FrameWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        PostSize(hwnd_, SIZE_MINIMIZED, 0);
    QWidget::changeEvent(event);
}
