// Every resource, command and control number of the program, and the names of its named
// pictures: the one place each number is written. The resource files register them, the
// framework loads them and the main window and its dialogs handle them.
#pragma once

// ---- Resources ----------------------------------------------------------------------------------
inline constexpr int GRAVITY_MENU = 100;         // the main window's menu bar
inline constexpr int GRAVITY_ACCELERATORS = 101; // Pause key -> CMD_PAUSE, and the keys of
                                                 // the system-file, rewind and recording
                                                 // commands
inline constexpr int MASS_MAKER_DIALOG = 103;    // template: one body at a time
inline constexpr int CONSTANTS_DIALOG = 104;     // template: units, G, scale and timing
inline constexpr int STATUS_STRIP_BITMAP = 190;  // 720 x 30, 8 bits per pixel
inline constexpr int TOOLBAR_STRIP_BITMAP = 192; // 64 x 30, 4 bits per pixel, 5-pixel caps
inline constexpr int CLASS_ICON = 197;           // 32 x 32
inline constexpr int SMALL_ICON = 198;           // 16 x 16
inline constexpr int SPLASH_BITMAP = 199;        // 703 x 534, 8 bits per pixel
inline constexpr int MERGE_LOG_DIALOG = 130;     // template: the list of the system's merges
inline constexpr int ENERGY_PLOT_DIALOG = 131;   // template: the energy and momentum drift chart
inline constexpr int SKY_DATE_DIALOG = 132;      // template: the date of the Solar System on a date
inline constexpr int BODY_COUNT_DIALOG = 133;    // template: the bodies of a system of many

// Pictures loaded by name: the tool-bar buttons, normal and pressed (26 x 18, 16 colours),
// and the built-in background (1138 x 640, 24 bits per pixel).
inline constexpr char PAUSE_PICTURE[] = "PAUSE_BMP";
inline constexpr char PAUSE_PRESSED_PICTURE[] = "PAUSE_INV";
inline constexpr char RESUME_PICTURE[] = "RESUME_BMP";
inline constexpr char RESUME_PRESSED_PICTURE[] = "RESUME_INV";
inline constexpr char BACKGROUND_PICTURE[] = "STAR6_BMP";

// ---- Commands of menu 100, accelerator table 101 and the tool-bar buttons -----------------------
inline constexpr int CMD_NEW = 416; // also Ctrl+N
inline constexpr int CMD_SOLAR_SYSTEM = 417;
inline constexpr int CMD_DENSE_STARS = 418;
inline constexpr int CMD_PAUSE = 426;  // also the Pause key and the pause button
inline constexpr int CMD_RESUME = 427; // also the resume button
inline constexpr int CMD_HIRES = 433;
inline constexpr int CMD_LOWRES = 434;
inline constexpr int CMD_DEFAULT_BACKGROUND = 441;
inline constexpr int CMD_BACKGROUND_FILE = 443;
inline constexpr int CMD_GRAVITATIONAL = 448; // also "Help with G"
inline constexpr int CMD_SHOW_CONSTANTS = 449;
inline constexpr int CMD_EULER = 464; // the four methods of dvOpt, in the order of `method`
inline constexpr int CMD_HEUN = 465;
inline constexpr int CMD_RUNGE_KUTTA = 466;
inline constexpr int CMD_RELATIVISTIC = 467;
inline constexpr int CMD_LEAPFROG = 468; // the methods appended to dvOpt: method 4, 5, 6
inline constexpr int CMD_RK4 = 469;
inline constexpr int CMD_GAUSS_RADAU = 470;
inline constexpr int CMD_SOLAR_SYSTEM_J2000 = 540; // File > Build New System, after the three
inline constexpr int CMD_ABOUT = 754;
inline constexpr int CMD_EXIT = 755;

// Command numbers kept for features beyond the menus above. Each feature takes its numbers
// from its own range, so that no two features (and no feature and the menus above) ever
// share a number; a new kind of feature gets a new range here first.
struct CommandRange {
    int first, last;     // inclusive
    const char* purpose; // what the range is kept for
};
inline constexpr CommandRange RESERVED_COMMANDS[] = {
    {468, 479, "integration methods appended to dvOpt"},
    {500, 519, "system files and rewind"},
    {520, 539, "physics views"},
    {540, 549, "new preset systems"},
    {560, 569, "desktop settings"},
    {570, 579, "recording videos and frames"},
    {580, 589, "the real sky: names, the Solar System on a date, the Sun's relativistic term"},
    {590, 599, "many bodies: the star cluster, the colliding galaxies, the tree gravity"},
};

// ---- Commands of the features beyond the menus above, each from its range ------------------
// View > "Start As I Left It": the window and the run settings of this run are restored at the
// next start.
inline constexpr int CMD_START_AS_I_LEFT_IT = 560;

// File > "Record Video...\bCtrl+R" (reads "Stop Recording" while a recording is on): the frames
// the window shows, as a video or a folder of PNG frames.
inline constexpr int CMD_RECORD_VIDEO = 570;
inline constexpr char RECORD_VIDEO_ITEM[] = "&Record Video...\bCtrl+R";  // its text while off
inline constexpr char STOP_RECORDING_ITEM[] = "Stop &Recording\bCtrl+R"; // and while on

// The real sky (range 580 .. 589).
// View > "Names\bN": each named body's name beside its glyph, on and off; also N.
inline constexpr int CMD_NAMES = 580;
// File > Build New System > "Solar System on a date...": the date dialog (template 132), then
// the Sun, the planets, the Moon and Pluto where the JPL ephemeris puts them on that date.
inline constexpr int CMD_SKY_ON_DATE = 581;
// dvOpt > "Sun's relativistic term", below the methods: the term on and off (checked while on),
// grayed while the method in force does not evaluate inside a pass.
inline constexpr int CMD_RELATIVITY = 582;
inline constexpr char RELATIVITY_ITEM[] = "Sun's relativistic term";
// Many bodies (range 590 .. 599).
// File > Build New System > "Star Cluster (Plummer)..." and "Colliding Galaxies...": the count
// dialog (template 133), then the system of that many bodies with the tree gravity on.
inline constexpr int CMD_STAR_CLUSTER = 590;
inline constexpr int CMD_COLLIDING_GALAXIES = 591;
// dvOpt > "Tree gravity (approximate)", checkable: the passes' gravity from the tree, or exact.
inline constexpr int CMD_TREE_GRAVITY = 592;

// System files and rewind (File menu, after the design's items; accelerators in table 101).
inline constexpr int CMD_OPEN_SYSTEM = 500; // Ctrl+O: a system file in place of the system
inline constexpr int CMD_SAVE_SYSTEM = 501; // Ctrl+S: the system as it is now, to a file
inline constexpr int CMD_REWIND = 502;      // Backspace: one snapshot back, paused
inline constexpr int CMD_FORWARD = 503;     // Shift+Backspace: one snapshot forward again

// Commands of the physics views (range 520 .. 539), items of the View menu after its own.
inline constexpr int CMD_CONSERVATION = 520; // the conservation line on and off; also E
inline constexpr int CMD_ENERGY_PLOT = 521;  // shows the energy plot window
inline constexpr int CMD_TRAILS = 522;       // trails on and off; also T
inline constexpr int CMD_MERGE_LOG = 523;    // shows the merge log window

// ---- Controls of the merge log (template 130) and the energy plot (template 131); Close is
// the platform's IDCANCEL, so Escape closes them too -------------------------------------------
inline constexpr int IDC_MERGE_LIST = 101; // list box: one line per merge, oldest first
inline constexpr int IDC_PLOT_CHART = 101; // chart: log10 of the drifts against the step count
inline constexpr int IDC_PLOT_SAVE_CSV = 102;
inline constexpr int IDC_PLOT_SAVE_PNG = 103;
inline constexpr int IDC_PLOT_CLEAR = 104; // forgets every curve: the next sample starts anew

// ---- Controls of the count dialog (template 133); OK and Cancel are the platform's -----------
inline constexpr int IDC_COUNT_RANGE = 101;  // static: what the count may be
inline constexpr int IDC_COUNT_BODIES = 102; // edit: the bodies, 2 to 1000000
inline constexpr int IDC_COUNT_SEED = 103;   // edit: the seed of the draws, 0 to 4294967295
// ---- Controls of the date dialog (template 132); OK and Cancel are the platform's ------------
inline constexpr int IDC_SKY_DATE = 101;      // edit: YYYY-MM-DD[THH:MM[:SS]], TT
inline constexpr int IDC_SKY_ASTEROIDS = 102; // check box: Ceres, Pallas and Vesta too

// ---- Controls of the constants dialog (template 104); OK is the platform's IDOK -----------------
inline constexpr int IDC_CONST_G = 16;       // gravitational constant, system units
inline constexpr int IDC_CONST_SECONDS = 17; // seconds per time unit (never enabled)
inline constexpr int IDC_CONST_METERS = 18;  // metres per distance unit (never enabled)
inline constexpr int IDC_CONST_KG = 19;      // kilograms per mass unit (never enabled)
inline constexpr int IDC_CONST_STELLAR = 20; // the four "system" options
inline constexpr int IDC_CONST_PLANETARY = 21;
inline constexpr int IDC_CONST_SATELLITE = 22;
inline constexpr int IDC_CONST_USER = 23;
inline constexpr int IDC_CONST_HIDE = 24;
inline constexpr int IDC_CONST_RES_10000 = 25; // "resolution" options: pixels per distance unit
inline constexpr int IDC_CONST_RES_1000 = 26;
inline constexpr int IDC_CONST_SYSTEM_GROUP = 27;
inline constexpr int IDC_CONST_RES_GROUP = 28;
inline constexpr int IDC_CONST_PERIOD = 29; // timer period, ms
inline constexpr int IDC_CONST_LOOPS = 30;  // integration passes per tick
inline constexpr int IDC_CONST_MCNT = 31;   // bodies of a new system
inline constexpr int IDC_CONST_RES_100 = 41;

// ---- Controls of the mass maker dialog (template 103) -------------------------------------------
inline constexpr int IDC_MASSER_NEXT = 1;   // default button (Enter): accept this body
inline constexpr int IDC_MASSER_FINISH = 2; // cancel button (Escape): end the manual entry
inline constexpr int IDC_MASSER_CLASS_GROUP = 27;
inline constexpr int IDC_MASSER_MASS = 32; // system mass units
inline constexpr int IDC_MASSER_X = 33;    // position, system distance units
inline constexpr int IDC_MASSER_Y = 34;
inline constexpr int IDC_MASSER_Z = 35;
inline constexpr int IDC_MASSER_VX = 36; // velocity, distance units per time unit
inline constexpr int IDC_MASSER_VY = 37;
inline constexpr int IDC_MASSER_VZ = 38;
inline constexpr int IDC_MASSER_ID = 39;   // read-only: identifier the body will get
inline constexpr int IDC_MASSER_STAR = 42; // class options, IDC_MASSER_STAR + kind code
inline constexpr int IDC_MASSER_PLANET = 43;
inline constexpr int IDC_MASSER_SATELLITE = 44;
inline constexpr int IDC_MASSER_DEBRIS = 45;
inline constexpr int IDC_MASSER_RADIUS = 46; // collision radius, km
inline constexpr int IDC_MASSER_UNITS = 48;  // read-only: name of the unit system
