// Test seams: start the offscreen application, answer message boxes and the file chooser,
// feed input into windows, read pixels and run the message loop, all without a person.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/api.h"

// Starts the application on Qt's offscreen platform (unless QT_QPA_PLATFORM is set) once per
// process, and turns on automatic answers: every message box is answered IDOK at once and
// every file chooser is cancelled, until a test says otherwise. Returns false on failure.
bool StartOffscreenApplication();

// Destroys every window, kills every timer, empties the queue and the logs, and restores the
// automatic answers. Registered resources stay.
void TestResetPlatform();

// ---- Message boxes -----------------------------------------------------------------------

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0; // MB_ICON... | buttons
    // What the box shows, read back from it as UTF-8 (the texts above are the bytes passed).
    std::string shownCaption;
    std::string shownText;
    UINT Icon() const { return type & MB_ICONMASK; }
};

// Later boxes are answered with `result` after they have stayed open for `delayMs` of their
// own modal loop (ticks and posts keep being dispatched meanwhile).
void TestAnswerMessageBoxes(int result, int delayMs = 0);
// Every box shown so far, oldest first.
const std::vector<MessageBoxRecord>& TestMessageBoxLog();
void TestClearMessageBoxLog();
// True while a message box is open (for checks made from inside its modal loop).
bool TestMessageBoxOpen();

// ---- File chooser ------------------------------------------------------------------------

struct FileDialogRecord {
    HWND owner = nullptr;
    std::string title;
    std::string proposedName;         // the record's lpstrFile on entry
    std::vector<std::string> filters; // the labels and patterns as shown, e.g. "All (*.*) (*)"
    DWORD flags = 0;
    std::string initialDir; // the record's lpstrInitialDir ("" when null)
};

// Later choosers select `path` after `delayMs`. The chooser's checks apply: a file that does
// not exist (OFN_FILEMUSTEXIST) is refused with a warning box, and the chooser shown again
// is then cancelled.
void TestChooseFile(const std::string& path, int delayMs = 0);
void TestCancelFileDialogs(int delayMs = 0);
// Later choosers fail with this CommDlgExtendedError code instead of opening.
void TestFailFileDialogs(DWORD errorCode);
const std::vector<FileDialogRecord>& TestFileDialogLog();

// ---- Texts ---------------------------------------------------------------------------------

// What a window or control shows, read back as the program reads it, for the bytes a
// program passes: the API's narrow strings are UTF-8, and bytes that are not part of a
// character show as U+FFFD.
std::string TestTextAsShown(const std::string& bytes);

// ---- Input ---------------------------------------------------------------------------------

enum : unsigned { TEST_SHIFT = 1, TEST_CTRL = 2, TEST_ALT = 4 };

// Key events delivered to the window as the desktop would deliver them (through Qt); the
// modifiers are held around the key. The events are queued: run the loop to dispatch them.
void TestKeyDown(HWND hwnd, int virtualKey, unsigned modifiers = 0);
void TestKeyUp(HWND hwnd, int virtualKey, unsigned modifiers = 0);
void TestKeyPress(HWND hwnd, int virtualKey, unsigned modifiers = 0); // down, then up
// A key pressed and released as the window system delivers it to the window that has the
// keyboard, its modifiers held around it: shortcuts first (the menu bar's Alt+letter), then
// the widget with the focus. Delivered at once, before this returns.
void TestDesktopKeyPress(HWND hwnd, int virtualKey, unsigned modifiers = 0);
// Whether the keyboard focus is on the window's client area (not its menu bar or elsewhere).
bool TestClientHasFocus(HWND hwnd);
// Mouse at client coordinates.
void TestMouseMove(HWND hwnd, int x, int y);
void TestMouseDown(HWND hwnd, int x, int y);
void TestMouseUp(HWND hwnd, int x, int y);
// The pointer moved to (x, y) with the left (or else the right) button held: a drag.
void TestMouseDrag(HWND hwnd, int x, int y, bool rightButton = false);
void TestRightMouseDown(HWND hwnd, int x, int y);
void TestRightMouseUp(HWND hwnd, int x, int y);
// The wheel turned by `turn` (WHEEL_DELTA a notch, positive away from the user) with the
// pointer at (x, y).
void TestMouseWheel(HWND hwnd, int x, int y, int turn);
// A chart control's series colour (CLR_INVALID for no such series), and the values its y axis
// is labelled at, lowest first, as its ticks fall on the range shown.
COLORREF TestChartSeriesColour(HWND chart, int series);
std::vector<double> TestChartYLabels(HWND chart);
// The close box of a top-level window or dialog.
void TestCloseWindow(HWND hwnd);
// Chooses the menu bar's item with this command number, as a click would; false if none.
bool TestChooseMenuItem(HWND hwnd, UINT command);
// Opens the menu bar's popup number `index` (0 = the first) as a click would; while it is
// open, keys fed to the window go to the menu and the window gets WM_ENTERIDLE when idle.
bool TestOpenMenu(HWND hwnd, int index);
bool TestMenuOpen();
// How many drop-downs are open, one inside the other (0 when none).
int TestOpenMenuDepth();
// The menu bar as text, one line per item, popups indented by two blanks, e.g.
// "&File", "  &New [Ctrl+n]", "  ---", ...; the hint after "\b" shown in brackets, and
// " (checked)" after an item with a check mark.
std::vector<std::string> TestMenuLines(HWND hwnd);
// Whether the menu bar shows a check mark on the item with this command: 1 checked, 0 not,
// -1 when the bar has no such item.
int TestMenuItemChecked(HWND hwnd, UINT command);

// Dialog controls, as a user would work them: a click on a button or radio button; typing
// replaces the edit's text (EN_CHANGE follows); focusing moves the keyboard focus (the edit
// that loses it reports EN_KILLFOCUS).
bool TestClickDlgItem(HWND dialog, int id);
bool TestTypeDlgItemText(HWND dialog, int id, const std::string& text);
bool TestFocusDlgItem(HWND dialog, int id);
// The control's rectangle in pixels within the dialog's client area.
bool TestDlgItemRect(HWND dialog, int id, RECT* rect);
// The dialog on top: the newest visible modal dialog, else the newest visible one; or null.
HWND TestActiveDialog();

// ---- Loop ----------------------------------------------------------------------------------

// Dispatches queued messages and Qt events until both are empty (timers not yet due wait).
void TestRunUntilIdle();
// Dispatches for `ms` milliseconds of real time, sleeping when idle (timers tick).
void TestRunFor(int ms);
// Dispatches until `done` returns true or `timeoutMs` passes; returns done().
bool TestRunUntil(const std::function<bool()>& done, int timeoutMs);
size_t TestPendingMessageCount();

// ---- Pixels (any DC or bitmap; CLR_INVALID outside) -------------------------------------

COLORREF TestGetPixel(HDC dc, int x, int y);
COLORREF TestGetBitmapPixel(HBITMAP bitmap, int x, int y);
bool TestGetBitmapSize(HBITMAP bitmap, int* width, int* height);
// A bitmap of width x height logical pixels holding `scale` device pixels per logical pixel
// along each axis, black, as CreateCompatibleBitmap makes one for a window on a screen of that
// device pixel ratio; null when it cannot be made. Deleted with DeleteObject.
HBITMAP TestCreateScaledBitmap(int width, int height, int scale);
// Saves what a window's client area shows (its backing image) as PNG, for a person to view.
bool TestSaveWindowImage(HWND hwnd, const std::string& pngPath);
