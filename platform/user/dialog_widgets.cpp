// Qt events of template dialogs become WM_COMMAND notifications in our queue.
#include "platform/user/dialog_widgets.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStylePainter>

void PostNotify(HWND dialog, int id, WORD code) {
    HWND control = GetDlgItem(dialog, id);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                 reinterpret_cast<LPARAM>(control));
}

DialogWidget::DialogWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), hwnd_(hwnd) {
    TagWidget(this, hwnd);
    setSizeGripEnabled(false);
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
    // Enter chooses the default button and Escape the cancel id; the dialog closes only when
    // its procedure ends it.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        if (PlatWindow* button = LiveWindow(GetDlgItem(hwnd_, defaultId));
            button && !button->enabled)
            return;
        PostNotify(hwnd_, defaultId, BN_CLICKED);
        return;
    case Qt::Key_Escape:
        PostNotify(hwnd_, IDCANCEL, BN_CLICKED);
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void DialogWidget::MakeResizable(const QSize& size, const std::vector<QRect>& boxes,
                                 const std::vector<QWidget*>& controls) {
    resizable_ = true;
    baseSize_ = size;
    baseBoxes_ = boxes;
    controls_ = controls;
    grows_.assign(controls.size(), false);
    growBottom_ = 0;
    for (size_t i = 0; i < controls.size() && i < boxes.size(); ++i) {
        const HWND c = HwndOfWidget(controls[i]);
        const PlatWindow* cw = LiveWindow(c);
        const ControlKind kind = cw ? ControlKindOf(cw) : ControlKind::Static;
        grows_[i] = kind == ControlKind::ListBox || kind == ControlKind::Chart;
        if (grows_[i])
            growBottom_ = std::max(growBottom_, boxes[i].bottom());
    }
    setMinimumSize(size);
    resize(size);
}

void DialogWidget::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!resizable_)
        return;
    const int dw = std::max(0, width() - baseSize_.width());
    const int dh = std::max(0, height() - baseSize_.height());
    for (size_t i = 0; i < controls_.size() && i < baseBoxes_.size(); ++i) {
        QRect box = baseBoxes_[i];
        if (grows_[i])
            box.adjust(0, 0, dw, dh);
        else if (box.top() > growBottom_)
            box.translate(0, dh);
        if (controls_[i])
            controls_[i]->setGeometry(box);
    }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    PostMessageA(hwnd_, WM_CLOSE, 0, 0);
}

void DialogWidget::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (windowFlags() & Qt::FramelessWindowHint) {
        // A popup dialog has no frame of the desktop's: draw a thin one so it stands out.
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

EditControl::EditControl(HWND dialog, int id, QWidget* parent)
    : QLineEdit(parent), dialog_(dialog), id_(id) {
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString&) { PostNotify(dialog_, id_, EN_CHANGE); });
}

void EditControl::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        PostNotify(dialog_, id_, EN_SETFOCUS);
}

void EditControl::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        PostNotify(dialog_, id_, EN_KILLFOCUS);
}

GroupFrame::GroupFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

QRect GroupFrame::TitleRect() const {
    const QFontMetrics m(font());
    return QRect(m.averageCharWidth(), 0, m.horizontalAdvance(title()) + 2 * kTitleGap, m.height());
}

int GroupFrame::TitleBoxWidth() const {
    return TitleRect().width() + 2 * QFontMetrics(font()).averageCharWidth();
}

void GroupFrame::paintEvent(QPaintEvent*) {
    // Drawn here rather than by the style, which puts its frame below the title.
    QStylePainter painter(this);
    const QRect frame = rect().adjusted(0, QFontMetrics(font()).height() / 2, -1, -1);
    painter.setPen(palette().color(QPalette::Window).darker(isEnabled() ? 140 : 120));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRoundedRect(QRectF(frame).translated(0.5, 0.5), 2, 2);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (title().isEmpty())
        return;
    const QRect titleRect = TitleRect();
    painter.fillRect(titleRect, palette().brush(QPalette::Window));
    painter.drawItemText(titleRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                         title(), QPalette::WindowText);
}
