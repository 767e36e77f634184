// The list box control of template dialogs: lines of text, one selectable, and the messages
// that fill and read it.
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

#include "platform/api_text.h"
#include "platform/user/dialog_widgets.h"

namespace {

QListWidget* ListOf(PlatWindow* control) {
    if (!control || ControlKindOf(control) != ControlKind::ListBox)
        return nullptr;
    return qobject_cast<QListWidget*>(control->widget.data());
}

bool ValidRow(const QListWidget* list, WPARAM index) {
    return index < static_cast<WPARAM>(list->count());
}

} // namespace

QWidget* MakeListBox(HWND dialog, int id, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true); // long lists lay out in constant time
    // Only the person's choice notifies (the messages below block the signals).
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [dialog, id]() { PostNotify(dialog, id, LBN_SELCHANGE); });
    return list;
}

LRESULT ControlMessage(PlatWindow* control, UINT msg, WPARAM wParam, LPARAM lParam) {
    QListWidget* list = ListOf(control);
    if (!list)
        return 0;
    QSignalBlocker quiet(list);
    switch (msg) {
    case LB_ADDSTRING: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // A list scrolled to its end stays there, so new lines come into view.
        QScrollBar* bar = list->verticalScrollBar();
        const bool atEnd = !bar || bar->value() >= bar->maximum();
        list->addItem(FromApiText(text));
        if (atEnd)
            list->scrollToBottom();
        return list->count() - 1;
    }
    case LB_RESETCONTENT:
        list->clear();
        return 0;
    case LB_GETCOUNT:
        return list->count();
    case LB_SETCURSEL:
        if (static_cast<int>(wParam) == -1) {
            list->setCurrentRow(-1);
            list->clearSelection();
            return 0;
        }
        if (!ValidRow(list, wParam))
            return LB_ERR;
        list->setCurrentRow(static_cast<int>(wParam));
        return static_cast<LRESULT>(wParam);
    case LB_GETCURSEL: {
        const QList<QListWidgetItem*> chosen = list->selectedItems();
        return chosen.isEmpty() ? LB_ERR : list->row(chosen.first());
    }
    case LB_GETTEXTLEN:
        if (!ValidRow(list, wParam))
            return LB_ERR;
        return static_cast<LRESULT>(
            ToApiString(list->item(static_cast<int>(wParam))->text()).size());
    case LB_GETTOPINDEX: {
        QListWidgetItem* top = list->itemAt(QPoint(1, 1));
        return top ? list->row(top) : 0;
    }
    case LB_SETTOPINDEX:
        if (!ValidRow(list, wParam))
            return LB_ERR;
        list->scrollToItem(list->item(static_cast<int>(wParam)), QAbstractItemView::PositionAtTop);
        return 0;
    default:
        return 0;
    }
}

int ListBoxItemText(HWND listBox, int index, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return LB_ERR;
    buffer[0] = '\0';
    QListWidget* list = ListOf(LiveWindow(listBox));
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    return CopyApiText(list->item(index)->text(), buffer, size);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}
