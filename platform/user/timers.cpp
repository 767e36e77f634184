// SetTimer/KillTimer on Qt timers: a tick marks its timer pending (merging late ticks), and
// the loop turns a pending timer into one WM_TIMER when the queue is empty.
#include <QObject>
#include <QTimerEvent>

#include <map>

#include "platform/user/user_internal.h"

namespace {

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    TIMERPROC proc = nullptr;
    int qtId = 0;
    bool pending = false;
    uint64_t dueOrder = 0; // order in which timers became pending
};

std::vector<Timer>& Timers() {
    static std::vector<Timer> timers;
    return timers;
}

uint64_t pendingCounter = 0;
UINT_PTR nextThreadTimerId = 0x7F00;

class TimerHost : public QObject {
  protected:
    void timerEvent(QTimerEvent* event) override {
        for (Timer& t : Timers()) {
            if (t.qtId == event->timerId()) {
                if (!t.pending) {
                    t.pending = true;
                    t.dueOrder = ++pendingCounter;
                }
                return;
            }
        }
    }
};

TimerHost& Host() {
    static TimerHost* host = new TimerHost;
    return *host;
}

void StopQt(Timer& t) {
    if (t.qtId)
        Host().killTimer(t.qtId);
    t.qtId = 0;
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !LiveWindow(hwnd))
        return 0;
    if (!hwnd) {
        // A timer without a window gets an id of its own, unless it names one it already has.
        bool known = false;
        for (const Timer& t : Timers())
            known |= (!t.hwnd && t.id == id && id != 0);
        if (!known)
            id = nextThreadTimerId++;
    }
    // Below 10 ms or beyond about 24 days the period is clamped, as the desktop does.
    UINT period = std::clamp<UINT>(elapse, 10u, 0x7FFFFFFFu);
    for (Timer& t : Timers()) {
        if (t.hwnd == hwnd && t.id == id) {
            StopQt(t);
            t.proc = proc;
            t.pending = false;
            t.qtId = Host().startTimer(static_cast<int>(period), Qt::PreciseTimer);
            return t.qtId ? (id ? id : 1) : 0;
        }
    }
    Timer t;
    t.hwnd = hwnd;
    t.id = id;
    t.proc = proc;
    t.qtId = Host().startTimer(static_cast<int>(period), Qt::PreciseTimer);
    if (!t.qtId)
        return 0;
    Timers().push_back(t);
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    if (hwnd && !Lookup<PlatWindow>(hwnd))
        return FALSE;
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            StopQt(*it);
            timers.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void KillTimersOf(HWND hwnd) {
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->hwnd == hwnd) {
            StopQt(*it);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

void KillAllTimers() {
    for (Timer& t : Timers())
        StopQt(t);
    Timers().clear();
}

bool TakeTimerTick(HWND filter, MSG* out, bool remove) {
    Timer* first = nullptr;
    for (Timer& t : Timers()) {
        if (!t.pending || (filter && t.hwnd != filter))
            continue;
        if (!first || t.dueOrder < first->dueOrder)
            first = &t;
    }
    if (!first)
        return false;
    *out = MSG{};
    out->hwnd = first->hwnd;
    out->message = WM_TIMER;
    out->wParam = first->id;
    out->lParam = reinterpret_cast<LPARAM>(first->proc);
    out->time = MessageTime();
    if (remove)
        first->pending = false;
    return true;
}

bool TimerIsLive(HWND hwnd, UINT_PTR id, LPARAM proc) {
    for (const Timer& t : Timers())
        if (t.hwnd == hwnd && t.id == id)
            return proc == 0 || reinterpret_cast<LPARAM>(t.proc) == proc;
    return false;
}
