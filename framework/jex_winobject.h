// The reusable window object: start-up sequence, message loop, dispatch to virtual handlers,
// tool-bar and status-bar strips, status texts, splash picture and file-open dialog.
#pragma once

#include "framework/jex_recent_folders.h"
#include "platform/api.h"
#include "resources/resource_ids.h"

constexpr int JEX_STRING_SLOTS = 20;         // entries of Jex_WinObject::strings
constexpr int JEX_STRING_BYTES = 300;        // bytes of each strings slot
constexpr int JEX_MSG_TEXT_BYTES = 257;      // bytes of msgText
constexpr int JEX_SYSINFO_BYTES = 260;       // bytes of sysInfoText
constexpr int JEX_FILE_BYTES = MAX_PATH;     // bytes of fileName and fileBuf: any path
constexpr int JEX_FILTER_BYTES = 520;        // bytes of filterSpec and filterBuf
constexpr int JEX_PALETTE_ENTRIES = 620;     // entries of the logical palette
constexpr DWORD JEX_WINDOW_STYLE = 0xCF0000; // overlapped window with sizing frame
// The built-in filter list: label and pattern pairs closed by an empty string (the
// literal's own NUL closes the last pair).
inline constexpr char JEX_BUILT_IN_FILTERS[] =
    "All (*.*)\0*.*\0Ascii (.txt .bat .h)\0*.txt;*.bat;*.h\0";

class Jex_WinObject {
  public:
    // Complete default set-up for a program that passes no names of its own.
    Jex_WinObject(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int showCmd);
    // For derived windows that set instance handles, show command, menu and accelerator ids
    // (and ModlPtr) themselves.
    Jex_WinObject(const char* title, const char* cmdLine, const char* className);
    virtual ~Jex_WinObject();

    // Start-up hooks. Run calls InitApplication, GetSysParamInfo (which shows the splash),
    // InitInstance, InitMainWindow (window creation, SetupGDI, SetUpJexWindow),
    // InitOFileDlgStruct and InitSpecial, then runs the loop.
    virtual void OutputOpenerBMP();    // splash picture on the screen, before the window exists
    virtual ATOM InitApplication();    // registers the window class
    virtual void InitInstance();       // before the window is created; nothing here
    virtual void SetupGDI();           // builds and selects the 620-entry logical palette
    virtual void InitOFileDlgStruct(); // fills ofn
    virtual void InitSpecial();        // once the window exists, just before the loop; nothing here
    virtual LRESULT jexCreate(UINT msg, WPARAM w, LPARAM l); // WM_CREATE; 0
    virtual void SetUpJexWindow(); // right after creation and SetupGDI; nothing here

    // The dispatch table: turns window messages into the handlers below.
    virtual LRESULT MsgProc(HWND window, UINT msg, WPARAM w, LPARAM l);
    virtual void Paint(UINT msg, WPARAM w, LPARAM l);       // default paint: splash and a note
    virtual void DrawToolBar(HDC dc);                       // tool-bar strip, when toolBarOn
    virtual void BlastStatusLine(HDC dc);                   // status-bar strip
    virtual void Size(UINT msg, WPARAM w, LPARAM l);        // rebuilds both strips
    virtual void Move(UINT msg, WPARAM w, LPARAM l);        // nothing
    virtual void EnterIdle(UINT msg, WPARAM w, LPARAM l);   // F1 while a menu is open
    virtual void MenuSelect(UINT msg, WPARAM w, LPARAM l);  // nothing
    virtual void MenuCommand(UINT msg, WPARAM w, LPARAM l); // nothing
    // Runs the file-open dialog proposing `initialName` (or "*" plus the last file's
    // extension), in the folder the last file of that kind came from (recentFolders); returns
    // fileName after a choice, null on cancel, error or a name that does not fit in fileBuf
    // (a chosen name too long for it is reported in words).
    virtual char* JexFileDialog(const char* initialName);
    virtual LRESULT Close(UINT msg, WPARAM w, LPARAM l); // default handling: destroys
    virtual void Destroy(UINT msg, WPARAM w, LPARAM l);  // posts the quit message, code 0
    virtual void SetModelessDlg(HWND dialog);
    virtual int IsANumber(const char* text); // 1 for a non-empty text of digits and points
    virtual int IsANumber(int value);        // 1 when value >= 0
    virtual double round(double value, unsigned digits); // half away from zero, positive only

    void InitStrings();
    // Starts the window and runs the loop; returns the exit code (-1 after a failed
    // allocation in construction or a failed window creation).
    int Run();
    void GetSysParamInfo();
    void InitMainWindow();
    HPALETTE GetPaletteHndl() const { return hPalette; }
    // Copies a double-NUL list, closing pair included; at most JEX_FILTER_BYTES bytes,
    // the last two NUL when the source has no closing pair within them.
    void dNullStrCpy(char* destination, const char* source);

    // Status texts at the bottom strip; nothing while statusLineOn is 0. The forms without
    // a device context draw on one of the window and return 0 when the line is off, else
    // the release result.
    void SetStatus(HDC dc, const char* text);
    void SetStatus(HDC dc, const char* left, const char* centre, const char* right);
    int SetStatus(const char* text);
    int SetStatus(const char* left, const char* centre, const char* right);

    Jex_WinObject(const Jex_WinObject&) = delete;
    Jex_WinObject& operator=(const Jex_WinObject&) = delete;

    int errorCode = 0; // -1 after an allocation failure; the quit code after the loop
    HPALETTE hPalette = nullptr;
    HPALETTE hOldPalette = nullptr;   // displaced by hPalette in the window's context
    HBITMAP hOpenerBitmap = nullptr;  // SPLASH_BITMAP
    HBITMAP hStatusBitmap = nullptr;  // status strip for the current client width, 20 rows
    HBITMAP hToolBarBitmap = nullptr; // tool strip for the current client width, barHeight rows
    char* statusText = nullptr;       // own copies of the texts last shown
    char* statusLeftText = nullptr;
    char* statusRightText = nullptr;
    HINSTANCE hInstance = nullptr;
    HINSTANCE hPrevInstance = nullptr; // the class is registered only when null
    DWORD winVersion = 0;
    char* className = nullptr; // own copy; also the caption of the derived window's boxes
    char* title = nullptr;     // own copy
    int showCmd = 0;           // stored only
    DWORD windowStyle = JEX_WINDOW_STYLE;
    RECT workArea{};      // desktop work area, pixels
    int screenWidth = 0;  // pixels
    int screenHeight = 0; // pixels
    NONCLIENTMETRICS ncMetrics{};
    int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0; // pixels, at creation
    int statusTextX = 0; // work-area width / 6: x origin of the status texts, pixels
    int hInc = 0;        // horizontal frame allowance, pixels
    int vInc = 0;        // vertical allowance: status font height, pixels
    int barHeight = 0;   // tool-bar and status-bar height: caption height, pixels
    int textHeight = 0;  // status text height, pixels
    int menuId = 0;      // menu resource of the class
    int accelId = 0;     // accelerator resource loaded after creation; 0 = none
    int statusLineOn = 0;
    int toolBarOn = 0;
    MSG msg{}; // the message being processed by the loop
    WNDCLASSEX wndClass{};
    HACCEL hAccel = nullptr;
    HWND hWnd = nullptr;         // null until creation returns
    HWND hModelessDlg = nullptr; // routed through IsDialogMessageA when set
    char* cmdLine = nullptr;     // own copy; stored only
    int helpRequested = 0;       // F1 pressed while a menu was open; stored only
    OPENFILENAME ofn{};
    char fileName[JEX_FILE_BYTES] = {};     // last file chosen; "*.*" at start
    char filterSpec[JEX_FILTER_BYTES] = {}; // the program's filter list
    char filterBuf[JEX_FILTER_BYTES] = {};  // filter list handed to the dialog
    char fileBuf[JEX_FILE_BYTES] = {};      // name buffer handed to the dialog
    JexRecentFolders recentFolders;         // where each kind of file was last chosen
    char* sysInfoText = nullptr;            // JEX_SYSINFO_BYTES: operating-system version text
    char* msgText = nullptr;                // JEX_MSG_TEXT_BYTES: scratch text for messages
    char* strings[JEX_STRING_SLOTS] = {};   // JEX_STRING_BYTES each; slot 0 "default status"

  private:
    HACCEL loadedAccel = nullptr; // the table InitMainWindow loaded; released at the end

    void InitCommon(); // steps shared by both constructors after the names are stored
    void ReportAllocFailure(UINT icon, HWND owner); // the allocation message; errorCode -1
    void FillFilterBuf();
    void ProposeFromFileName();
    int StatusY() const; // y of the status texts in the client area
    void DrawStatusTexts(HDC dc, const char* left, const char* centre, const char* right);
};

// The window procedure of the class: hands every message to ModlPtr->MsgProc.
LRESULT WndProc(HWND window, UINT msg, WPARAM w, LPARAM l);

// The one window object that receives the class's messages. The first constructor form
// sets it; a derived class using the second form sets it in its own constructor.
extern Jex_WinObject* ModlPtr;
// Set to 1, 2, 3 and 4 by both constructor forms; printed by a diagnostic.
extern int i1, i2, i3, i4;
// Copy of the logical palette's entries, handed to palette animation by the scene set-up.
extern PALETTEENTRY ape[JEX_PALETTE_ENTRIES];

// Puts ModlPtr, i1 .. i4 and ape back to their values at load: no window object, zeros. Only
// between window objects: the one ModlPtr names is not deleted.
void ResetFrameworkToLoadValues();
