// Shared by the platform's window, loop, timer, dialog, menu and test parts (Qt inside).
#pragma once

#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>

#include "platform/internal.h"

// ---- Keys ----------------------------------------------------------------------------------

// One byte per virtual key: 0x80 down, 0x01 toggled.
using KeyStateArray = std::array<uint8_t, 256>;

int VirtualKeyFromQt(int qtKey);      // 0 when the key has no virtual code
int QtKeyFromVirtual(int virtualKey); // Qt::Key_unknown when none
// State as the desktop reports it now (updated by an application-wide event filter).
const KeyStateArray& AsyncKeys();
void SetAsyncKey(int virtualKey, bool down);
void ClearAsyncKeys();
// Hides a top-level widget; when it had the keyboard, its owner's window takes it back
// (a window manager would do that; without one the keys would reach nothing).
void HideTopLevel(QWidget* top);
// Taken when a modal run (message box, file chooser, modal dialog) starts: when it is over
// and its window hidden, the window that had the keyboard before gets it back, unless a
// visible window took it meanwhile. Without this nobody would: a box with no owner has no
// window to return to, and without a window manager the keys would reach nothing.
class KeyboardReturn {
  public:
    KeyboardReturn();
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

  private:
    QPointer<QWidget> previous_;
};
// After a modal run: releases that fell on blocked windows were never seen.
void ResyncKeysAfterModal();
// State as of the input message last taken from the queue (what GetKeyState reports).
void SetSyncKeys(const KeyStateArray& keys);
void SyncKeysFromAsync();
void InstallKeyTracker();

// ---- Queue and loop --------------------------------------------------------------------------

// Input from Qt (keys, mouse): carries a snapshot of the key state for GetKeyState.
void PostInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Posts WM_SIZE, replacing one still queued for the same window.
void PostSize(HWND hwnd, WPARAM kind, LPARAM size);
// Wakes a loop waiting in GetMessageA (a WM_NULL with no window).
void WakeLoop();
// Takes (or peeks) the next message: posted ones, then WM_QUIT (when allowQuit), then paints,
// then timer ticks. False when there is none.
bool NextMessage(MSG* out, HWND filter, UINT min, UINT max, bool remove, bool allowQuit);
// Lets Qt deliver its events; waiting for one when `wait`.
void PumpQtEvents(bool wait);
void PurgeMessagesFor(HWND hwnd);
void ClearQueue();
size_t QueueSize();
DWORD MessageTime(); // ms since the platform started
// Program code running (inside DispatchMessageA or SendMessageA); freed windows wait for 0.
int DispatchDepth();

// Runs a nested loop until `done` returns true or WM_QUIT arrives (which is posted again for
// the outer loop). Dialog routing applies to `dialog` when given.
void RunModalLoop(const std::function<bool()>& done, HWND dialog);

// ---- Windows -------------------------------------------------------------------------------

PlatWindow* LiveWindow(HWND hwnd); // live and not being destroyed
uint64_t NextWindowSerial();
void TrackWindow(PlatWindow* w);          // a new top-level window or dialog
HWND HwndOfWidget(const QWidget* widget); // the window or control a widget stands for
void TagWidget(QWidget* widget, HWND hwnd);
// Calls the window procedure, or for dialogs the dialog procedure followed by default
// dialog handling; 0 for dead windows.
LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void InvalidateWindow(PlatWindow* w, bool erase);
std::vector<PlatWindow*> TopLevelWindows(); // live top-level windows and dialogs
QWidget* TopWidgetOf(HWND hwnd);            // the Qt window standing for hwnd (frame or dialog)
void DestroyAllWindows();
void FreeDeadWindows(); // frees destroyed window structs when no program code runs

// ---- Timers ---------------------------------------------------------------------------------

// Takes a pending tick (filter: a window or null for all) as a WM_TIMER message.
bool TakeTimerTick(HWND filter, MSG* out, bool remove);
// The timer procedure of a live timer, when lParam names it (or 0: the window procedure).
bool TimerIsLive(HWND hwnd, UINT_PTR id, LPARAM proc);
void KillTimersOf(HWND hwnd);
void KillAllTimers();

// ---- Menus ----------------------------------------------------------------------------------

void AttachMenuBar(PlatWindow* w, HMENU menu);
// The window whose menu is open, or null.
HWND OpenMenuOwner();
// Delivers a key message to the open menu instead of its window (as a menu loop does).
bool RouteKeyToOpenMenu(const MSG& msg);

// ---- Dialogs --------------------------------------------------------------------------------

HWND CreateDialogFromTemplate(LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param,
                              bool modal);
INT_PTR DefaultDialogHandling(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
