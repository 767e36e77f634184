// The simulator's main window. It owns the body list, the frame surfaces and the tool-bar
// pictures, runs the motion timer, turns keys, mouse and menu commands into work for the list
// and the view, and keeps the values its two dialogs show and accept. It routes: the list
// steps the bodies, the view draws them, each dialog object owns its own logic, and the run
// (app/simulation.h) makes the passes of each tick and feeds the program's own features.
#pragma once

#include <cstdint>
#include <string>

#include "app/body_count_dialog.h"
#include "app/constants_dialog.h"
#include "app/dialog_fields.h"
#include "app/mass_maker_dialog.h"
#include "app/remembered_settings.h"
#include "app/run_host.h"
#include "app/simulation.h"
#include "app/sky_date_dialog.h"
#include "core/system_description.h"
#include "core/vectors.h"
#include "framework/jex_memdc.h"
#include "framework/jex_winobject.h"
#include "platform/api.h"

class MassList;

constexpr UINT_PTR MOTION_TIMER_ID = 111; // the one timer that drives the motion
constexpr int BACKGROUND_SLOTS = 10;      // entries of GravityWindow::backgrounds
constexpr int DEFAULT_BACKGROUND = 6;     // slot of the built-in BACKGROUND_PICTURE
constexpr int FILE_BACKGROUND = 9;        // slot of a picture chosen from a file
constexpr int DLG_TEXT_SLOTS = 32;        // entries of GravityWindow::dlgText
constexpr int DLG_TEXT_BYTES = 40;        // bytes of each dlgText entry
constexpr int BODIES_PER_PAGE = 48;       // data lines on one page

static_assert(DLG_TEXT_BYTES == kFieldTextSize, "a dlgText entry holds one field's text");
static_assert(DLG_TEXT_SLOTS == kDialogTextSlots, "dlgText holds the dialogs' texts");

// Text slots of the base used by this window.
constexpr int SLOT_KEY_HELP = 1;    // key help line
constexpr int SLOT_RESUME_HINT = 2; // "Resume Motion"
constexpr int SLOT_PAUSE_HINT = 3;  // "Pause Motion"
constexpr int SLOT_STATUS = 4;      // status line composed for each frame

// The timer procedures handed to the platform (defined in app/gravity_window_run.cpp).
// One tick: DrawAlleMemDcCopy of GPtr on a context of `window` (only the window is used).
void EvTimer(HWND window, UINT msg, UINT_PTR id, DWORD time);
// The slice timer's procedure: ContinueTick of GPtr's run.
void EvTickSlice(HWND window, UINT msg, UINT_PTR id, DWORD time);

// The main window. Its public members are the design's: the framework's hooks it overrides,
// the operations it adds, and the fields the dialogs and frames share. What the program adds
// beyond them is private: the run (Simulation) with the physics views and the features it
// feeds, the remembered settings, the window fitting its client size.
class GravityWindow : public Jex_WinObject, private RunHost {
  public:
    // Readies the object for Run, which makes the window: the trigonometric tables, the
    // text slots, the menu and accelerator numbers, GPtr and ModlPtr.
    GravityWindow(const char* title, HINSTANCE instance, HINSTANCE prevInstance,
                  const char* cmdLine, const char* className, int showCmd, int menuNumber,
                  int accelNumber);
    // Stops the motion, puts the window context's original objects back, and releases the
    // frame bitmap, the pens and brushes, the list, the pictures and the constants dialog.
    ~GravityWindow() override;

    // ---- Start-up and the framework's handlers --------------------------------------------------
    ATOM InitApplication() override; // the framework's class registration
    void InitInstance() override;    // start-up layout of the drawing area, window size
    void InitSpecial() override;     // accelerators, first frame, constants dialog, units
    void SetUpJexWindow() override;  // run settings, start-up cluster, every drawing object
    // The window's own dispatch table: focus, paint, settings change, keys and the mouse;
    // everything else goes to the framework's.
    LRESULT MsgProc(HWND window, UINT msg, WPARAM w, LPARAM l) override;
    void Paint(UINT msg, WPARAM w, LPARAM l) override;       // the whole frame and the tool bar
    void DrawToolBar(HDC dc) override;                       // the strip and both buttons
    void Move(UINT msg, WPARAM w, LPARAM l) override;        // nothing
    void MenuSelect(UINT msg, WPARAM w, LPARAM l) override;  // nothing: no status line
    void MenuCommand(UINT msg, WPARAM w, LPARAM l) override; // menu, accelerators, buttons

    // ---- Operations this window adds ------------------------------------------------------------
    virtual void GetNewMemDC(); // after a settings change: layout, frame bitmap, both contexts
    virtual void VKeyDown(UINT msg, WPARAM w, LPARAM l); // the key table
    virtual void MenuItemCA();  // stops the motion and shows the units message
    virtual void DrawToolBar(); // DrawToolBar(dc) on a context of the window
    virtual void MouseMove(UINT msg, WPARAM w, LPARAM l);   // hot flags of the two buttons
    virtual void lButtonDown(UINT msg, WPARAM w, LPARAM l); // pause / resume, pressed picture
    virtual int GConstsDlg(HWND dialog, UINT msg, WPARAM w, LPARAM l); // to constantsDialog
    virtual int MasserDlg(HWND dialog, UINT msg, WPARAM w, LPARAM l);  // to massMakerDialog

    void PromoMsg();   // the information message; callers stop the motion
    int NewGravity();  // stops the motion, blanks the window, opens the dialog for a new system
    int BuildSystem(); // replaces the body list: Solar System or mass maker loop; returns 0
    int PrimeSystem(); // the approximate Solar System into massList; returns 0

    // ---- Frames ---------------------------------------------------------------------------------
    // One tick: the passes of the run's slice (loopsPerTick passes when the machine keeps up),
    // then the frame of the state reached, copied below the tool bar of `target`.
    void DrawAlleMemDcCopy(HDC target);
    void DrawAllWithoutGravityUpdate(HDC target); // one frame of the current state, tool bar

    // ---- Fields of the window -------------------------------------------------------------------
    MassList* massList = nullptr;               // all bodies and text lines; owned
    JexMemDC* frameDC = nullptr;                // each frame is composed here; owned
    JexMemDC* backDC = nullptr;                 // holds the selected background picture; owned
    unsigned int timerInterval = 0;             // ms, period of the motion timer
    int loopsPerTick = 0;                       // integration passes per timer tick
    int massCount = 0;                          // bodies of the current system (status line)
    int64_t totalSteps = 0;                     // integration passes since the system was built
    HBITMAP hPauseBmp = nullptr;                // PAUSE_PICTURE, 26 x 18 px
    HBITMAP hPauseInvBmp = nullptr;             // PAUSE_PRESSED_PICTURE
    HBITMAP hResumeBmp = nullptr;               // RESUME_PICTURE
    HBITMAP hResumeInvBmp = nullptr;            // RESUME_PRESSED_PICTURE
    int backgroundIndex = 0;                    // selected slot of backgrounds
    HBITMAP backgrounds[BACKGROUND_SLOTS] = {}; // DEFAULT_BACKGROUND and FILE_BACKGROUND used
    int buttonLeft = 0;                         // px, left edge of the pause button (6)
    int buttonWidth = 0;                        // px, width of each button (27)
    int buttonHeight = 0;                       // px, barHeight - 2
    int pauseButtonNo = 0;           // 1; the pause button's x is buttonLeft * pauseButtonNo
    int buttonPressed = 0;           // left button went down while a button was hot
    int pauseHot = 0;                // pointer over the pause button
    int resumeHot = 0;               // pointer over the resume button
    int timerRunning = 0;            // the motion timer is set: the only record of the run state
    HACCEL hGravAccel = nullptr;     // accelerator table loaded by InitSpecial
    int accelResId = 0;              // accelerator resource number (GRAVITY_ACCELERATORS)
    DLGPROC constDlgProc = nullptr;  // GConstsDlgProc
    HWND hConstDlg = nullptr;        // the modeless constants dialog
    DLGPROC masserDlgProc = nullptr; // MasserDlgProc
    HWND hMasserDlg = nullptr;       // the mass maker dialog while it is open
    bool building = false;           // a system is being built: no repaint, step or resume
    int dlgInitPending = 0;          // the constants dialog is initialising itself
    // The dialogs' texts, by control through AcceptedText and ReadBackText (app/dialog_fields.h).
    char dlgText[DLG_TEXT_SLOTS][DLG_TEXT_BYTES] = {};
    double gValue = 0.0;                       // G shown in the constants dialog, system units
    double secondsPerUnit = 0.0;               // s per system time unit
    double metersPerUnit = 0.0;                // m per system distance unit
    double kgPerUnit = 0.0;                    // kg per system mass unit
    int dlgTimerInterval = 0;                  // ms, shown in the constants dialog
    int dlgLoopsPerTick = 0;                   // passes per tick, shown in the constants dialog
    int dlgMassCount = 0;                      // "Mcnt"; during a build the id of the next body
    double newMass = 0.0;                      // system mass units, body accepted by the mass maker
    double newX = 0.0, newY = 0.0, newZ = 0.0; // system distance units
    double newVx = 0.0, newVy = 0.0, newVz = 0.0; // distance units per time unit
    double newRadius = 0.0;                       // km, collision radius

  private:
    friend Simulation& RunOf(GravityWindow& window);
    friend class GravityWindowTesting; // tests/app/gravity_window_testing.h

    // ---- What the run and the features see of the window (RunHost) ----------------------
    MassList* Bodies() const override { return massList; }
    bool Building() const override { return building; }
    RunSettings CurrentRunSettings() const override; // the window's values a system file holds
    void TakeRunSettings(const RunSettings& run) override;
    void TakeStepCount(int64_t steps) override;
    JexPoint StartHintPosition() const override; // px: where the start-up puts the hint line
    void SystemReplaced() override;              // the run starts again
    void SystemRewound() override;
    // Ends a tick under way (its state then drawn); when running: timerRunning = 0, killed,
    // and the "paused" badge shown.
    void StopMotion() override;
    void StillRedraw() override; // redraw without a step, only paused, with bodies, not building
    int PassesPerTick() const override { return loopsPerTick; }
    int64_t StepCount() const override { return totalSteps; }
    void PassMade() override { ++totalSteps; }
    void ShowTickFrame() override; // the frame that ends a tick made in slices
    HBITMAP FrameBitmap() const override;
    int ToolBarHeight() const override { return barHeight; }
    HWND Window() const override { return hWnd; }
    HINSTANCE Instance() const override { return hInstance; }
    const char* Caption() const override { return className; }

    // ---- Menu commands (app/gravity_window_menu.cpp) ------------------------------------
    void SelectDefaultBackground(); // CMD_DEFAULT_BACKGROUND
    void ChooseBackgroundFile();    // CMD_BACKGROUND_FILE: a picture from a file
    void ShowConstantsDialog();     // CMD_SHOW_CONSTANTS: the dialog in view mode
    void
    SelectMethod(int newMethod);   // CMD_EULER .. CMD_RELATIVISTIC, CMD_LEAPFROG .. CMD_GAUSS_RADAU
    void SelectLayout(int layout); // CMD_HIRES, CMD_LOWRES: the rule, then a still redraw
    // The check marks of the dvOpt item of the method in force and of the View layout in
    // force (none while another rule laid the area out), and the relativistic term's item:
    // checked while on, grayed while the method cannot add it.
    void ShowChoicesInMenu();
    // CMD_RELATIVITY: the Sun's relativistic term on or off, while the method takes it.
    void ToggleRelativity();

    // ---- New systems (build/gravity_window_new_system.cpp) ------------------------------
    // CMD_SOLAR_SYSTEM_J2000: stops the motion and replaces the body list with the Solar
    // System at J2000, in planetary units (chosen in the constants dialog too).
    void BuildJ2000System();
    // CMD_STAR_CLUSTER, CMD_COLLIDING_GALAXIES (build/gravity_window_many_bodies.cpp): asks
    // for the count and the seed, then stops the motion and replaces the body list with the
    // Plummer star cluster or the two galaxies, in the star cluster units with the tree gravity
    // on and the system's softening, and a camera that takes the system in.
    void BuildManyBodies(int command);
    // CMD_SKY_ON_DATE (build/gravity_window_sky.cpp): asks for the date, then stops the motion
    // and replaces the body list with the real sky on that date, in planetary units.
    void BuildSkySystem();
    void BeginBuild();  // building set, an empty new list, the page and StarCount reset
    void FinishBuild(); // the counts, the two text lines, building cleared, a still frame

    // ---- Frames (view/gravity_window_frame.cpp) -----------------------------------------
    // Composes one frame in frameDC and copies it below the tool bar of `target`: the
    // backdrop, the status and hint texts, the background picture, the scene with the run's
    // physics views.
    void ComposeFrame(HDC target);
    // Status line of the next frame into text slot 4: "T >> %ld, T=%-gs, ...".
    void FormatStatusLine();
    // The hint line's text: pause hint, resume hint or the key help, by the hot flags.
    const char* HintText() const;
    void DrawStartHint(HDC dc); // "click the green light ..." over the scene at (30, 50)
    // The "paused" badge on the window alone, without a new frame (which never holds it):
    // drawn when the motion stops, its place copied back from the frame when it starts.
    void ShowPausedBadge(bool shown);

    // ---- Run control (app/gravity_window_run.cpp) ---------------------------------------
    bool HasBodies() const; // massList exists and holds something
    // Sets the motion timer with timerInterval; timerRunning = 1; the "paused" badge taken
    // off the window.
    void StartMotion();
    void SingleStep();       // DrawAlleMemDcCopy on a context of the window, once
    void DrawCurrentFrame(); // DrawAllWithoutGravityUpdate on a context of the window
    void ResumeCommand();    // CMD_RESUME: resume unless running, empty or building
    void PauseCommand();     // CMD_PAUSE

    // ---- Switches (app/gravity_window_physics.cpp) --------------------------------------
    // The on/off switches, each known by its checkable menu item's command: "Start As I Left
    // It" and the run's two physics views (the conservation line, E; the trails, T).
    bool SwitchOn(int command) const;
    void SetSwitch(int command, bool on); // with its check mark; nothing redrawn
    void ToggleSwitch(int command);

    // ---- The mouse camera (app/gravity_window_mouse.cpp) --------------------------------
    // Whether client (x, y) lies on the scene: the frame's area left of the data panel and
    // above the scale strip.
    bool InScene(int x, int y) const;
    // A left press at client (x, y): selects the body under it in the scene; on empty space of
    // the scene it begins a drag that pans, or, let go without moving, ends the selection.
    // False outside the scene.
    bool PressScene(int x, int y);
    void lButtonUp(LPARAM l);   // the end of a left press or drag
    void rButtonDown(LPARAM l); // on the scene: a drag that turns and tilts the view begins
    void rButtonUp(LPARAM l);
    // A move of the pointer while a drag is under way: the pan or the angles it adds up to, and
    // a still redraw. False when no drag is under way (the move is the tool bar's).
    bool DragTo(WPARAM w, LPARAM l);
    // The wheel: a zoom step per notch (away from the user closer, as F5), about the pointer
    // over the scene.
    void MouseWheel(WPARAM w, LPARAM l);

    enum class Drag { NONE, PRESSED, PANNING, TURNING };
    Drag drag = Drag::NONE; // PRESSED: the left button is down on empty space, not moved yet
    int dragX = 0;          // px, client point of the drag's press or last move
    int dragY = 0;
    int wheelTurn = 0; // the wheel's turn not yet a whole notch (WHEEL_DELTA)

    // ---- Remembered settings (app/gravity_window_settings.cpp) --------------------------
    // Reads programSettings and applies what it holds, before the first frame: the folders,
    // the switches and, with "Start As I Left It", the layout, background, method and timing.
    void RestoreSettings();
    // Shows the window as the design does (maximized) or, with "Start As I Left It", as it
    // was left: its place (moved onto a screen when it lies off every one) and maximized state.
    void ShowAsLeft();
    void SaveSettings(); // writes the settings of this run; at WM_DESTROY
    // With "Start As I Left It": the system kept in programLeftSystem at the quit (WM_DESTROY;
    // a failure told in one line on stderr), and opened in place of the cluster at the next
    // start unless a file was named on the command line (a refused one said in a warning box).
    void KeepSystemAsLeft();
    void OpenSystemAsLeft();
    RememberedSettings CurrentSettings() const;
    // The designed start's settings, the switches as constructed (before anything is restored).
    RememberedSettings DesignedSettings() const;
    // The background picture file for slot 9: loaded and selected as command 443 does after a
    // choice; false (nothing changed) when it is no picture.
    bool LoadBackgroundFile(const char* path);

    // ---- The dialogs' values (app/gravity_window.cpp) -----------------------------------
    // The values shown in the constants dialog (gValue from G, the three integers from the
    // window's) and their dlgText entries.
    void FormatDialogTexts();
    // FormatDialogTexts, and the constants dialog (when it exists) shows them.
    void ShowValuesInDialog();

    // ---- Window size (app/gravity_window_size.cpp) --------------------------------------
    // WM_SIZE: while the window stays maximized as it was shown at start-up, the drawing area
    // keeps the work area's layout; once it is not, the layout follows the client size.
    void ClientResized(UINT kind, int clientWidth, int clientHeight);
    // Lays the drawing area out for a client area of this size by the client-size rule (the
    // settings-change rule with room for whole data lines; never below the smallest layout
    // that keeps every strip in place), makes new frame surfaces, moves the hint line along
    // and redraws. From now on the layout follows the client size.
    void FitLayoutToClient(int clientWidth, int clientHeight);
    // The settings-change rule on an area of this size (the client-size rule when `dataRoom`,
    // the data panel's need, is given), new frame surfaces, and the hint line moved with the
    // message panel.
    void LayOutDrawingArea(unsigned areaWidth, unsigned areaHeight, unsigned dataRoom = 0);
    // Pixels right of the scene that the data panel needs for whole data lines in the label
    // font (DataPanelRoom of view/glyphs.h).
    unsigned DataPanelRoom() const;
    // WM_GETMINMAXINFO: the smallest layout that keeps every strip is the smallest client area.
    void LimitClientSize(MINMAXINFO& limits) const;
    // Moves the hint line as far as the layout of an oldWidth x oldHeight area moved the
    // message panel, and keeps it inside that panel, the key help's whole length included.
    void MoveHintLine(unsigned oldWidth, unsigned oldHeight);

    // ---- Remembered from one run to the next --------------------------------------------
    bool startAsILeftIt = false;       // View > "Start As I Left It" is checked
    int layoutChoice = LAYOUT_STARTUP; // the layout chosen last: start-up, HiRes or LowRes
    // The layout in force: LAYOUT_HIRES or LAYOUT_LOWRES, LAYOUT_STARTUP for any other rule
    // (the start-up's, a client size's, a settings change's).
    int layoutInForce = LAYOUT_STARTUP;
    std::string backgroundFile;  // the picture file in backgrounds[FILE_BACKGROUND]
    RememberedSettings designed; // the designed start's: what a missing setting means
    RememberedSettings restored; // what RestoreSettings found, for ShowAsLeft

    // The first frame's "click the green light ..." hint is still on screen: repaints of
    // an unchanged scene keep it, the next frame drawn for any other reason replaces it.
    bool startHintShown = false;

    bool shownAtStartup = false;      // InitSpecial has shown the window maximized
    bool layoutFollowsClient = false; // the layout was made for the client area, not the desktop
    int fittedWidth = 0;              // px, client size of the last FitLayoutToClient
    int fittedHeight = 0;

    ConstantsDialog constantsDialog{*this};
    MassMakerDialog massMakerDialog{*this};
    BodyCountDialog bodyCountDialog; // keeps the last count and seed for the next opening
    SkyDateDialog skyDateDialog;     // keeps the last date taken for the next opening
    // The run: ticks in slices, the physics views, system files, rewind, merge log, plot.
    Simulation run{*this, recentFolders, EvTickSlice};
};

// The run of the main window: its ticks, the physics views and the features they feed.
Simulation& RunOf(GravityWindow& window);

// The one main window, for the timer procedure and the dialog procedures. The window
// procedure reaches the same object through the framework's ModlPtr.
extern GravityWindow* GPtr;

// The timer procedure handed to the platform each time the motion timer is set; EvTimer
// after InitSpecial.
extern TIMERPROC lpfnTimerProc;

// The frame bitmap, width x (height - barHeight) px; owned by the main window.
extern HBITMAP aDCBitMap;
// The stock fixed font selected into the window's context by the set-up, and the objects
// that context held before; the destructor puts them back.
extern HFONT hFixed;
extern HPEN orgPen;
extern HBRUSH orgBrush;
extern HFONT oldFont;

// The program's settings file, set by the entry point; null (tests, tools): nothing is read or
// written and every start is the designed one.
extern SettingsFile* programSettings;
// The file "Start As I Left It" keeps the system in (DefaultLeftSystemPath of
// app/system_files.h), set by the entry point; empty (tests, tools): no system is kept.
extern std::string programLeftSystem;

// Puts the values above back to their values at load: the pointers and handles null, the
// kept system's file empty. Only between windows: the objects they name are not released.
void ResetAppToLoadValues();

// Process entry: builds the window, runs it; 0 after a normal close, -1 on failure.
int WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);
