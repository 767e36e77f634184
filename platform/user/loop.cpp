// Our message queue and loop: posted and input messages, WM_QUIT, paints and timer ticks.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <deque>

#include "platform/user/user_internal.h"

namespace {

struct Queued {
    MSG msg{};
    bool input = false;
    KeyStateArray keys{};
};

std::deque<Queued>& Queue() {
    static std::deque<Queued> queue;
    return queue;
}

bool quitPending = false;
int quitCode = 0;
int dispatchDepth = 0;
int pumpDepth = 0;

QElapsedTimer& Clock() {
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock;
}

qint64 lastPump = 0; // ms of the last Qt event pass

bool Matches(const MSG& m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter)
        return false;
    if (min == 0 && max == 0)
        return true;
    return m.message >= min && m.message <= max;
}

void Push(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool input) {
    Queued q;
    q.msg.hwnd = hwnd;
    q.msg.message = msg;
    q.msg.wParam = wParam;
    q.msg.lParam = lParam;
    q.msg.time = MessageTime();
    if (input) {
        q.input = true;
        q.keys = AsyncKeys();
    }
    Queue().push_back(q);
}

// Counts program code on the stack, so windows freed meanwhile wait until it has returned.
struct DepthGuard {
    DepthGuard() { ++dispatchDepth; }
    ~DepthGuard() { --dispatchDepth; }
};

} // namespace

DWORD MessageTime() {
    return static_cast<DWORD>(Clock().elapsed());
}

int DispatchDepth() {
    return dispatchDepth;
}

void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!LiveWindow(hwnd))
        return;
    // The pointer moves faster than anyone draws: one pending move per window is enough.
    if (msg == WM_MOUSEMOVE && !Queue().empty()) {
        Queued& last = Queue().back();
        if (last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == hwnd) {
            last.msg.wParam = wParam;
            last.msg.lParam = lParam;
            last.keys = AsyncKeys();
            return;
        }
    }
    Push(hwnd, msg, wParam, lParam, true);
}

void PostSize(HWND hwnd, WPARAM kind, LPARAM size) {
    if (!LiveWindow(hwnd))
        return;
    for (Queued& q : Queue()) {
        if (q.msg.hwnd == hwnd && q.msg.message == WM_SIZE) {
            q.msg.wParam = kind;
            q.msg.lParam = size;
            return;
        }
    }
    Push(hwnd, WM_SIZE, kind, size, false);
}

void WakeLoop() {
    Push(nullptr, WM_NULL, 0, 0, false);
}

void PurgeMessagesFor(HWND hwnd) {
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        if (it->msg.hwnd == hwnd)
            it = q.erase(it);
        else
            ++it;
    }
}

void ClearQueue() {
    Queue().clear();
    quitPending = false;
    quitCode = 0;
}

size_t QueueSize() {
    return Queue().size();
}

bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool allowQuit) {
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!Matches(it->msg, filter, min, max))
            continue;
        *out = it->msg;
        if (remove) {
            if (it->input)
                SetSyncKeys(it->keys);
            q.erase(it);
        }
        return true;
    }
    if (allowQuit && quitPending) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(static_cast<intptr_t>(quitCode));
        out->time = MessageTime();
        if (remove)
            quitPending = false;
        return true;
    }
    if (min == 0 || (WM_PAINT >= min && WM_PAINT <= max)) {
        for (PlatWindow* w : TopLevelWindows()) {
            HWND h = w;
            // Hidden windows are not painted; their paint waits until they show.
            if (!w->paintPending || (filter && filter != h) || !w->widget ||
                !w->widget->isVisible())
                continue;
            *out = MSG{};
            out->hwnd = h;
            out->message = WM_PAINT;
            out->time = MessageTime();
            return true; // stays pending until BeginPaint or the dispatch validates it
        }
    }
    if (min == 0 || (WM_TIMER >= min && WM_TIMER <= max))
        return TakeTimerTick(filter, out, remove);
    return false;
}

void PumpQtEvents(bool wait) {
    if (!qApp)
        return;
    ++pumpDepth;
    if (dispatchDepth == 0) {
        // No program code is running: widgets of destroyed windows can go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeDeadWindows();
    }
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    --pumpDepth;
    lastPump = Clock().elapsed();
}

// Sends WM_ENTERIDLE to the window whose menu is open, as a menu's own loop does when idle.
static void NotifyMenuIdle() {
    HWND owner = OpenMenuOwner();
    if (!owner)
        return;
    SyncKeysFromAsync();
    SendMessageA(owner, WM_ENTERIDLE, MSGF_MENU, 0);
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg || (hwnd && !LiveWindow(hwnd)))
        return -1;
    for (;;) {
        // Keep Qt responsive even when the program keeps the queue full.
        if (Clock().elapsed() - lastPump > 20)
            PumpQtEvents(false);
        if (NextMessage(msg, hwnd, filterMin, filterMax, true, true)) {
            if (RouteKeyToOpenMenu(*msg))
                continue;
            return msg->message == WM_QUIT ? 0 : 1;
        }
        PumpQtEvents(false);
        if (NextMessage(msg, hwnd, filterMin, filterMax, true, true)) {
            if (RouteKeyToOpenMenu(*msg))
                continue;
            return msg->message == WM_QUIT ? 0 : 1;
        }
        NotifyMenuIdle();
        if (QueueSize() > 0 && NextMessage(msg, hwnd, filterMin, filterMax, false, true))
            continue;
        if (hwnd && !LiveWindow(hwnd))
            return -1; // the window waited for is gone
        PumpQtEvents(true);
    }
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg || (hwnd && !LiveWindow(hwnd)))
        return FALSE;
    if (NextMessage(msg, hwnd, filterMin, filterMax, remove & PM_REMOVE, true))
        return TRUE;
    PumpQtEvents(false);
    return NextMessage(msg, hwnd, filterMin, filterMax, remove & PM_REMOVE, true) ? TRUE : FALSE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window posts a thread message, which the loop returns with no window.
    if (hwnd && !LiveWindow(hwnd))
        return FALSE;
    if (msg == WM_QUIT) {
        PostQuitMessage(static_cast<int>(wParam));
        return TRUE;
    }
    Push(hwnd, msg, wParam, lParam, false);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!LookupHandle(hwnd))
        return 0;
    DepthGuard guard;
    return CallWindow(hwnd, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN || !LiveWindow(msg->hwnd))
        return FALSE;
    int vk = static_cast<int>(msg->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int ch = 0;
    if (vk >= 'A' && vk <= 'Z')
        ch = ctrl ? vk - 'A' + 1 : (shift ? vk : vk - 'A' + 'a');
    else if ((vk >= '0' && vk <= '9' && !shift) || vk == VK_SPACE || vk == VK_RETURN ||
             vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB)
        ch = vk;
    if (!ch)
        return FALSE;
    Push(msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam, false);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        // A tick calls its timer procedure, and only while that timer still exists.
        if (!TimerIsLive(msg->hwnd, msg->wParam, msg->lParam))
            return 0;
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        DepthGuard guard;
        proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTime());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    PlatWindow* w = LiveWindow(msg->hwnd);
    if (!w)
        return 0;
    HWND hwnd = msg->hwnd;
    LRESULT result;
    {
        DepthGuard guard;
        result = CallWindow(hwnd, msg->message, msg->wParam, msg->lParam);
    }
    // A paint handler that never validated would be asked again at once, forever.
    if (msg->message == WM_PAINT)
        if (PlatWindow* still = LiveWindow(hwnd))
            still->paintPending = false;
    return result;
}

void RunModalLoop(const std::function<bool()>& done, HWND dialog) {
    struct KeyResync {
        ~KeyResync() { ResyncKeysAfterModal(); }
    } resync;
    MSG msg;
    while (!done()) {
        BOOL r = GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0) {
            // The program is quitting: end this loop and let the outer one see the quit too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (r < 0)
            return;
        if (dialog && LiveWindow(dialog) && IsDialogMessageA(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
