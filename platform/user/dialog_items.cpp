// The dialog-item calls: texts (with their synchronous change notifications), checks and
// radio groups, control lookups.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "platform/api_text.h"
#include "platform/user/dialog_widgets.h"

PlatWindow* LiveDialog(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return (w && w->kind == PlatWindow::Kind::Dialog) ? w : nullptr;
}

PlatWindow* ControlOf(HWND dialog, int id) {
    PlatWindow* d = LiveDialog(dialog);
    if (!d)
        return nullptr;
    for (HWND c : d->controls)
        if (PlatWindow* cw = LiveWindow(c); cw && cw->controlId == id)
            return cw;
    return nullptr;
}

ControlKind ControlKindOf(const PlatWindow* control) {
    return static_cast<ControlKind>(control->controlKind);
}

bool IsCheckable(const PlatWindow* c) {
    return ControlKindOf(c) == ControlKind::Radio || ControlKindOf(c) == ControlKind::CheckBox;
}

void SetChecked(PlatWindow* c, bool on) {
    auto* b = qobject_cast<QAbstractButton*>(c->widget.data());
    if (!b)
        return;
    QSignalBlocker block(b);
    b->setChecked(on);
}

HWND GetDlgItem(HWND dialog, int id) {
    PlatWindow* c = ControlOf(dialog, id);
    return c;
}

int GetDlgCtrlID(HWND control) {
    PlatWindow* c = LiveWindow(control);
    return (c && c->kind == PlatWindow::Kind::Control) ? c->controlId : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    PlatWindow* c = ControlOf(dialog, id);
    if (!c || !c->widget)
        return FALSE;
    QString t = FromApiText(text);
    QWidget* w = c->widget;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        {
            QSignalBlocker block(edit);
            edit->setText(t);
        }
        // The program setting the text is a change like any other, reported before we return.
        // A procedure that keeps answering a change with another change stops being told after
        // a few rounds instead of recursing without end.
        if (c->notifyDepth < 8) {
            HWND control = c;
            ++c->notifyDepth;
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE),
                         reinterpret_cast<LPARAM>(control));
            if (PlatWindow* still = Lookup<PlatWindow>(control))
                --still->notifyDepth;
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(t);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(t);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(t);
    }
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    PlatWindow* c = ControlOf(dialog, id);
    if (!c || !c->widget)
        return 0;
    QString t;
    QWidget* w = c->widget;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        t = edit->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        t = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        t = box->title();
    else if (auto* label = qobject_cast<QLabel*>(w))
        t = label->text();
    return static_cast<UINT>(CopyApiText(t, buffer, size));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    PlatWindow* c = ControlOf(dialog, id);
    if (!c || !IsCheckable(c))
        return FALSE;
    SetChecked(c, check == BST_CHECKED);
    return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    PlatWindow* d = LiveDialog(dialog);
    if (!d || firstId > lastId)
        return FALSE;
    for (HWND h : d->controls) {
        PlatWindow* c = LiveWindow(h);
        if (c && IsCheckable(c) && c->controlId >= firstId && c->controlId <= lastId)
            SetChecked(c, c->controlId == checkId);
    }
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    PlatWindow* c = ControlOf(dialog, id);
    if (!c || !IsCheckable(c))
        return BST_UNCHECKED;
    auto* b = qobject_cast<QAbstractButton*>(c->widget.data());
    return (b && b->isChecked()) ? BST_CHECKED : BST_UNCHECKED;
}
