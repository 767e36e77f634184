// The Qt widgets behind a top-level window: the frame (menu bar above the client) and the
// client widget that shows the window's backing image and turns Qt input into messages.
#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "platform/user/user_internal.h"

class WindowWidget : public QWidget {
  public:
    WindowWidget(HWND hwnd, QWidget* parent);
    HWND Hwnd() const { return hwnd_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key like any other

  private:
    HWND hwnd_;
};

class FrameWidget : public QWidget {
  public:
    explicit FrameWidget(HWND hwnd);
    HWND Hwnd() const { return hwnd_; }
    QVBoxLayout* Layout() const { return layout_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    HWND hwnd_;
    QVBoxLayout* layout_;
};

// Key-message lParam: repeat count 1, the scan code, bit 30 for a repeat, bit 31 for release.
LPARAM KeyLParam(const QKeyEvent* event, bool release);
// Resizes the backing image to the client widget's size (logical pixels) at the screen's
// scale, keeping what it showed.
void ResizeBacking(PlatWindow* w, const QSize& size);
// The scale of the window's backing for a client of `size`: its screen's ratio rounded.
int BackingScale(const PlatWindow* w, const QSize& size);
