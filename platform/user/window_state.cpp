// Window state: showing, enabling, focus, geometry and texts.
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "platform/api_text.h"
#include "platform/user/window_widgets.h"

// ---- Showing, enabling, focus ---------------------------------------------------------------

namespace {
constexpr int MAXIMIZE_WAIT_MS = 250; // a window manager answers a maximize well within this

// A window manager maximizes a window at once and restores it to the size it had before.
// Without one nobody honours the maximize: a moment later the window still does not cover
// the work area, and we fill it ourselves. (Filling it first would make the work area the
// size a window manager restores to.)
void FillWorkAreaUnlessMaximized(QWidget* widget) {
    QPointer<QWidget> target(widget);
    QTimer::singleShot(MAXIMIZE_WAIT_MS, widget, [target]() {
        if (!target || !target->isVisible() || !target->isMaximized())
            return;
        QScreen* screen = target->screen() ? target->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize covered = target->frameGeometry().size();
        if (covered.width() < area.width() * 9 / 10 || covered.height() < area.height() * 9 / 10)
            target->setGeometry(area);
    });
}

} // namespace

KeyboardReturn::KeyboardReturn() : previous_(QApplication::activeWindow()) {}

KeyboardReturn::~KeyboardReturn() {
    if (!previous_ || !previous_->isVisible() || !qApp)
        return;
    // The modal window may still count as active until the desktop says otherwise.
    QWidget* active = QApplication::activeWindow();
    if (active && active != previous_ && active->isVisible())
        return; // the person went on in another window
    previous_->activateWindow();
}

void HideTopLevel(QWidget* top) {
    if (!top)
        return;
    const bool hadKeyboard = top->isActiveWindow();
    top->hide();
    QWidget* owner = top->parentWidget() ? top->parentWidget()->window() : nullptr;
    if (hadKeyboard && owner && owner->isVisible())
        owner->activateWindow();
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget)
        return FALSE;
    QWidget* widget = w->widget;
    BOOL wasVisible = widget->isVisible() ? TRUE : FALSE;
    if (w->kind == PlatWindow::Kind::Control) {
        widget->setVisible(cmd != SW_HIDE);
        return wasVisible;
    }
    switch (cmd) {
    case SW_HIDE:
        HideTopLevel(widget);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        widget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        if (!widget->isMaximized())
            w->normalGeometry = widget->geometry();
        widget->showMaximized();
        FillWorkAreaUnlessMaximized(widget);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: {
        bool wasMaximized = widget->isMaximized();
        widget->showNormal();
        if (wasMaximized && w->normalGeometry.isValid())
            widget->setGeometry(w->normalGeometry);
        break;
    }
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE: keep the current state
        if (w->minimizedAtShow)
            widget->showMinimized();
        else
            widget->show();
        break;
    }
    w->minimizedAtShow = false;
    if (cmd != SW_HIDE && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
        cmd != SW_SHOWMINNOACTIVE && widget->isVisible()) {
        widget->raise();
        widget->activateWindow();
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return (w && w->widget && w->widget->isVisible()) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return (w && w->kind == PlatWindow::Kind::TopLevel && w->widget && w->widget->isMaximized())
               ? TRUE
               : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = w->enabled ? FALSE : TRUE;
    w->enabled = enable != FALSE;
    if (w->widget)
        w->widget->setEnabled(w->enabled);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return (w && w->enabled) ? TRUE : FALSE;
}

HWND GetFocus() {
    return HwndOfWidget(QApplication::focusWidget());
}

HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    if (!hwnd) {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        return previous;
    }
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget)
        return nullptr;
    QWidget* target = w->client ? static_cast<QWidget*>(w->client) : w->widget.data();
    if (w->kind == PlatWindow::Kind::Dialog) {
        // A dialog passes the focus to its first control that takes it.
        for (HWND c : w->controls) {
            PlatWindow* cw = LiveWindow(c);
            if (cw && cw->widget && cw->widget->isEnabled() &&
                cw->widget->focusPolicy() != Qt::NoFocus) {
                target = cw->widget;
                break;
            }
        }
    }
    if (QWidget* top = target->window(); top->isVisible())
        top->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
    return previous;
}

// ---- Geometry and text ---------------------------------------------------------------------

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !rect)
        return FALSE;
    QSize size;
    if (w->client)
        size = LogicalSize(w->backing);
    else if (w->widget)
        size = w->widget->size();
    *rect = RECT{0, 0, size.width(), size.height()};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !rect || !w->widget)
        return FALSE;
    QWidget* widget = w->widget;
    QRect r = widget->isWindow() ? widget->frameGeometry()
                                 : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget || width < 0 || height < 0)
        return FALSE;
    w->widget->setGeometry(x, y, std::min(width, 16384), std::min(height, 16384));
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget || w->kind != PlatWindow::Kind::TopLevel || !placement ||
        placement->length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    QWidget* widget = w->widget;
    QRect normal = widget->geometry();
    if (widget->isMaximized() || widget->isMinimized()) {
        // ShowWindow keeps the place it left for a maximize; one the window manager made is
        // Qt's to remember.
        if (widget->isMaximized() && w->normalGeometry.isValid())
            normal = w->normalGeometry;
        else if (widget->normalGeometry().isValid())
            normal = widget->normalGeometry();
    }
    placement->flags = 0;
    placement->showCmd = widget->isMinimized()   ? SW_SHOWMINIMIZED
                         : widget->isMaximized() ? SW_SHOWMAXIMIZED
                                                 : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = RECT{normal.left(), normal.top(), normal.left() + normal.width(),
                                       normal.top() + normal.height()};
    return TRUE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w)
        return FALSE;
    if (w->kind == PlatWindow::Kind::Control && w->owner)
        return SetDlgItemTextA(w->owner, w->controlId, text);
    if (w->widget)
        w->widget->setWindowTitle(FromApiText(text));
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    if (w->kind == PlatWindow::Kind::Control && w->owner)
        return static_cast<int>(GetDlgItemTextA(w->owner, w->controlId, buffer, size));
    return CopyApiText(w->widget ? w->widget->windowTitle() : QString(), buffer, size);
}
