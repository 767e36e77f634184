// Test seams: the offscreen application, automatic answers, input feeding and loop control.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/api_text.h"
#include "platform/modal_hooks.h"
#include "platform/testing.h"
#include "platform/user/user_internal.h"
#include "platform/user/window_widgets.h"

namespace {

// How the next message boxes and file choosers are answered.
struct Answers {
    int boxResult = IDOK;
    int boxDelayMs = 0;
    enum class File { Cancel, Choose, Fail } file = File::Cancel;
    std::string filePath;
    int fileDelayMs = 0;
    DWORD fileError = 0;
};

Answers& NextAnswers() {
    static Answers answers;
    return answers;
}

int openBoxes = 0;

std::vector<MessageBoxRecord>& BoxLog() {
    static std::vector<MessageBoxRecord> log;
    return log;
}

std::vector<FileDialogRecord>& FileLog() {
    static std::vector<FileDialogRecord> log;
    return log;
}

Qt::KeyboardModifiers QtModifiers(unsigned m) {
    Qt::KeyboardModifiers q;
    if (m & TEST_SHIFT)
        q |= Qt::ShiftModifier;
    if (m & TEST_CTRL)
        q |= Qt::ControlModifier;
    if (m & TEST_ALT)
        q |= Qt::AltModifier;
    return q;
}

// Where the desktop would deliver keys for this window: its focused control or its client.
QWidget* KeyTarget(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget)
        return nullptr;
    // An open menu takes the keyboard, as on the desktop.
    if (QWidget* popup = QApplication::activePopupWidget(); popup && HwndOfWidget(popup) == hwnd)
        return popup;
    if (w->kind == PlatWindow::Kind::Control)
        return w->widget;
    if (QWidget* f = w->widget->window()->focusWidget(); f && f->window() == w->widget->window())
        return f;
    return w->client ? static_cast<QWidget*>(w->client) : w->widget.data();
}

void PostKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
    QString text;
    if (type == QEvent::KeyPress && key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde &&
        !(mods & Qt::ControlModifier)) {
        QChar c(key);
        text = (mods & Qt::ShiftModifier) ? c.toUpper() : c.toLower();
    }
    if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    QCoreApplication::postEvent(target, new QKeyEvent(type, key, mods, text));
}

void SendKeys(HWND hwnd, int vk, unsigned modifiers, bool down, bool up) {
    QWidget* target = KeyTarget(hwnd);
    int key = QtKeyFromVirtual(vk);
    if (!target || key == Qt::Key_unknown)
        return;
    Qt::KeyboardModifiers mods = QtModifiers(modifiers);
    const std::pair<unsigned, int> modifierKeys[] = {
        {TEST_SHIFT, Qt::Key_Shift}, {TEST_CTRL, Qt::Key_Control}, {TEST_ALT, Qt::Key_Alt}};
    if (down) {
        Qt::KeyboardModifiers held;
        for (auto [flag, mkey] : modifierKeys) {
            if (!(modifiers & flag))
                continue;
            held |= QtModifiers(flag);
            PostKey(target, QEvent::KeyPress, mkey, held);
        }
        PostKey(target, QEvent::KeyPress, key, mods);
    }
    if (up) {
        PostKey(target, QEvent::KeyRelease, key, mods);
        for (auto [flag, mkey] : modifierKeys)
            if (modifiers & flag)
                PostKey(target, QEvent::KeyRelease, mkey, mods);
    }
}

void SendMouse(HWND hwnd, QEvent::Type type, int x, int y, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->client)
        return;
    QPointF local(x, y);
    QPointF global = w->client->mapToGlobal(local);
    QCoreApplication::postEvent(
        w->client, new QMouseEvent(type, local, global, button, buttons, Qt::NoModifier));
}

QAction* FindAction(QWidget* in, UINT command) {
    for (QAction* a : in->actions()) {
        if (a->menu()) {
            if (QAction* found = FindAction(a->menu(), command))
                return found;
        } else if (!a->isSeparator() && a->data().isValid() && a->data().toUInt() == command) {
            return a;
        }
    }
    return nullptr;
}

void DescribeMenu(QWidget* in, int depth, std::vector<std::string>& out) {
    for (QAction* a : in->actions()) {
        std::string indent(static_cast<size_t>(depth) * 2, ' ');
        if (a->isSeparator()) {
            out.push_back(indent + "---");
            continue;
        }
        QString text = a->text();
        int tab = text.indexOf('\t');
        std::string line = indent + text.left(tab < 0 ? text.size() : tab).toStdString();
        if (tab >= 0)
            line += " [" + text.mid(tab + 1).toStdString() + "]";
        if (a->isChecked())
            line += " (checked)";
        out.push_back(line);
        if (a->menu())
            DescribeMenu(a->menu(), depth + 1, out);
    }
}

PlatWindow* DialogControl(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    PlatWindow* cw = LiveWindow(c);
    return (cw && cw->widget) ? cw : nullptr;
}

// Dispatches what is queued now; returns how many messages went out.
int DispatchAvailable() {
    int count = 0;
    MSG msg;
    while (NextMessage(&msg, nullptr, 0, 0, true, false)) {
        ++count;
        if (RouteKeyToOpenMenu(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (count > 100000)
            break; // a program that keeps posting to itself never idles
    }
    return count;
}

void AnswerMessageBox(const MessageBoxRun& run) {
    MessageBoxRecord record;
    record.owner = run.owner;
    record.caption = run.caption;
    record.text = run.text;
    record.type = run.type;
    if (auto* box = qobject_cast<QMessageBox*>(run.box)) {
        record.shownCaption = ToApiString(box->windowTitle());
        record.shownText = ToApiString(box->text());
    }
    BoxLog().push_back(record);
    ++openBoxes;
    QTimer::singleShot(
        std::max(0, NextAnswers().boxDelayMs), run.box,
        [answer = run.answer, result = NextAnswers().boxResult]() { answer(result); });
}

DWORD RecordFileChooser(const FileChooserRequest& r) {
    FileLog().push_back(
        FileDialogRecord{r.owner, r.title, r.proposedName, r.filters, r.flags, r.initialDir});
    return NextAnswers().file == Answers::File::Fail ? NextAnswers().fileError : 0;
}

void AnswerFileChooser(const FileChooserRun& run) {
    // The first showing takes the chosen path; shown again after a refusal, the chooser is
    // cancelled, as a person giving up would.
    const Answers& a = NextAnswers();
    bool pick = run.round == 0 && a.file == Answers::File::Choose;
    QTimer::singleShot(std::max(0, a.fileDelayMs), run.chooser,
                       [pick, path = a.filePath, choose = run.choose, cancel = run.cancel]() {
                           if (pick)
                               choose(path);
                           else
                               cancel();
                       });
}

} // namespace

bool StartOffscreenApplication() {
    if (!qApp) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static char name[] = "gravity_tests";
        static char* argv[] = {name, nullptr};
        if (!PlatformInit(1, argv))
            return false;
    }
    NextAnswers() = Answers{};
    ModalHooks& hooks = InstalledModalHooks();
    hooks.messageBoxOpening = AnswerMessageBox;
    hooks.messageBoxClosed = []() { --openBoxes; };
    hooks.fileChooserOpening = RecordFileChooser;
    hooks.fileChooserShown = AnswerFileChooser;
    return true;
}

void TestResetPlatform() {
    DestroyAllWindows();
    KillAllTimers();
    ClearQueue();
    ClearAsyncKeys();
    SetSyncKeys(KeyStateArray{});
    BoxLog().clear();
    FileLog().clear();
    NextAnswers() = Answers{};
}

std::string TestTextAsShown(const std::string& bytes) {
    return ToApiString(FromApiText(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void TestAnswerMessageBoxes(int result, int delayMs) {
    NextAnswers().boxResult = result;
    NextAnswers().boxDelayMs = delayMs;
}

const std::vector<MessageBoxRecord>& TestMessageBoxLog() {
    return BoxLog();
}
void TestClearMessageBoxLog() {
    BoxLog().clear();
}
bool TestMessageBoxOpen() {
    return openBoxes > 0;
}

void TestChooseFile(const std::string& path, int delayMs) {
    NextAnswers().file = Answers::File::Choose;
    NextAnswers().filePath = path;
    NextAnswers().fileDelayMs = delayMs;
}

void TestCancelFileDialogs(int delayMs) {
    NextAnswers().file = Answers::File::Cancel;
    NextAnswers().fileDelayMs = delayMs;
}

void TestFailFileDialogs(DWORD errorCode) {
    NextAnswers().file = Answers::File::Fail;
    NextAnswers().fileError = errorCode;
}

const std::vector<FileDialogRecord>& TestFileDialogLog() {
    return FileLog();
}

void TestKeyDown(HWND hwnd, int vk, unsigned modifiers) {
    SendKeys(hwnd, vk, modifiers, true, false);
}
void TestKeyUp(HWND hwnd, int vk, unsigned modifiers) {
    SendKeys(hwnd, vk, modifiers, false, true);
}
void TestKeyPress(HWND hwnd, int vk, unsigned modifiers) {
    SendKeys(hwnd, vk, modifiers, true, true);
}

void TestDesktopKeyPress(HWND hwnd, int vk, unsigned modifiers) {
    const int key = QtKeyFromVirtual(vk);
    if (!KeyTarget(hwnd) || key == Qt::Key_unknown)
        return;
    if (!QApplication::activePopupWidget())
        KeyTarget(hwnd)->window()->activateWindow();
    // QTest offers each press to the application's shortcuts before the widget gets it. Each
    // event goes where the keyboard is when it comes: a press that opened a menu is released
    // in the menu, as the desktop's keyboard grab does it.
    const std::pair<unsigned, Qt::Key> modifierKeys[] = {
        {TEST_SHIFT, Qt::Key_Shift}, {TEST_CTRL, Qt::Key_Control}, {TEST_ALT, Qt::Key_Alt}};
    const Qt::KeyboardModifiers mods = QtModifiers(modifiers);
    Qt::KeyboardModifiers held;
    for (auto [flag, mkey] : modifierKeys)
        if (modifiers & flag) {
            held |= QtModifiers(flag);
            QTest::keyPress(KeyTarget(hwnd), mkey, held);
        }
    QTest::keyPress(KeyTarget(hwnd), static_cast<Qt::Key>(key), mods);
    if (QWidget* target = KeyTarget(hwnd))
        QTest::keyRelease(target, static_cast<Qt::Key>(key), mods);
    for (auto [flag, mkey] : modifierKeys)
        if (QWidget* target = KeyTarget(hwnd); target && (modifiers & flag))
            QTest::keyRelease(target, mkey, mods);
}

bool TestClientHasFocus(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return w && w->client && QApplication::focusWidget() == w->client;
}

void TestMouseMove(HWND hwnd, int x, int y) {
    SendMouse(hwnd, QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton);
}
void TestMouseDown(HWND hwnd, int x, int y) {
    SendMouse(hwnd, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
}
void TestMouseUp(HWND hwnd, int x, int y) {
    SendMouse(hwnd, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}
void TestMouseDrag(HWND hwnd, int x, int y, bool rightButton) {
    SendMouse(hwnd, QEvent::MouseMove, x, y, Qt::NoButton,
              rightButton ? Qt::RightButton : Qt::LeftButton);
}
void TestRightMouseDown(HWND hwnd, int x, int y) {
    SendMouse(hwnd, QEvent::MouseButtonPress, x, y, Qt::RightButton, Qt::RightButton);
}
void TestRightMouseUp(HWND hwnd, int x, int y) {
    SendMouse(hwnd, QEvent::MouseButtonRelease, x, y, Qt::RightButton, Qt::NoButton);
}
void TestMouseWheel(HWND hwnd, int x, int y, int turn) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->client)
        return;
    QPointF local(x, y);
    QPointF global = w->client->mapToGlobal(local);
    QCoreApplication::postEvent(w->client, new QWheelEvent(local, global, QPoint(), QPoint(0, turn),
                                                           Qt::NoButton, Qt::NoModifier,
                                                           Qt::NoScrollPhase, false));
}

namespace {

QChartView* ChartViewOf(HWND chart) {
    PlatWindow* w = LiveWindow(chart);
    return w && w->widget ? qobject_cast<QChartView*>(w->widget.data()) : nullptr;
}

} // namespace

COLORREF TestChartSeriesColour(HWND chart, int series) {
    QChartView* view = ChartViewOf(chart);
    if (!view || series < 0 || series >= view->chart()->series().size())
        return CLR_INVALID;
    auto* line = qobject_cast<QLineSeries*>(view->chart()->series()[series]);
    if (!line)
        return CLR_INVALID;
    const QColor c = line->pen().color();
    return RGB(c.red(), c.green(), c.blue());
}

std::vector<double> TestChartYLabels(HWND chart) {
    std::vector<double> labels;
    QChartView* view = ChartViewOf(chart);
    if (!view)
        return labels;
    const auto axes = view->chart()->axes(Qt::Vertical);
    auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
    if (!axis)
        return labels;
    const double low = axis->min(), high = axis->max();
    if (axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() > 0) {
        const double step = axis->tickInterval();
        for (double v = axis->tickAnchor() + std::ceil((low - axis->tickAnchor()) / step) * step;
             v <= high + step * 1e-9; v += step)
            labels.push_back(v);
    } else if (axis->tickCount() > 1) {
        for (int i = 0; i < axis->tickCount(); ++i)
            labels.push_back(low + (high - low) * i / (axis->tickCount() - 1));
    }
    return labels;
}

void TestCloseWindow(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    if (w && w->widget)
        QCoreApplication::postEvent(w->widget->window(), new QCloseEvent);
}

bool TestChooseMenuItem(HWND hwnd, UINT command) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget)
        return false;
    auto* bar = w->widget->findChild<QMenuBar*>();
    QAction* action = bar ? FindAction(bar, command) : nullptr;
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool TestOpenMenu(HWND hwnd, int index) {
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget || index < 0)
        return false;
    auto* bar = w->widget->findChild<QMenuBar*>();
    if (!bar || index >= bar->actions().size())
        return false;
    QAction* action = bar->actions()[index];
    if (!action->menu())
        return false;
    bar->setActiveAction(action);
    return QApplication::activePopupWidget() != nullptr;
}

bool TestMenuOpen() {
    return OpenMenuOwner() != nullptr;
}

int TestOpenMenuDepth() {
    int depth = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(top) && top->isVisible())
            ++depth;
    return depth;
}

std::vector<std::string> TestMenuLines(HWND hwnd) {
    std::vector<std::string> out;
    PlatWindow* w = LiveWindow(hwnd);
    if (!w || !w->widget)
        return out;
    if (auto* bar = w->widget->findChild<QMenuBar*>())
        DescribeMenu(bar, 0, out);
    return out;
}

int TestMenuItemChecked(HWND hwnd, UINT command) {
    PlatWindow* w = LiveWindow(hwnd);
    auto* bar = w && w->widget ? w->widget->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return -1;
    for (QAction* a : bar->findChildren<QAction*>())
        if (!a->menu() && !a->isSeparator() && a->data().toUInt() == command)
            return a->isCheckable() && a->isChecked() ? 1 : 0;
    return -1;
}

bool TestClickDlgItem(HWND dialog, int id) {
    PlatWindow* c = DialogControl(dialog, id);
    auto* button = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

bool TestTypeDlgItemText(HWND dialog, int id, const std::string& text) {
    PlatWindow* c = DialogControl(dialog, id);
    auto* edit = c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
    if (!edit || !edit->isEnabled() || edit->isReadOnly())
        return false;
    // As a person would: select everything, then type the new text.
    edit->selectAll();
    edit->insert(FromApiText(text.c_str()));
    return true;
}

bool TestFocusDlgItem(HWND dialog, int id) {
    PlatWindow* c = DialogControl(dialog, id);
    if (!c || !c->widget->isEnabled())
        return false;
    QWidget* top = c->widget->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    c->widget->setFocus(Qt::TabFocusReason);
    return c->widget->hasFocus();
}

bool TestDlgItemRect(HWND dialog, int id, RECT* rect) {
    PlatWindow* c = DialogControl(dialog, id);
    if (!c || !rect)
        return false;
    QRect g = c->widget->geometry();
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return true;
}

HWND TestActiveDialog() {
    // The newest visible modal dialog is on top of everything; else the newest visible one.
    PlatWindow* best = nullptr;
    for (PlatWindow* w : TopLevelWindows()) {
        if (w->kind != PlatWindow::Kind::Dialog || !w->widget || !w->widget->isVisible() ||
            w->ended)
            continue;
        if (!best || (w->modal && !best->modal) ||
            (w->modal == best->modal && w->serial > best->serial))
            best = w;
    }
    return best;
}

void TestRunUntilIdle() {
    for (int round = 0; round < 1000; ++round) {
        PumpQtEvents(false);
        QCoreApplication::sendPostedEvents();
        if (DispatchAvailable() == 0) {
            PumpQtEvents(false);
            if (QueueSize() == 0 && DispatchAvailable() == 0)
                return;
        }
    }
}

void TestRunFor(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        PumpQtEvents(false);
        if (DispatchAvailable() == 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            wake.start(static_cast<int>(std::min<long long>(left.count(), 50)));
            PumpQtEvents(true);
        }
    }
}

bool TestRunUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        PumpQtEvents(false);
        if (DispatchAvailable() == 0 && !done()) {
            wake.start(10);
            PumpQtEvents(true);
        }
    }
    return done();
}

size_t TestPendingMessageCount() {
    return QueueSize();
}

bool TestSaveWindowImage(HWND hwnd, const std::string& pngPath) {
    QImage* image = WindowBacking(hwnd);
    return image && !image->isNull() && image->save(QString::fromStdString(pngPath), "PNG");
}
