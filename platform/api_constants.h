// Message numbers, notification codes, styles, key codes and other constants of the platform API.
#pragma once

#include "platform/api_types.h"

enum : BOOL { FALSE = 0, TRUE = 1 };

// Window messages.
enum : UINT {
    WM_NULL = 0,
    WM_CREATE = 1,
    WM_DESTROY = 2,
    WM_MOVE = 3,
    WM_SIZE = 5, // lParam: client width (low word), height (high word)
    WM_SETFOCUS = 7,
    WM_KILLFOCUS = 8,
    WM_ENABLE = 10,
    WM_SETTEXT = 12,
    WM_PAINT = 15,
    WM_CLOSE = 16, // the close box
    WM_QUIT = 18,  // wParam: the exit code given to PostQuitMessage
    WM_ERASEBKGND = 20,
    WM_SETTINGCHANGE = 26, // the screen's work area changed
    WM_GETMINMAXINFO = 36, // lParam: MINMAXINFO*, sent once when a top-level window is made
    WM_KEYDOWN = 256,      // wParam: virtual key
    WM_KEYUP = 257,
    WM_CHAR = 258,       // wParam: character code
    WM_INITDIALOG = 272, // wParam: control to focus, lParam: creation parameter
    WM_COMMAND = 273,    // wParam: id (low word), notification or 1 for accelerators (high word)
    WM_TIMER = 275,      // wParam: timer id, lParam: timer procedure
    WM_MENUSELECT = 287,
    WM_ENTERIDLE = 289, // wParam: MSGF_MENU while a menu is open
    WM_MOUSEMOVE = 512, // lParam: client x (low word), y (high word)
    WM_LBUTTONDOWN = 513,
    WM_LBUTTONUP = 514,
    WM_RBUTTONDOWN = 516,
    WM_RBUTTONUP = 517,
    // wParam: MK_* keys (low word), the wheel's turn (high word, signed, WHEEL_DELTA a notch,
    // positive away from the user); lParam: the pointer in client coordinates, as the button
    // messages give it.
    WM_MOUSEWHEEL = 522,
    WM_USER = 0x0400,
};

enum : UINT { MSGF_DIALOGBOX = 0, MSGF_MENU = 2 };

// Keys and buttons held during a mouse message (its wParam, WM_MOUSEWHEEL's low word).
enum : WPARAM { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };
enum : int { WHEEL_DELTA = 120 }; // one notch of the wheel

// WM_SIZE kinds.
enum : UINT { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// PeekMessageA removal.
enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };

// Notification codes in the high word of WM_COMMAND's wParam.
enum : WORD {
    BN_CLICKED = 0,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200, // 512
    EN_CHANGE = 0x0300,    // 768: also when the program sets the text
};

// List box messages and notification (LB_GETTEXT, which writes into a buffer of unstated
// size, is left out: ListBoxItemText takes the buffer's size).
enum : UINT {
    LB_ADDSTRING = 0x0180, // lParam: the text; returns its index
    LB_RESETCONTENT = 0x0184,
    LB_SETCURSEL = 0x0186,  // wParam: index (-1: none)
    LB_GETCURSEL = 0x0188,  // the selected index or LB_ERR
    LB_GETTEXTLEN = 0x018A, // wParam: index; the text's length or LB_ERR
    LB_GETCOUNT = 0x018B,
    LB_GETTOPINDEX = 0x018E, // the first index shown
    LB_SETTOPINDEX = 0x0197, // wParam: index to scroll to the top
    LB_SETCOUNT = 0x01A7,    // wParam: the lines of a list box with a line source
};
enum : int { LB_ERR = -1 };
enum : WORD { LBN_SELCHANGE = 1 };

// Dialog results and standard control ids.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
enum : int { IDC_STATIC = -1 };

// Button check states.
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1 };

// Window styles.
enum : DWORD {
    WS_OVERLAPPED = 0x00000000,
    WS_TABSTOP = 0x00010000,
    WS_GROUP = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_THICKFRAME = 0x00040000,
    WS_SYSMENU = 0x00080000,
    WS_HSCROLL = 0x00100000,
    WS_VSCROLL = 0x00200000,
    WS_DLGFRAME = 0x00400000,
    WS_BORDER = 0x00800000,
    WS_CAPTION = 0x00C00000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000,
    WS_MAXIMIZE = 0x01000000,
    WS_DISABLED = 0x08000000,
    WS_VISIBLE = 0x10000000,
    WS_MINIMIZE = 0x20000000,
    WS_CHILD = 0x40000000,
    WS_POPUP = 0x80000000,
};

// Dialog template styles.
enum : DWORD { DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, DS_CENTER = 0x800 };

// Class styles.
enum : UINT { CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_DBLCLKS = 0x8 };

// System colour indices (a class background may be given as index + 1).
enum : int { COLOR_BTNFACE = 15, COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8 };

// Control styles: buttons (class "BUTTON"), edits ("EDIT"), statics ("STATIC").
enum : DWORD {
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_RADIOBUTTON = 0x4,
    BS_GROUPBOX = 0x7,
    BS_AUTORADIOBUTTON = 0x9,
    BS_TYPEMASK = 0xF,
};
enum : DWORD {
    ES_LEFT = 0x0,
    ES_CENTER = 0x1,
    ES_RIGHT = 0x2,
    ES_AUTOHSCROLL = 0x80,
    ES_READONLY = 0x800
};
enum : DWORD { SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2 };

// ShowWindow commands.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
};

// Default position and size for CreateWindowExA.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Message box types: buttons in the low nibble, icon in the next.
enum : UINT {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNO = 0x4,
    MB_ICONHAND = 0x10,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_TYPEMASK = 0x0F,
};

// Virtual-key codes. Letters and digits are their capital ASCII codes ('A' = 65, '0' = 48).
enum : int {
    VK_LBUTTON = 1,
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18, // Alt
    VK_PAUSE = 19,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33, // Page Up
    VK_NEXT = 34,  // Page Down
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F2 = 113,
    VK_F3 = 114,
    VK_F4 = 115,
    VK_F5 = 116,
    VK_F6 = 117,
    VK_F7 = 118,
    VK_F8 = 119,
    VK_F9 = 120,
    VK_F10 = 121,
    VK_F11 = 122,
    VK_F12 = 123,
};

// Accelerator entry flags.
enum : BYTE { FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };

// Menu item flags (resource data, CheckMenuItem).
enum : UINT {
    MF_BYCOMMAND = 0x0,
    MF_UNCHECKED = 0x0,
    MF_STRING = 0x0,
    MF_GRAYED = 0x1,
    MF_CHECKED = 0x8,
    MF_POPUP = 0x10,
    MF_BYPOSITION = 0x400,
    MF_SEPARATOR = 0x800
};

// GDI: background modes, raster operations, text output options.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : DWORD { SRCCOPY = 0x00CC0020, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062 };
enum : DWORD { BI_RGB = 0 };        // BITMAPINFOHEADER::biCompression: plain pixels
enum : UINT { DIB_RGB_COLORS = 0 }; // GetDIBits: colours as values
enum : UINT { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };

// Pen and brush styles.
enum : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5
};
enum : UINT { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2 };

// Stock objects.
enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11, // monospace
    ANSI_VAR_FONT = 12,   // proportional
    SYSTEM_FONT = 13,
    DEFAULT_PALETTE = 15,
    DEFAULT_GUI_FONT = 17,
};

// Font weights and pitch.
enum : LONG { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
enum : BYTE {
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30
};
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1 };

// Palette entry flags.
enum : BYTE { PC_RESERVED = 0x01, PC_EXPLICIT = 0x02, PC_NOCOLLAPSE = 0x04 };

// GetDeviceCaps indices.
enum : int {
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104
};

// GetSystemMetrics indices.
enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CYCAPTION = 4,
    SM_CYMENU = 15,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50
};

// SystemParametersInfoA actions.
enum : UINT {
    SPI_GETNONCLIENTMETRICS = 0x0029,
    SPI_SETWORKAREA = 0x002F,
    SPI_GETWORKAREA = 0x0030
}; // SET: in WM_SETTINGCHANGE

// LocalAlloc flags.
enum : UINT { LMEM_FIXED = 0x0, LMEM_ZEROINIT = 0x40, LPTR = 0x40 };

// LoadImageA.
enum : UINT { IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2 };
enum : UINT {
    LR_DEFAULTCOLOR = 0x0,
    LR_LOADFROMFILE = 0x10,
    LR_DEFAULTSIZE = 0x40,
    LR_CREATEDIBSECTION = 0x2000,
    LR_SHARED = 0x8000
};

// Colour returned for a pixel outside the bitmap.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// Open-file dialog flags.
enum : DWORD {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_NOCHANGEDIR = 0x8,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_EXPLORER = 0x80000,
};

// Bytes of the longest path this platform opens, its NUL included (Linux's PATH_MAX): the
// size of a buffer that takes any file name.
enum : int { MAX_PATH = 4096 };

// CommDlgExtendedError codes.
enum : DWORD {
    CDERR_STRUCTSIZE = 0x0001,
    CDERR_INITIALIZATION = 0x0002,
    CDERR_DIALOGFAILURE = 0xFFFF,
    FNERR_SUBCLASSFAILURE = 0x3001,
    FNERR_INVALIDFILENAME = 0x3002,
    FNERR_BUFFERTOOSMALL = 0x3003,
};

// MonitorFromRect.
enum : DWORD {
    MONITOR_DEFAULTTONULL = 0,
    MONITOR_DEFAULTTOPRIMARY = 1,
    MONITOR_DEFAULTTONEAREST = 2
};
enum : DWORD { MONITORINFOF_PRIMARY = 0x1 };

// MoveFileExA.
enum : DWORD { MOVEFILE_REPLACE_EXISTING = 0x1 };

// GetLastError codes (set by the profile and file calls).
enum : DWORD {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_DATA = 13,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_ALREADY_EXISTS = 183,
};
