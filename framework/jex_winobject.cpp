// Jex_WinObject: construction, start-up sequence, message loop, dispatch and text helpers.
#include "framework/jex_winobject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "framework/jex_bar_metrics.h"
#include "framework/jex_heap.h"
#include "framework/splash_window.h"
#include "view/colours.h"

// Carries one application window from construction to the end of its message loop. The
// constructors make the heap texts and note a failed allocation in errorCode, which Run tests
// before anything else. Run then registers the class, reads the system metrics, creates the window
// and pumps messages until the quit message. The free function WndProc finds the object through
// the global ModlPtr, and MsgProc hands each message to a handler; several handlers and start-up
// steps are empty here and serve as hooks.
Jex_WinObject* ModlPtr = nullptr;
int i1 = 0, i2 = 0, i3 = 0, i4 = 0;
PALETTEENTRY ape[JEX_PALETTE_ENTRIES] = {};

void ResetFrameworkToLoadValues() {
    ModlPtr = nullptr;
    i1 = i2 = i3 = i4 = 0;
    std::fill(std::begin(ape), std::end(ape), PALETTEENTRY{});
}

namespace {

const char ALLOC_TEXT[] = "Jex_Error 2: memory allocation failure APPLICATION WILL BE CLOSED! "
                          "Free Memory by closing other applications, then try again.";
const char ALLOC_CAPTION[] = "AllocError";

static_assert(sizeof(NONCLIENTMETRICS) == 340, "the metrics record is the 340-byte variant");

} // namespace

// ---- Construction and destruction ----------------------------------------------------------

Jex_WinObject::Jex_WinObject(HINSTANCE instance, HINSTANCE prevInstance, const char* commandLine,
                             int show) {
    errorCode = 0;
    // From here on WndProc passes window messages to this object.
    ModlPtr = this;
    hInstance = instance;
    hPrevInstance = prevInstance;
    showCmd = show;
    className = JexStrDup("Jex_WinObject");
    title = JexStrDup("JexWinObj");
    cmdLine = JexStrDup(commandLine);
    // The first two texts are literals, so null there can only mean a failed copy; a null command
    // line validly stays null.
    if (!className || !title || (commandLine && !cmdLine))
        ReportAllocFailure(MB_ICONERROR, nullptr);
    InitCommon();
    hOpenerBitmap = static_cast<HBITMAP>(LoadImageA(hInstance, MAKEINTRESOURCEA(SPLASH_BITMAP),
                                                    IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    statusLineOn = 1;
    toolBarOn = 1;
    menuId = 90;
    accelId = 91;
    windowX = windowY = windowWidth = windowHeight = CW_USEDEFAULT;
    InitStrings();
}

Jex_WinObject::Jex_WinObject(const char* titleText, const char* commandLine, const char* name) {
    errorCode = 0;
    InitCommon();
    className = JexStrDup(name);
    cmdLine = JexStrDup(commandLine);
    title = JexStrDup(titleText);
    // Here each text may be null on purpose, so a null copy counts as a failure only when there
    // was something to copy.
    if ((name && !className) || (commandLine && !cmdLine) || (titleText && !title))
        ReportAllocFailure(MB_ICONERROR, nullptr);
    InitStrings();
}

void Jex_WinObject::InitCommon() {
    i1 = 1, i2 = 2, i3 = 3, i4 = 4;
    msgText = JexAlloc(JEX_MSG_TEXT_BYTES);
    if (!msgText)
        ReportAllocFailure(MB_ICONWARNING, nullptr);
    else
        std::snprintf(msgText, JEX_MSG_TEXT_BYTES, "%s", "no message");
    // Handles, texts and flags keep their null and zero initial values; the style is the
    // overlapped window's.
    windowStyle = JEX_WINDOW_STYLE;
}

// Construction goes on after a failure, so later code has to cope with null texts; the code -1
// makes Run return before it creates a window.
void Jex_WinObject::ReportAllocFailure(UINT icon, HWND owner) {
    MessageBoxA(owner, ALLOC_TEXT, ALLOC_CAPTION, icon | MB_OK);
    errorCode = -1;
}

void Jex_WinObject::InitStrings() {
    sysInfoText = JexAlloc(JEX_SYSINFO_BYTES);
    if (!sysInfoText)
        ReportAllocFailure(MB_ICONERROR, hWnd);
    else
        sysInfoText[0] = '\0';
    std::snprintf(fileName, sizeof fileName, "%s", "*.*");
    dNullStrCpy(filterSpec, JEX_BUILT_IN_FILTERS);
    for (char*& slot : strings) {
        slot = JexAlloc(JEX_STRING_BYTES);
        if (!slot) {
            ReportAllocFailure(MB_ICONERROR, hWnd);
            // The failed slot stays null and the remaining ones are still filled.
            continue;
        }
        // Fills indexes 0 to 119 and ends the text at 120, so JEX_STRING_BYTES must be at least
        // 121.
        std::memset(slot, '?', 120);
        slot[120] = '\0';
    }
    // Paint shows this entry in the status line.
    if (strings[0])
        std::snprintf(strings[0], JEX_STRING_BYTES, "%s", "default status");
}

Jex_WinObject::~Jex_WinObject() {
    for (char** text : {&cmdLine, &title, &className, &statusText, &statusLeftText,
                        &statusRightText, &msgText, &sysInfoText}) {
        JexFree(*text);
        *text = nullptr;
    }
    for (char*& slot : strings) {
        JexFree(slot);
        slot = nullptr;
    }
    // The splash window was given hOpenerBitmap, so it closes before that bitmap is deleted below.
    CloseSplashWindow();
    HDC dc = GetDC(hWnd);
    // The earlier palette is selected again before hPalette is deleted.
    if (hOldPalette)
        SelectPalette(dc, hOldPalette, FALSE);
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(hPalette), static_cast<HGDIOBJ>(hOpenerBitmap),
          static_cast<HGDIOBJ>(hStatusBitmap), static_cast<HGDIOBJ>(hToolBarBitmap)})
        if (object)
            DeleteObject(object);
    ReleaseDC(hWnd, dc);
    // Frees the table that InitMainWindow loaded, whatever hAccel refers to by now.
    if (loadedAccel)
        DestroyAcceleratorTable(loadedAccel);
    // Another object may have taken the pointer over since; its messages must keep arriving.
    if (ModlPtr == this)
        ModlPtr = nullptr;
}

// ---- Start-up --------------------------------------------------------------------------------

int Jex_WinObject::Run() {
    if (errorCode != 0)
        return errorCode;
    // The constructor may have loaded the splash already; keep one handle, not two.
    if (hOpenerBitmap)
        DeleteObject(hOpenerBitmap);
    // Also serves the constructor that loads no splash. It has to precede GetSysParamInfo, which
    // puts the picture on the screen.
    hOpenerBitmap = static_cast<HBITMAP>(LoadImageA(hInstance, MAKEINTRESOURCEA(SPLASH_BITMAP),
                                                    IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    // A previous instance is taken to have registered the class already.
    if (!hPrevInstance)
        InitApplication();
    // Sets the metrics and the default window rectangle. InitInstance follows, so an override can
    // change the rectangle before InitMainWindow uses it.
    GetSysParamInfo();
    InitInstance();
    InitMainWindow();
    if (!hWnd)
        return -1;
    // Comes after the window exists, because the dialog record stores hWnd as its owner.
    InitOFileDlgStruct();
    InitSpecial();
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0)
            break;
        if (got < 0)
            continue; // a fetch error leaves no message to hand on; keep looping
        // The modeless dialog gets its keys first; a message it has used must not be translated or
        // dispatched again.
        if (hModelessDlg && IsDialogMessageA(hModelessDlg, &msg))
            continue;
        // Tried before TranslateMessage, so a key used as a shortcut produces no character message
        // as well.
        if (TranslateAcceleratorA(hWnd, hAccel, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The quit message carries the value given to PostQuitMessage, which is 0 when Destroy posted
    // it.
    errorCode = static_cast<int>(msg.wParam);
    return errorCode;
}

ATOM Jex_WinObject::InitApplication() {
    wndClass = WNDCLASSEX{};
    wndClass.cbSize = sizeof(WNDCLASSEX); // the whole record of this platform
    wndClass.style = CS_HREDRAW | CS_VREDRAW;
    wndClass.lpfnWndProc = WndProc;
    wndClass.cbClsExtra = 0;
    wndClass.cbWndExtra = 0;
    wndClass.hInstance = hInstance;
    wndClass.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(CLASS_ICON));
    wndClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour passed in place of a brush is its index plus one, so that index 0 is not
    // mistaken for no brush.
    wndClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wndClass.lpszMenuName = MAKEINTRESOURCEA(menuId);
    wndClass.lpszClassName = className;
    wndClass.hIconSm = static_cast<HICON>(
        LoadImageA(hInstance, MAKEINTRESOURCEA(SMALL_ICON), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    const ATOM atom = RegisterClassExA(&wndClass);
    if (!atom) {
        // Refused (the class exists already): the icons loaded for it have no owner.
        DestroyIcon(wndClass.hIcon);
        DestroyIcon(wndClass.hIconSm);
    }
    return atom;
}

void Jex_WinObject::GetSysParamInfo() {
    winVersion = GetVersion();
    if (sysInfoText)
        std::snprintf(sysInfoText, JEX_SYSINFO_BYTES, "WinVer %d.%d : DOSVer %d.%d",
                      int(winVersion & 0xFF), int((winVersion >> 8) & 0xFF),
                      int((winVersion >> 24) & 0xFF), int((winVersion >> 16) & 0xFF));
    HDC screen = GetDC(nullptr);
    screenWidth = GetDeviceCaps(screen, HORZRES);
    screenHeight = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    statusTextX = (workArea.right - workArea.left) / 6;
    OutputOpenerBMP();
    ncMetrics.cbSize = sizeof(NONCLIENTMETRICS);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICS), &ncMetrics, 0);
    textHeight = -ncMetrics.lfStatusFont.lfHeight;
    const JexBarMetrics bars = DesktopBarMetrics();
    barHeight = bars.barHeight;
    vInc = bars.vInc;
    hInc = bars.hInc;
    windowX = 50;
    windowY = 50;
    windowWidth = 400;
    windowHeight = 300;
}

void Jex_WinObject::InitMainWindow() {
    windowStyle |= WS_MINIMIZE; // the derived class shows the window in InitSpecial
    // WM_CREATE is delivered before this call returns, so jexCreate runs while hWnd is not yet
    // assigned. Set-up that needs the handle belongs in SetUpJexWindow, called below.
    hWnd = CreateWindowExA(0, className, title, windowStyle, windowX, windowY, windowWidth,
                           windowHeight, nullptr, nullptr, hInstance, nullptr);
    // Without a window the set-up would draw on the screen's context; Run ends with -1.
    if (!hWnd)
        return;
    SetupGDI();
    SetUpJexWindow();
    // The second copy is kept for the destructor; an accelId of 0 means that no table is loaded.
    if (accelId != 0)
        hAccel = loadedAccel = LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(accelId));
}

void Jex_WinObject::SetupGDI() {
    // LOGPALETTE already declares one entry, so the size is counted from the start of the entry
    // array instead of from sizeof, which would include that entry twice.
    const size_t bytes =
        offsetof(LOGPALETTE, palPalEntry) + JEX_PALETTE_ENTRIES * sizeof(PALETTEENTRY);
    auto* record = static_cast<LOGPALETTE*>(LocalAlloc(LMEM_ZEROINIT, bytes));
    PALETTEENTRY* entries = record
                                ? reinterpret_cast<PALETTEENTRY*>(reinterpret_cast<char*>(record) +
                                                                  offsetof(LOGPALETTE, palPalEntry))
                                : nullptr;
    for (int i = 0; i < JEX_PALETTE_ENTRIES; ++i) {
        const COLORREF c = shade[i];
        // The global copy is filled even when the record could not be allocated. PC_RESERVED marks
        // an entry as one that may be animated, which keeps other windows from matching their
        // colours to it.
        ape[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), PC_RESERVED};
        if (entries)
            entries[i] = ape[i];
    }
    if (!record)
        return; // no record, no palette: nothing is selected
    record->palVersion = 0x300;
    record->palNumEntries = JEX_PALETTE_ENTRIES;
    hPalette = CreatePalette(record);
    // CreatePalette has taken over the contents, so the record is no longer needed whether or not
    // the call succeeded.
    LocalFree(record);
    if (hPalette) {
        HDC dc = GetDC(hWnd);
        // The displaced palette is kept for the destructor to put back.
        hOldPalette = SelectPalette(dc, hPalette, FALSE);
        RealizePalette(dc);
        ReleaseDC(hWnd, dc);
    }
}

// ---- Dispatch ----------------------------------------------------------------------------------

LRESULT WndProc(HWND window, UINT msg, WPARAM w, LPARAM l) {
    // Before an object is registered and after it is gone, messages get the system's default
    // treatment.
    if (!ModlPtr)
        return DefWindowProcA(window, msg, w, l);
    return ModlPtr->MsgProc(window, msg, w, l);
}

LRESULT Jex_WinObject::MsgProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_CREATE:
        return jexCreate(message, w, l);
    case WM_DESTROY:
        Destroy(message, w, l);
        return 0;
    case WM_SIZE:
        Size(message, w, l);
        // Move is driven by WM_SIZE, after Size has rebuilt the bar pictures; WM_MOVE itself falls
        // to the default branch.
        Move(message, w, l);
        return 0;
    case WM_PAINT:
        Paint(message, w, l);
        return 0;
    case WM_CLOSE:
        return Close(message, w, l);
    case WM_SETTINGCHANGE:
        // Only the stored values follow the new work area; the window itself is not moved here.
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
        windowX = workArea.left;
        windowY = workArea.top;
        windowWidth = workArea.right - workArea.left;
        windowHeight = workArea.bottom - workArea.top;
        statusTextX = (workArea.right - workArea.left) / 6;
        return 0;
    case WM_COMMAND:
        MenuCommand(message, w, l);
        return 0;
    case WM_MENUSELECT:
        MenuSelect(message, w, l);
        return 0;
    case WM_ENTERIDLE:
        EnterIdle(message, w, l);
        return 0;
    default:
        return DefWindowProcA(window, message, w, l);
    }
}

void Jex_WinObject::InitInstance() {}
void Jex_WinObject::InitSpecial() {}
LRESULT Jex_WinObject::jexCreate(UINT, WPARAM, LPARAM) {
    return 0;
}
void Jex_WinObject::SetUpJexWindow() {}
void Jex_WinObject::Move(UINT, WPARAM, LPARAM) {}
void Jex_WinObject::MenuSelect(UINT, WPARAM, LPARAM) {}
void Jex_WinObject::MenuCommand(UINT, WPARAM, LPARAM) {}

LRESULT Jex_WinObject::Close(UINT message, WPARAM w, LPARAM l) {
    // The default treatment destroys the window; that brings WM_DESTROY, then Destroy, and so the
    // end of the loop in Run. An override that does not pass the message on keeps the window open.
    return DefWindowProcA(hWnd, message, w, l);
}

void Jex_WinObject::Destroy(UINT, WPARAM, LPARAM) {
    PostQuitMessage(0);
}

void Jex_WinObject::EnterIdle(UINT, WPARAM w, LPARAM) {
    // w == MSGF_MENU: the system is idle inside a menu; F1 there asks for help.
    if (w == MSGF_MENU && (GetKeyState(VK_F1) & 0x8000)) {
        // Set before the key is posted, so it is already in place when the menu reacts.
        helpRequested = 1;
        // The Return key picks the highlighted menu item, as if the user had chosen it.
        PostMessageA(hWnd, WM_KEYDOWN, VK_RETURN, 0);
    }
}

void Jex_WinObject::SetModelessDlg(HWND dialog) {
    hModelessDlg = dialog;
}

// ---- Text helpers ------------------------------------------------------------------------------

void Jex_WinObject::dNullStrCpy(char* destination, const char* source) {
    // The source is a double-NUL list or a buffer of at least JEX_FILTER_BYTES bytes.
    for (int i = 0; i <= JEX_FILTER_BYTES - 2; ++i) {
        // The last index visited is JEX_FILTER_BYTES - 2, so the look ahead at i + 1 stays within
        // the buffer. The list "a", NUL, "b", NUL, NUL is copied as 5 bytes.
        destination[i] = source[i];
        if (source[i] == '\0' && source[i + 1] == '\0') {
            destination[i + 1] = '\0';
            return;
        }
    }
    // No double NUL was found in time: the list is cut, and its last two bytes close it.
    destination[JEX_FILTER_BYTES - 2] = '\0';
    destination[JEX_FILTER_BYTES - 1] = '\0';
}

int Jex_WinObject::IsANumber(const char* text) {
    if (!text || *text == '\0')
        return 0;
    // Accepts digits and points only: "3.14" gives 1, while "-3" and "1e5" give 0.
    for (const char* p = text; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || *p == '.'))
            return 0;
    return 1;
}

int Jex_WinObject::IsANumber(int value) {
    // Agrees with the text form, which has no place for a minus sign.
    return value >= 0 ? 1 : 0;
}

double Jex_WinObject::round(double value, unsigned digits) {
    // Zero, infinities and NaN round to themselves; checking first also keeps a huge
    // `digits` from spinning: a finite non-zero value overflows within a few thousand steps.
    if (value == 0 || !std::isfinite(value))
        return value;
    // Shifts the wanted digits before the point, rounds, and shifts back: 1.26 with 1 digit
    // becomes 12.6, then 13, then 1.3. For -1.26 the parts are -12 and -0.6, so the result is
    // -1.2.
    double scaled = value;
    unsigned done = 0;
    for (; done < digits; ++done) {
        scaled *= 10.0;
        if (std::isinf(scaled))
            return value; // finer than any double can show: rounding changes nothing
    }
    double whole = 0;
    const double fraction = std::modf(scaled, &whole);
    if (fraction >= 0.5)
        whole += 1; // a negative value has a negative fraction: cut toward zero
    // Undoes exactly as many steps as were made above.
    for (unsigned i = 0; i < done; ++i)
        whole /= 10.0;
    return whole;
}
