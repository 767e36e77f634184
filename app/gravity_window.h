// The simulator's main window: the body list, the frame surfaces, the tool-bar buttons,
// the run state and the values shown in the two dialogs, with every handler of the window.
#pragma once

#include <cstdint>

#include "framework/jex_memdc.h"
#include "framework/jex_winobject.h"
#include "platform/api.h"

class MassList;

constexpr UINT_PTR MOTION_TIMER_ID = 111; // the one timer that drives the motion
constexpr int BACKGROUND_SLOTS = 10;      // entries of GravityWindow::backgrounds
constexpr int DEFAULT_BACKGROUND = 6;     // slot of the built-in "STAR6_BMP"
constexpr int FILE_BACKGROUND = 9;        // slot of a picture chosen from a file
constexpr int DLG_TEXT_SLOTS = 32;        // entries of GravityWindow::dlgText
constexpr int DLG_TEXT_BYTES = 40;        // bytes of each dlgText entry
constexpr int BODIES_PER_PAGE = 48;       // data lines on one page
constexpr int MESSAGE_TEXT_BYTES = 300;   // text buffer of the status and hint lines

// Text slots of the base used by this window.
constexpr int SLOT_KEY_HELP = 1;    // key help line
constexpr int SLOT_RESUME_HINT = 2; // "Resume Motion"
constexpr int SLOT_PAUSE_HINT = 3;  // "Pause Motion"
constexpr int SLOT_STATUS = 4;      // status line composed for each frame

class GravityWindow : public Jex_WinObject {
  public:
    GravityWindow(const char* title, HINSTANCE instance, HINSTANCE prevInstance,
                  const char* cmdLine, const char* className, int showCmd, int menuNumber,
                  int accelNumber);
    // Kills the motion timer, puts the window context's original objects back, deletes the
    // frame bitmap and the 608 pens and brushes (app/gravity_window.cpp).
    ~GravityWindow() override;

    // ---- Overrides of the framework, in its slot order -------------------------------------
    ATOM InitApplication() override; // the base's registration (icons 197, 198)
    void InitInstance() override;    // start-up layout and the window's size
    void InitSpecial() override;     // accelerators, first frame, constants dialog, units
    void SetUpJexWindow()
        override; // run settings, start-up cluster, drawing objects (build/scene_setup.cpp)
    LRESULT MsgProc(HWND window, UINT msg, WPARAM w, LPARAM l) override;
    void Paint(UINT msg, WPARAM w,
               LPARAM l) override;     // whole frame and the tool bar (view/frame_composition.cpp)
    void DrawToolBar(HDC dc) override; // the strip and both buttons
    void Move(UINT msg, WPARAM w, LPARAM l) override;       // nothing
    void MenuSelect(UINT msg, WPARAM w, LPARAM l) override; // nothing: the status line is off
    void MenuCommand(UINT msg, WPARAM w,
                     LPARAM l) override; // menu 100, accelerators, buttons (app/menu_commands.cpp)

    // ---- Added virtual operations, in this order ----------------------------------------------
    virtual void GetNewMemDC(); // settings-change layout, new frame bitmap and both contexts
    virtual void VKeyDown(UINT msg, WPARAM w, LPARAM l); // the key table (app/keyboard_mouse.cpp)
    virtual void MenuItemCA();  // the units message; stops the motion first (app/menu_commands.cpp)
    virtual void DrawToolBar(); // DrawToolBar(dc) on a context of the window
    virtual void MouseMove(UINT msg, WPARAM w, LPARAM l);   // hot flags of the button row
    virtual void lButtonDown(UINT msg, WPARAM w, LPARAM l); // posts 426 / 427, pressed picture
    virtual int GConstsDlg(HWND dialog, UINT msg, WPARAM w, LPARAM l); // app/constants_dialog.cpp
    virtual int MasserDlg(HWND dialog, UINT msg, WPARAM w, LPARAM l);  // app/mass_maker_dialog.cpp

    // ---- Menu commands (app/menu_commands.cpp) ---------------------------------------------
    void PromoMsg();                  // the information message; callers stop the motion
    void SelectDefaultBackground();   // 441
    void ChooseBackgroundFile();      // 443
    void ShowConstantsDialog();       // 449: the dialog in view mode
    void SelectMethod(int newMethod); // 464 .. 467

    // ---- New systems (build/new_system.cpp) ------------------------------------------------
    int NewGravity();  // stops the motion, blanks the window, opens the dialog for a new system
    int BuildSystem(); // replaces the body list: Solar System or mass maker loop; returns 0
    int PrimeSystem(); // the approximate Solar System into massList; returns 0

    // ---- Frame composition (view/frame_composition.cpp) -------------------------------------
    void DrawAlleMemDcCopy(HDC target);           // loopsPerTick passes, then one frame
    void DrawAllWithoutGravityUpdate(HDC target); // one frame of the current state, tool bar
    // Status line of the next frame into text slot 4: "T >> %ld, T=%-gs, ...".
    void FormatStatusLine();
    // The hint line's text: pause hint, resume hint or the key help, by the hot flags.
    const char* HintText() const;

    // ---- Run control (app/run_control.cpp) -------------------------------------------------
    bool HasBodies() const; // massList exists and holds something
    void StartMotion();     // sets timer 111 with timerInterval; timerRunning = 1
    void StopMotion();      // when running: timerRunning = 0 and kills timer 111
    void SingleStep();      // DrawAlleMemDcCopy on a context of the window, once
    void StillRedraw();     // redraw without a step, only while paused, with bodies, not building
    void ResumeCommand();   // 427: resume unless running, empty or building
    void PauseCommand();    // 426

    // ---- Fields, in declaration order ------------------------------------------------------
    MassList* massList = nullptr;               // all bodies and text lines; made by SetUpJexWindow
    JexMemDC* frameDC = nullptr;                // each frame is composed here
    JexMemDC* backDC = nullptr;                 // holds the selected background picture
    unsigned int timerInterval = 0;             // ms, period of the motion timer
    int loopsPerTick = 0;                       // integration passes per timer tick
    int massCount = 0;                          // bodies of the current system (status line)
    int64_t totalSteps = 0;                     // integration passes since the system was built
    HBITMAP hPauseBmp = nullptr;                // "PAUSE_BMP", 26 x 18
    HBITMAP hPauseInvBmp = nullptr;             // "PAUSE_INV": pressed
    HBITMAP hResumeBmp = nullptr;               // "RESUME_BMP"
    HBITMAP hResumeInvBmp = nullptr;            // "RESUME_INV": pressed
    int backgroundIndex = 0;                    // selected slot of backgrounds
    HBITMAP backgrounds[BACKGROUND_SLOTS] = {}; // 6: "STAR6_BMP", 9: from a file
    int buttonLeft = 0;                         // px, left edge of the pause button (6)
    int buttonWidth = 0;                        // px, width of each button (27)
    int buttonHeight = 0;                       // px, barHeight - 2
    int pauseButtonNo = 0;           // 1; the pause button's x is buttonLeft * pauseButtonNo
    int buttonPressed = 0;           // left button went down while a button was hot
    int pauseHot = 0;                // pointer over the pause button
    int resumeHot = 0;               // pointer over the resume button
    int timerRunning = 0;            // timer 111 is set: the only record of the run state
    HACCEL hGravAccel = nullptr;     // accelerator table loaded by InitSpecial
    int accelResId = 0;              // accelerator resource number (101)
    DLGPROC constDlgProc = nullptr;  // GConstsDlgProc
    HWND hConstDlg = nullptr;        // modeless constants dialog (template 104)
    DLGPROC masserDlgProc = nullptr; // MasserDlgProc
    HWND hMasserDlg = nullptr;       // mass maker dialog while it is open (template 103)
    bool building = false;           // a system is being built
    int dlgInitPending = 0;          // the constants dialog is initialising itself
    // 0..6: constants dialog fields 16, 17, 18, 19, 29, 30, 31; 7..15: mass maker fields
    // 32..38, 46, 48; 16..31: scratch for texts read back.
    char dlgText[DLG_TEXT_SLOTS][DLG_TEXT_BYTES] = {};
    double gValue = 0.0;         // G shown in the constants dialog, system units
    double secondsPerUnit = 0.0; // s per system time unit
    double metersPerUnit = 0.0;  // m per system distance unit
    double kgPerUnit = 0.0;      // kg per system mass unit
    int dlgTimerInterval = 0;    // ms, shown in the constants dialog
    int dlgLoopsPerTick = 0;
    int dlgMassCount = 0;                      // "Mcnt"; during a build the id of the next body
    double newMass = 0.0;                      // system mass units, body accepted by the mass maker
    double newX = 0.0, newY = 0.0, newZ = 0.0; // system distance units
    double newVx = 0.0, newVy = 0.0, newVz = 0.0; // distance units per time unit
    double newRadius = 0.0;                       // km, collision radius

    // The first frame's "click the green light ..." hint is still on screen: repaints of
    // an unchanged scene keep it, the next frame drawn for any other reason replaces it.
    bool startHintShown = false;
    void DrawStartHint(HDC dc); // the hint over the scene at (30, 50)
};

// The one main window, for the timer procedure and the dialog procedures. The window
// procedure reaches the same object through the framework's ModlPtr.
extern GravityWindow* GPtr;

// The timer procedure handed to the platform each time the motion timer is set; EvTimer
// after InitSpecial.
extern TIMERPROC lpfnTimerProc;
// One tick: DrawAlleMemDcCopy of GPtr on a context of `window` (only the window is used).
void EvTimer(HWND window, UINT msg, UINT_PTR id, DWORD time);

// The frame bitmap, width x (height - barHeight); owned by the main window.
extern HBITMAP aDCBitMap;
// The stock fixed font selected into the window's context by the set-up, and the objects
// that context held before; the destructor puts them back.
extern HFONT hFixed;
extern HPEN orgPen;
extern HBRUSH orgBrush;
extern HFONT oldFont;

// Process entry: builds the window, runs it; 0 after a normal close, -1 on failure.
int WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);
