// Basic types, opaque handles and plain records of the platform API.
#pragma once

#include <cstddef>
#include <cstdint>

// Integer types. A "long" of this API is always 32 bits, also on 64-bit Linux.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t ATOM;
typedef uintptr_t WPARAM; // wide enough for a pointer
typedef intptr_t LPARAM;  // wide enough for a pointer
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef uint32_t COLORREF; // 0x00bbggrr
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;

// Opaque handles: pointers to structs defined only inside the platform layer.
struct PlatWindow;
struct PlatDC;
struct PlatBitmap;
struct PlatPen;
struct PlatBrush;
struct PlatFont;
struct PlatPalette;
struct PlatMenu;
struct PlatAccel;
struct PlatInstance;
struct PlatIcon;
struct PlatCursor;
struct PlatMonitor;

typedef PlatWindow* HWND;
typedef PlatDC* HDC;
typedef PlatBitmap* HBITMAP;
typedef PlatPen* HPEN;
typedef PlatBrush* HBRUSH;
typedef PlatFont* HFONT;
typedef PlatPalette* HPALETTE;
typedef PlatMenu* HMENU;
typedef PlatAccel* HACCEL;
typedef PlatInstance* HINSTANCE;
typedef PlatIcon* HICON;
typedef PlatCursor* HCURSOR;
typedef PlatMonitor* HMONITOR; // a screen
typedef void* HGDIOBJ;         // any of HBITMAP, HPEN, HBRUSH, HFONT, HPALETTE
typedef void* HANDLE;          // result of LoadImageA: an HBITMAP, HICON or HCURSOR
typedef void* HLOCAL;

// Callbacks.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;  // exclusive
    LONG bottom; // exclusive
};

// WM_GETMINMAXINFO's record. Of its sizes this platform takes only ptMinTrackSize, and as the
// smallest client area (the menu bar and the desktop's frame come on top of it); 0 = none.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize; // px
    POINT ptMaxTrackSize;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // ms since the platform started
    POINT pt;   // pointer position, screen pixels
};

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or a system colour index + 1 cast to HBRUSH
    LPCSTR lpszMenuName;  // MAKEINTRESOURCEA(number) or a name
    LPCSTR lpszClassName;
    HICON hIconSm;
};
typedef WNDCLASSEXA WNDCLASSEX;

// WM_CREATE's lParam points to this.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTA CREATESTRUCT;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// 12 bytes, as callers of GetObjectA on a brush expect.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uint32_t lbHatch;
};

enum { LF_FACESIZE = 32 };

// 60 bytes.
struct LOGFONTA {
    LONG lfHeight; // < 0: character height in pixels; > 0: cell height
    LONG lfWidth;  // average character width in pixels, 0 = natural
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight; // 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA LOGFONT;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Variable length: palNumEntries entries follow the header.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// 340 bytes (the variant without the trailing padded-border field).
struct NONCLIENTMETRICSA {
    UINT cbSize;
    int iBorderWidth;
    int iScrollWidth;
    int iScrollHeight;
    int iCaptionWidth;
    int iCaptionHeight; // pixels
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth;
    int iSmCaptionHeight;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth;
    int iMenuHeight;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont; // lfHeight negative: character height in pixels
    LOGFONTA lfMessageFont;
};
typedef NONCLIENTMETRICSA NONCLIENTMETRICS;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs "label\0pattern;pattern\0", closed by an empty string
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based pair chosen first
    LPSTR lpstrFile;    // in: proposed name or pattern; out: the chosen path
    DWORD nMaxFile;     // bytes of lpstrFile, NUL included
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;    // out: offset of the file name in lpstrFile
    WORD nFileExtension; // out: offset of the extension in lpstrFile
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEA OPENFILENAME;

// GetWindowPlacement: how a top-level window is shown and where it is when shown normally.
struct WINDOWPLACEMENT {
    UINT length;           // sizeof(WINDOWPLACEMENT)
    UINT flags;            // 0
    UINT showCmd;          // SW_SHOWNORMAL, SW_SHOWMAXIMIZED or SW_SHOWMINIMIZED
    POINT ptMinPosition;   // unused: (-1, -1)
    POINT ptMaxPosition;   // unused: (-1, -1)
    RECT rcNormalPosition; // screen pixels: the rectangle MoveWindow gives, also while maximized
};

// GetMonitorInfoA: a screen's whole area and its work area.
struct MONITORINFO {
    DWORD cbSize;   // sizeof(MONITORINFO)
    RECT rcMonitor; // screen pixels
    RECT rcWork;    // screen pixels: without the desktop's panels
    DWORD dwFlags;  // MONITORINFOF_PRIMARY for the primary screen
};

// A device-independent bitmap's description (GetDIBits). Only 32 bits a pixel, BI_RGB, is
// read or written: blue, green, red and an unused byte, rows of biWidth * 4 bytes.
struct BITMAPINFOHEADER {
    DWORD biSize;         // sizeof(BITMAPINFOHEADER)
    LONG biWidth;         // px
    LONG biHeight;        // px; negative: the top row first, positive: the bottom row first
    WORD biPlanes;        // 1
    WORD biBitCount;      // 32
    DWORD biCompression;  // BI_RGB
    DWORD biSizeImage;    // bytes of the pixels
    LONG biXPelsPerMeter; // 0
    LONG biYPelsPerMeter; // 0
    DWORD biClrUsed;      // 0
    DWORD biClrImportant; // 0
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1]; // unused at 32 bits a pixel
};
