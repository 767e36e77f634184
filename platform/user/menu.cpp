// Menu bars from menu data (choosing an item posts WM_COMMAND) and accelerator tables.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "platform/api_text.h"
#include "platform/user/window_widgets.h"

namespace {

// "\b" (and "\t") separate the item from its key hint, which the menu shows right-aligned.
QString ItemText(const std::string& text) {
    QString t = FromApiText(text.c_str());
    t.replace(QChar('\b'), QChar('\t'));
    return t;
}

void AddItems(QWidget* menuOrBar, HWND hwnd, const std::vector<MenuItemData>& items);

// An item shows a check mark only while it is checked, as Win32 draws it (a checkable Qt
// action would show an empty box when unchecked).
void ShowCheck(QAction* action, bool checked) {
    action->setProperty("platChecked", checked);
    action->setCheckable(checked);
    action->setChecked(checked);
}

QAction* AddCommand(QWidget* parent, HWND hwnd, const MenuItemData& item) {
    auto* action = new QAction(ItemText(item.text), parent);
    action->setData(QVariant::fromValue<uint>(item.command));
    action->setEnabled(!item.grayed);
    ShowCheck(action, item.checked);
    UINT command = item.command;
    QObject::connect(action, &QAction::triggered, action, [action, hwnd, command]() {
        // Choosing the item toggles a checkable action; only CheckMenuItem changes the mark.
        ShowCheck(action, action->property("platChecked").toBool());
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    });
    QObject::connect(action, &QAction::hovered, action, [hwnd, command]() {
        PlatWindow* w = LiveWindow(hwnd);
        if (w)
            PostMessageA(hwnd, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(command), 0),
                         reinterpret_cast<LPARAM>(w->menu));
    });
    parent->addAction(action);
    return action;
}

void AddItems(QWidget* menuOrBar, HWND hwnd, const std::vector<MenuItemData>& items) {
    for (const MenuItemData& item : items) {
        if (item.separator) {
            if (auto* menu = dynamic_cast<QMenu*>(menuOrBar))
                menu->addSeparator();
            continue;
        }
        if (!item.children.empty()) {
            auto* popup = new QMenu(ItemText(item.text), menuOrBar);
            popup->setEnabled(!item.grayed);
            AddItems(popup, hwnd, item.children);
            if (auto* bar = dynamic_cast<QMenuBar*>(menuOrBar))
                bar->addMenu(popup);
            else if (auto* menu = dynamic_cast<QMenu*>(menuOrBar))
                menu->addMenu(popup);
            continue;
        }
        AddCommand(menuOrBar, hwnd, item);
    }
}

// The item with `command` in `items` or their popups, or null.
MenuItemData* FindItem(std::vector<MenuItemData>& items, UINT command) {
    for (MenuItemData& item : items) {
        if (!item.separator && item.children.empty() && item.command == command)
            return &item;
        if (MenuItemData* inner = FindItem(item.children, command))
            return inner;
    }
    return nullptr;
}

// Gives the keyboard back to the client area once Escape has closed one of the bar's own
// drop-downs. Qt would leave the bar in its keyboard mode, holding the focus with nothing
// highlighted: Enter would open the drop-down again and the window's keys and accelerators
// would not reach the window until a second Escape or a click. A nested drop-down's Escape
// only closes it, back to its parent, as usual.
class EscapeReturnsKeyboard : public QObject {
  public:
    EscapeReturnsKeyboard(QMenuBar* bar, HWND hwnd) : QObject(bar), bar_(bar), hwnd_(hwnd) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            // After the drop-down's own handling, which closes it and puts the bar in its
            // keyboard mode.
            QMetaObject::invokeMethod(
                this, [this] { GiveBack(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

  private:
    void GiveBack() {
        if (QApplication::activePopupWidget())
            return; // still open, or another drop-down opened meanwhile
        if (bar_->hasFocus()) {
            // Escape on the bar itself leaves its keyboard mode.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar_, &escape);
        }
        PlatWindow* w = LiveWindow(hwnd_);
        if (!w || !w->client || !w->client->isVisible())
            return;
        QWidget* top = w->client->window();
        if (!top->isActiveWindow())
            top->activateWindow();
        if (QApplication::focusWidget() != w->client)
            w->client->setFocus(Qt::MenuBarFocusReason);
    }

    QMenuBar* bar_;
    HWND hwnd_;
};

QMenuBar* BarOf(PlatWindow* w) {
    if (!w || !w->widget)
        return nullptr;
    return w->widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    const MenuData* data = FindMenuResource(ResourceKey::From(name));
    if (!data)
        return nullptr;
    PlatMenu* menu = NewHandle<PlatMenu>();
    menu->data = *data;
    return menu;
}

void AttachMenuBar(PlatWindow* w, HMENU menu) {
    auto* frame = w && w->widget ? dynamic_cast<FrameWidget*>(w->widget.data()) : nullptr;
    if (!frame)
        return;
    if (QMenuBar* old = BarOf(w)) {
        frame->Layout()->setMenuBar(nullptr);
        delete old;
    }
    w->menu = nullptr;
    PlatMenu* m = Lookup<PlatMenu>(menu);
    if (!m)
        return;
    w->menu = menu;
    auto* bar = new QMenuBar(frame);
    bar->setNativeMenuBar(false); // inside the window, above the client area
    AddItems(bar, w, m->data.items);
    auto* escape = new EscapeReturnsKeyboard(bar, w);
    for (QAction* action : bar->actions())
        if (QMenu* dropDown = action->menu())
            dropDown->installEventFilter(escape);
    frame->Layout()->setMenuBar(bar);
    frame->Layout()->activate();
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || w->kind != PlatWindow::Kind::TopLevel)
        return FALSE;
    if (menu && !Lookup<PlatMenu>(menu))
        return FALSE;
    AttachMenuBar(w, menu);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return w ? w->menu : nullptr;
}

BOOL DestroyMenu(HMENU menu) {
    PlatMenu* m = Lookup<PlatMenu>(menu);
    if (!m)
        return FALSE;
    // A menu still attached to a window leaves its bar first.
    for (PlatWindow* w : TopLevelWindows())
        if (w->menu == menu)
            AttachMenuBar(w, nullptr);
    DeleteHandle(m);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
    PlatMenu* m = Lookup<PlatMenu>(menu);
    MenuItemData* item = m ? FindItem(m->data.items, id) : nullptr;
    if (!item)
        return static_cast<DWORD>(-1);
    const DWORD previous = item->checked ? MF_CHECKED : MF_UNCHECKED;
    item->checked = (check & MF_CHECKED) != 0;
    for (PlatWindow* w : TopLevelWindows()) {
        QMenuBar* bar = w->menu == menu ? BarOf(w) : nullptr;
        if (!bar)
            continue;
        for (QAction* action : bar->findChildren<QAction*>())
            if (!action->menu() && !action->isSeparator() && action->data().toUInt() == id)
                ShowCheck(action, item->checked);
    }
    return previous;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newId, LPCSTR newItem) {
    PlatMenu* m = Lookup<PlatMenu>(menu);
    if (!m || !newItem || newId != position || (flags & (MF_BYPOSITION | MF_POPUP | MF_SEPARATOR)))
        return FALSE;
    MenuItemData* item = FindItem(m->data.items, position);
    if (!item)
        return FALSE;
    item->text = newItem;
    item->grayed = (flags & MF_GRAYED) != 0;
    for (PlatWindow* w : TopLevelWindows()) {
        QMenuBar* bar = w->menu == menu ? BarOf(w) : nullptr;
        if (!bar)
            continue;
        for (QAction* action : bar->findChildren<QAction*>()) {
            if (action->menu() || action->isSeparator() || action->data().toUInt() != position)
                continue;
            action->setText(ItemText(item->text));
            action->setEnabled(!item->grayed);
        }
    }
    return TRUE;
}

HWND OpenMenuOwner() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    return HwndOfWidget(menu);
}

bool RouteKeyToOpenMenu(const MSG& msg) {
    if (msg.message != WM_KEYDOWN)
        return false;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || HwndOfWidget(menu) != msg.hwnd)
        return false;
    // A modifier's own key-down was queued before the menu opened (the Alt of Alt+V, whose V
    // opened it): given to the menu, Alt would close it again. The window takes it as usual.
    if (msg.wParam == VK_MENU || msg.wParam == VK_SHIFT || msg.wParam == VK_CONTROL)
        return false;
    // While a menu is open its own loop takes the keyboard: Enter chooses the highlighted item.
    int key = QtKeyFromVirtual(static_cast<int>(msg.wParam));
    if (key == Qt::Key_unknown)
        return false;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &press);
    return true;
}

// ---- Accelerators --------------------------------------------------------------------------

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
    const AccelData* data = FindAcceleratorResource(ResourceKey::From(name));
    if (!data)
        return nullptr;
    PlatAccel* table = NewHandle<PlatAccel>();
    table->data = *data;
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL accel) {
    PlatAccel* table = Lookup<PlatAccel>(accel);
    if (!table)
        return FALSE;
    DeleteHandle(table);
    return TRUE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL accel, MSG* msg) {
    PlatAccel* table = Lookup<PlatAccel>(accel);
    if (!table || !msg || !LiveWindow(hwnd))
        return 0;
    if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR)
        return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    for (const AccelEntry& e : table->data.entries) {
        bool virt = (e.flags & FVIRTKEY) != 0;
        if (virt != (msg->message == WM_KEYDOWN))
            continue;
        if (e.key != msg->wParam)
            continue;
        if (virt && (((e.flags & FSHIFT) != 0) != shift || ((e.flags & FCONTROL) != 0) != ctrl ||
                     ((e.flags & FALT) != 0) != alt))
            continue;
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(e.command, 1), 0);
        return 1;
    }
    return 0;
}
