// The platform API: our own subset of the Win32 USER, GDI, common-dialog and kernel calls, on Qt 6.
//
// Every call refuses a null or deleted handle (it returns FALSE, 0 or a null handle and does
// nothing). Everything runs on the one thread that called PlatformInit.
#pragma once

#include "platform/api_constants.h"
#include "platform/api_types.h"

// ---- Small helpers ----------------------------------------------------------------------

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

constexpr WORD LOWORD(uintptr_t v) {
    return static_cast<WORD>(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
    return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(MAKELONG(lo, hi));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(MAKELONG(lo, hi));
}
// Signed client coordinates packed in a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(l)));
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(l)));
}
// The signed turn of the wheel in a WM_MOUSEWHEEL's wParam.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) {
    return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(w)));
}

// A resource named by number travels as a "pointer" below 0x10000.
inline LPSTR MAKEINTRESOURCEA(int id) {
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEA(id)
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

inline LPSTR const IDC_ARROW = MAKEINTRESOURCEA(32512);
inline LPSTR const IDI_APPLICATION = MAKEINTRESOURCEA(32512);

// ---- Process entry ----------------------------------------------------------------------

// Starts the GUI application from main's arguments (Qt options such as -platform are taken
// out of argv). Returns false, after printing nothing, when no display can be opened; the
// caller reports that and exits. Safe to call more than once.
bool PlatformInit(int argc, char** argv);
// Why PlatformInit failed, for the caller's one-line report ("" after success).
const char* PlatformInitError();
// The module handle to give WinMain as its instance (never null after PlatformInit).
HINSTANCE GetModuleHandleA(LPCSTR moduleName);
// The command line after the program name, as one text ("" when none).
LPSTR GetCommandLineA();

// ---- Windows, classes, messages (USER) --------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// Sends WM_CREATE (with lParam = the creation parameter) to the class's procedure before
// it returns; the caller's handle variable is still null at that time.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmdShow); // returns whether it was visible before
BOOL IsWindowVisible(HWND hwnd);
BOOL IsZoomed(HWND hwnd); // a top-level window is maximized (as the desktop reports it now)
BOOL EnableWindow(HWND hwnd, BOOL enable); // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
HWND SetFocus(HWND hwnd); // returns the window that had the focus
HWND GetFocus();
// Client rectangle: (0, 0, width, height); the client area lies below the menu bar.
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect); // frame position and size, screen pixels
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// A top-level window's show state and its normal rectangle (in MoveWindow's terms, kept while
// it is maximized or minimized). On Wayland the compositor places windows: the position read
// back is then not the window's place on the screen.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
HWND GetParent(HWND hwnd);
// Marks the client area for repainting: one WM_PAINT is queued (never two pending).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd); // delivers a pending WM_PAINT at once

// Waits for the next message of our queue (for any window when hwnd is null; filters
// other than 0, 0 are honoured). Returns 0 for WM_QUIT, -1 for a bad argument, else 1.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure (or dialog procedure) at once and returns its result.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode); // the code comes back as WM_QUIT's wParam
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

// ---- Timers ------------------------------------------------------------------------------

// A periodic tick every `elapse` ms, delivered through the message loop as WM_TIMER; its
// dispatch calls `proc` (or the window procedure when proc is null). At most one tick of a
// timer is pending: ticks falling due meanwhile merge. Setting an existing id replaces it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Keyboard ----------------------------------------------------------------------------

// High bit (0x8000 as a negative SHORT) set while the key is down; low bit toggles.
SHORT GetKeyState(int virtualKey);

// ---- Dialogs from templates --------------------------------------------------------------

// Modeless: WM_INITDIALOG is sent to `proc` before this returns; the dialog shows when its
// template style has WS_VISIBLE.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
// Modal: runs a nested message loop (timer ticks and posted messages keep flowing) until
// EndDialog; returns EndDialog's result, or -1 when the dialog could not be made.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                        LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// Routes keyboard messages meant for the dialog (Enter, Escape, Tab) and reports TRUE
// when it consumed the message.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
// Setting an edit's text sends WM_COMMAND(EN_CHANGE) to the dialog before this returns.
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
// Copies at most size - 1 characters and a NUL; returns the number copied.
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
// Checks `check` and unchecks the others of first..last.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id); // BST_CHECKED or BST_UNCHECKED
// SendMessageA to the dialog's control `id` (0 when there is none).
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// A list box's line `index`: at most size - 1 characters and a NUL; returns the number
// copied, or LB_ERR (with an empty buffer) for a bad index or control.
int ListBoxItemText(HWND listBox, int index, LPSTR buffer, int size);
// Writes line `index` of a list box into buffer (at most size - 1 bytes and a NUL); returns
// the bytes written.
typedef int (*ListLineSource)(void* context, int index, char* buffer, int size);
// A list box whose lines are not stored but asked of `source` whenever one is shown or read:
// its lines are emptied, LB_SETCOUNT then sets how many there are (more keep those shown, so
// a growing list costs only its new lines; fewer show it afresh), LB_ADDSTRING is refused, and
// LB_RESETCONTENT sets the count to 0. FALSE for a bad control or no source.
BOOL ListBoxSetSource(HWND listBox, ListLineSource source, void* context);

// ---- Menus and accelerators --------------------------------------------------------------

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
BOOL SetMenu(HWND hwnd, HMENU menu); // a menu bar above the client area; null removes it
HMENU GetMenu(HWND hwnd);
BOOL DestroyMenu(HMENU menu);
// Puts a check mark on the item with command `id` (MF_BYCOMMAND | MF_CHECKED) or takes it off
// (MF_UNCHECKED). The mark changes only through this call, never by choosing the item. Returns
// the previous state (MF_CHECKED or MF_UNCHECKED), or (DWORD)-1 when no item has the command.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check);
// Gives the item with command `position` (MF_BYCOMMAND | MF_STRING, with MF_GRAYED to gray it)
// the text `newItem`; its command stays, so `newId` must be `position`. FALSE when no item has
// the command or the call asks for anything else.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newId, LPCSTR newItem);
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
// A WM_KEYDOWN matching an entry (key and Shift/Ctrl/Alt state) is sent to hwnd as
// WM_COMMAND with high word 1; returns nonzero when it did so.
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, MSG* msg);
BOOL DestroyAcceleratorTable(HACCEL accel);

// ---- Message boxes and the file chooser --------------------------------------------------

// Modal (nested loop, ticks keep flowing); returns the button pressed (IDOK ...), 0 on failure.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Modal file chooser from the record's filter list, title, flags and proposed name.
// TRUE with the path in lpstrFile; FALSE when cancelled (CommDlgExtendedError() == 0) or
// on an error (its code from CommDlgExtendedError()).
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
// The same chooser for a name to save under, which need not exist: lpstrDefExt ("gravity")
// is added as ".gravity" to a name that does not end in it; with OFN_OVERWRITEPROMPT an
// existing file is taken only after a Yes to a warning box (No shows the chooser again); a
// folder is refused. Nothing is written.
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
DWORD CommDlgExtendedError();

// ---- Profile files and the last error ----------------------------------------------------

// Settings files in the INI format ("[section]" lines, then "key=value" lines), read and
// written through QSettings. `fileName` is a path; section and key names are case-sensitive
// and may not hold "/" or "\\". Every call reads the file anew and every write is on disk
// when it returns (written whole to a new file that replaces the old, under a lock file, so
// two programs never leave a mixed file). GetLastError() tells how the last call went.

// Copies the value (or `defaultValue` when the key, the section or the file is missing, or
// the file cannot be read) into `buffer`, cut to size - 1 bytes and a NUL; returns the bytes
// copied. Last error: ERROR_SUCCESS when the file was read (whether or not the key is in it),
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED (not readable: permissions, a folder), or
// ERROR_INVALID_DATA (not an INI file: a syntax error, a NUL byte, over 1 MiB). With a null
// key: the names of the section's keys instead, each closed by a NUL, then one more NUL (cut
// to the buffer with its last two bytes NUL); the count leaves out the last NUL. With a null
// section and key: the names of every section in the same form, a section read below another
// one as a path ("[a/b]", "[a\\b]" and the keys "b\\k" of "[a]" all make a section "a/b").
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
// The value as a decimal number (leading blanks, a sign, digits; what follows is ignored; a
// value beyond 32 bits gives the nearest 32-bit one), 0 for a value that does not start with
// a number, `defaultValue` when the key or the file is missing or unreadable. Last error as
// GetPrivateProfileStringA.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Sets the key to `value`; a null value removes the key, a null key the whole section (also
// one whose name is such a path, which can only be removed, with every key below it). The
// file and its missing folders (mode 0700) are made as needed. FALSE when it cannot be
// written (last error ERROR_ACCESS_DENIED), or when the file is there but is no INI file
// (ERROR_INVALID_DATA: it is left as it is).
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Renames a file; with MOVEFILE_REPLACE_EXISTING an existing `newName` is replaced. FALSE
// (and the last error) when it cannot.
BOOL MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags);
DWORD GetLastError();

// ---- Formatting --------------------------------------------------------------------------

// printf-style into at most 1025 bytes; "l" sizes mean 32 bits, as everywhere in this API.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);

// ---- GDI: device contexts, objects, drawing ----------------------------------------------

// A DC on the window's client area (its persistent backing image); null hwnd: the screen.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc); // the window repaints from its backing image
// Validates the window's pending WM_PAINT and gives a DC on its client area.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC CreateCompatibleDC(HDC reference); // holds a 1 x 1 bitmap until another is selected
BOOL DeleteDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// Returns the object of the same kind that it displaced (for a palette use SelectPalette).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// An object still selected into a DC stays usable there and is freed once deselected.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
// Copies the object's description (LOGBRUSH, LOGFONTA, LOGPEN-like, BITMAP size) into
// `out`; returns the bytes copied, 0 on failure. With out null: the bytes needed.
int GetObjectA(HGDIOBJ object, int size, LPVOID out);
HPEN CreatePen(int style, int width, COLORREF color); // width 0 = one pixel
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HFONT CreateFontIndirectA(const LOGFONTA* logFont);
COLORREF SetTextColor(HDC dc, COLORREF color); // return the previous value
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode); // OPAQUE fills behind text with the background colour
int GetBkMode(HDC dc);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length); // (x, y): top left of the text
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                 const INT* dx);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
// Box left/top inclusive, right/bottom exclusive; filled with the brush, outlined with the pen.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y); // the end point is not drawn
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y); // CLR_INVALID outside the bitmap
// Copies width x height pixels, clipped to both bitmaps. Only SRCCOPY, BLACKNESS, WHITENESS.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop);

// The pixels of `bitmap` (it may be selected into a DC) as a 32-bit BI_RGB DIB: with `bits`
// null, fills info's header with the bitmap's size and format and returns 1. Otherwise info
// describes the DIB wanted (32 bits, BI_RGB, biWidth > 0; biHeight negative for the top row
// first), and rows start .. start + lines - 1 of it are copied into `bits`, row after row of
// biWidth * 4 bytes: DIB row r is bitmap row r (top row first) or |biHeight| - 1 - r (bottom
// row first). Pixels the bitmap does not have are left as they are. Returns the rows copied,
// 0 on failure. `dc` must be a DC, as on Win32.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage);

// Beyond the Win32 subset, for the trails: the polyline points[0] .. points[count - 1] in
// `color`, one pixel wide, each segment i (from point i to point i + 1) laid over what is
// drawn with opacity alphas[i] (0 transparent .. 255 opaque); each segment leaves out its end
// point, so a joint is drawn once. Clipped to the bitmap; the DC's pen, brush and current
// position are neither used nor changed.
BOOL PolylineFaded(HDC dc, const POINT* points, const BYTE* alphas, int count, COLORREF color);
// Beyond the Win32 subset, for the point clouds of large systems: `light` holds width x height
// logical pixels, row after row from the top (0x00RRGGBB each), added onto what is drawn with
// its top left at (x, y), channel by channel, each channel saturating at 255 (so the sum is
// the same in any order). Clipped to the bitmap; nothing of the DC is used or changed.
BOOL AddLight(HDC dc, int x, int y, int width, int height, const DWORD* light);

// ---- Beyond the Win32 subset: the chart control ("CHART" in a dialog template) ----------

// A line chart: series of (x, y) points against two value axes that follow the data, and a
// legend of the series' names. A series keeps at most CHART_POINT_LIMIT points: when it is
// full, every second point goes and from then on every second point given is kept (and so
// on), so a long run keeps its whole curve at an even, coarser spacing.
inline constexpr int CHART_POINT_LIMIT = 4096;
int ChartAddSeries(HWND chart, LPCSTR name, COLORREF color);    // its index, or -1
BOOL ChartAddPoint(HWND chart, int series, double x, double y); // refuses non-finite values
BOOL ChartClear(HWND chart);                                    // removes every series
// The chart's title and its axes' titles (null leaves one as it is).
BOOL ChartSetTitles(HWND chart, LPCSTR title, LPCSTR xAxis, LPCSTR yAxis);
int ChartSeriesCount(HWND chart);            // -1 for a bad control
int ChartPointCount(HWND chart, int series); // points kept, -1 for a bad control or series
// The points of every series as CSV: a header row "series,<x title>,<y title>", then one row
// per point, series by series. Written whole or not at all. Only a regular file is replaced
// (a symbolic link to one is written through, and stays a link): a folder, a device, a pipe, a
// socket or a link to nothing at `path` is left alone and FALSE returned.
BOOL ChartSaveCsv(HWND chart, LPCSTR path);
// The chart as it is shown, as a PNG picture. Written whole or not at all, to a regular file
// only, as ChartSaveCsv.
BOOL ChartSavePng(HWND chart, LPCSTR path);

// Palettes are kept as data: drawing always uses the COLORREF values (true colour).
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
BOOL AnimatePalette(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

// ---- Pictures, icons, cursors ------------------------------------------------------------

// From a file (LR_LOADFROMFILE: BMP, PNG, JPEG) or from the resource registry (by number or
// name). Missing, broken, truncated or absurdly large pictures give null.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);

// ---- System values and memory ------------------------------------------------------------

// SPI_GETWORKAREA: RECT; SPI_GETNONCLIENTMETRICS: NONCLIENTMETRICSA (caption height,
// status font height as a negative lfHeight, and width).
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID out, UINT winIni);
int GetDeviceCaps(HDC dc, int index);
int GetSystemMetrics(int index);
// The screen that `rect` overlaps most; when it overlaps none, null (MONITOR_DEFAULTTONULL),
// the primary screen (MONITOR_DEFAULTTOPRIMARY) or the nearest one (MONITOR_DEFAULTTONEAREST).
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info); // info->cbSize must be set
// Version word: major in the lowest byte, minor in the second.
DWORD GetVersion();
HLOCAL LocalAlloc(UINT flags, size_t bytes); // LMEM_ZEROINIT zero-fills
HLOCAL LocalFree(HLOCAL memory);             // null on success

// ---- Added by gdi: the records GetObjectA fills for pens and bitmaps ---------------------

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x: width in pixels (0 = one pixel)
    COLORREF lopnColor;
};

struct BITMAP {
    LONG bmType;       // 0
    LONG bmWidth;      // pixels
    LONG bmHeight;     // pixels
    LONG bmWidthBytes; // bytes per row
    WORD bmPlanes;     // 1
    WORD bmBitsPixel;  // 32
    LPVOID bmBits;     // null: the pixels are not exposed
};
