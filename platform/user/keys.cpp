// Virtual-key codes from Qt keys, and the key state GetKeyState reports.
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/user/user_internal.h"

namespace {

KeyStateArray& Async() {
    static KeyStateArray keys{};
    return keys;
}

KeyStateArray& Sync() {
    static KeyStateArray keys{};
    return keys;
}

struct KeyPair {
    int qt;
    int vk;
};

const KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},      {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},   {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
};

bool IsModifierKey(int vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

// Ctrl, Shift and Alt as an input event reports them. A release that fell on a window
// blocked by a modal box never reaches the tracker, so every later event corrects them.
void TakeModifiers(Qt::KeyboardModifiers m) {
    SetAsyncKey(VK_SHIFT, m.testFlag(Qt::ShiftModifier));
    SetAsyncKey(VK_CONTROL, m.testFlag(Qt::ControlModifier));
    SetAsyncKey(VK_MENU, m.testFlag(Qt::AltModifier));
}

// Keeps AsyncKeys() in step with what the desktop delivers to any widget of the program.
class KeyTracker : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() && event->type() == QEvent::KeyRelease)
                break; // still held
            int vk = VirtualKeyFromQt(key->key());
            if (vk)
                SetAsyncKey(vk, event->type() == QEvent::KeyPress);
            // The event of a modifier key itself may report the state before it.
            if (!IsModifierKey(vk))
                TakeModifiers(key->modifiers());
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                SetAsyncKey(VK_LBUTTON, event->type() == QEvent::MouseButtonPress);
            TakeModifiers(mouse->modifiers());
            break;
        }
        case QEvent::ApplicationDeactivate:
            // Releases happening elsewhere never reach us: forget what was held.
            ClearAsyncKeys();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int VirtualKeyFromQt(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int QtKeyFromVirtual(int vk) {
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.qt;
    return Qt::Key_unknown;
}

const KeyStateArray& AsyncKeys() {
    return Async();
}

void SetAsyncKey(int vk, bool down) {
    if (vk <= 0 || vk > 255)
        return;
    uint8_t& k = Async()[vk];
    if (down && !(k & 0x80))
        k ^= 0x01; // toggles on each fresh press
    k = down ? (k | 0x80) : (k & 0x7F);
}

void ClearAsyncKeys() {
    for (uint8_t& k : Async())
        k &= 0x01;
}

void ResyncKeysAfterModal() {
    // Keys released while a modal box blocked the window under them stay "down" in our
    // state; forget what was held and take the modifiers the desktop reports now.
    ClearAsyncKeys();
    if (qApp)
        TakeModifiers(QGuiApplication::queryKeyboardModifiers());
}

void SetSyncKeys(const KeyStateArray& keys) {
    Sync() = keys;
}

void SyncKeysFromAsync() {
    Sync() = Async();
}

void InstallKeyTracker() {
    static KeyTracker* tracker = nullptr;
    if (!tracker && qApp) {
        tracker = new KeyTracker;
        tracker->setParent(qApp);
        qApp->installEventFilter(tracker);
    }
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255)
        return 0;
    uint8_t k = Sync()[virtualKey];
    uint16_t value = static_cast<uint16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
    return static_cast<SHORT>(value);
}
