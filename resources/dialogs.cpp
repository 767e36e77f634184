// Dialog templates 103 (mass maker), 104 (constants), 130 (merge log), 131 (energy plot),
// 132 (the date of the Solar System on a date) and 133 (the bodies of a system of many);
// positions in dialog units.
#include "platform/api.h"
#include "platform/resources.h"
#include "resources/gravity_resources.h"

// Enter chooses the default button and Escape the cancel button of every dialog.
static_assert(IDC_MASSER_NEXT == IDOK && IDC_MASSER_FINISH == IDCANCEL);

namespace {

constexpr DWORD EDIT_STYLE = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

DialogControlData Label(const char* text, int x, int y, int cx, int cy) {
    return {"STATIC", IDC_STATIC, text, SS_LEFT, x, y, cx, cy};
}
DialogControlData Edit(int id, const char* text, int x, int y, int cx, int cy, DWORD extra = 0) {
    return {"EDIT", id, text, EDIT_STYLE | extra, x, y, cx, cy};
}
DialogControlData Group(int id, const char* text, int x, int y, int cx, int cy) {
    return {"BUTTON", id, text, BS_GROUPBOX, x, y, cx, cy};
}
// The first option of a group carries WS_GROUP; the handlers check the options themselves
// and test "is it now selected" after a click, so the options check on click.
DialogControlData Option(int id, const char* text, int x, int y, int cx, int cy,
                         bool first = false) {
    return {"BUTTON", id, text, DWORD{BS_AUTORADIOBUTTON} | WS_TABSTOP | (first ? WS_GROUP : 0u),
            x,        y,  cx,   cy};
}
DialogControlData Button(int id, const char* text, int x, int y, int cx, int cy,
                         bool isDefault = false) {
    return {"BUTTON", id,
            text,     DWORD{isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON} | WS_TABSTOP | WS_GROUP,
            x,        y,
            cx,       cy};
}

DialogTemplateData ConstantsTemplate() {
    DialogTemplateData d;
    // Modeless and created hidden: the main window shows it in one of its two modes.
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.x = 20, d.y = 50, d.cx = 65, d.cy = 212;
    d.caption = "CONSTANTS";
    d.fontName = "Arial";
    d.fontPointSize = 8;
    d.controls = {
        Label("G [UGC]", 10, 0, 36, 10),
        Edit(IDC_CONST_G, "8.900E-7", 10, 9, 45, 10),
        Label("seconds/unit", 10, 20, 40, 10),
        Edit(IDC_CONST_SECONDS, "3.156E11", 10, 30, 45, 10),
        Group(IDC_CONST_SYSTEM_GROUP, "system", 13, 44, 55, 49),
        Option(IDC_CONST_STELLAR, "stellar", 22, 50, 33, 12, true),
        Option(IDC_CONST_PLANETARY, "planetary", 22, 60, 45, 12),
        Option(IDC_CONST_SATELLITE, "satellite", 22, 70, 35, 12),
        Option(IDC_CONST_USER, "user", 22, 80, 35, 12),
        Group(IDC_CONST_RES_GROUP, "resolution", 13, 93, 55, 40),
        Option(IDC_CONST_RES_10000, "10e4P/U", 22, 100, 43, 12, true),
        Option(IDC_CONST_RES_1000, "1000P/U", 22, 110, 40, 12),
        Option(IDC_CONST_RES_100, "100P/U", 22, 120, 40, 12),
        Label("meters/unit", 10, 133, 42, 10),
        Edit(IDC_CONST_METERS, "3.086E16", 10, 141, 45, 10, WS_GROUP),
        Label("kg/unit", 10, 151, 38, 10),
        Edit(IDC_CONST_KG, "3.978E30", 10, 159, 45, 10),
        Label("ms", 3, 170, 12, 8),
        Label("loop", 24, 170, 19, 8),
        Label("Mcnt", 45, 170, 16, 8),
        Edit(IDC_CONST_PERIOD, "100", 2, 179, 25, 12),
        Edit(IDC_CONST_LOOPS, "1", 28, 179, 16, 12),
        Edit(IDC_CONST_MCNT, "10", 45, 179, 25, 12),
        Button(IDOK, "&OK", 10, 194, 18, 14, true),
        Button(IDC_CONST_HIDE, "Hide", 35, 194, 22, 14),
    };
    return d;
}

DialogTemplateData MassMakerTemplate() {
    DialogTemplateData d;
    d.style = WS_POPUP | WS_VISIBLE | DS_SETFONT; // no caption, no system menu
    d.x = 26, d.y = 48, d.cx = 179, d.cy = 146;
    d.fontName = "Arial";
    d.fontPointSize = 8;
    d.controls = {
        Group(IDC_MASSER_CLASS_GROUP, "mass class", 7, 4, 48, 51),
        Option(IDC_MASSER_STAR, "star", 15, 10, 33, 12, true),
        Option(IDC_MASSER_PLANET, "planet", 15, 20, 35, 12),
        Option(IDC_MASSER_SATELLITE, "satellite", 15, 30, 35, 12),
        Option(IDC_MASSER_DEBRIS, "debris", 15, 40, 35, 12),
        Label("parameters in", 70, 22, 47, 11),
        Edit(IDC_MASSER_UNITS, "Satellite Units", 63, 33, 60, 10, DWORD{ES_READONLY} | WS_GROUP),
        Label("ID", 137, 42, 9, 8),
        Edit(IDC_MASSER_ID, "1", 136, 50, 17, 12, ES_READONLY),
        Label("mass", 6, 56, 24, 8),
        Edit(IDC_MASSER_MASS, "1.0", 5, 66, 61, 11),
        Label("collisionRadius", 74, 56, 54, 8),
        Edit(IDC_MASSER_RADIUS, "6.5e3", 75, 66, 45, 11),
        Label("(km)", 124, 67, 18, 8),
        Label("x", 6, 90, 8, 8),
        Label("y", 61, 90, 8, 8),
        Label("z ", 117, 90, 8, 8),
        Label("position", 70, 85, 42, 8),
        Edit(IDC_MASSER_X, "0.000e+00", 5, 98, 50, 11),
        Edit(IDC_MASSER_Y, "0.000e+00", 60, 98, 50, 11),
        Edit(IDC_MASSER_Z, "0.000e+00", 115, 98, 50, 11),
        Label("velocity", 70, 112, 89, 8),
        Label("dx/dt", 6, 119, 24, 8),
        Label("dy/dt", 61, 119, 24, 8),
        Label("dz/dt ", 117, 119, 24, 8),
        Edit(IDC_MASSER_VX, "0.000e+00", 5, 128, 50, 11),
        Edit(IDC_MASSER_VY, "0.000e+00", 60, 128, 50, 11),
        Edit(IDC_MASSER_VZ, "0.000e+00", 115, 128, 50, 11),
        Button(IDC_MASSER_NEXT, "NEXT", 127, 9, 50, 14, true),
        Button(IDC_MASSER_FINISH, "FINISH", 127, 27, 50, 14),
    };
    return d;
}

// The two physics windows: modeless, resizable (the list or chart grows with the window, the
// buttons below it keep to its bottom edge), with minimize and maximize boxes, made hidden
// and shown by their View items.
constexpr DWORD VIEW_WINDOW_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                    WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;

DialogTemplateData MergeLogTemplate() {
    DialogTemplateData d;
    d.style = VIEW_WINDOW_STYLE;
    d.x = 40, d.y = 40, d.cx = 420, d.cy = 200;
    d.caption = "Merge log";
    d.controls = {
        {"LISTBOX", IDC_MERGE_LIST, "", WS_BORDER | WS_VSCROLL | WS_TABSTOP, 6, 6, 408, 168},
        Button(IDCANCEL, "Close", 364, 180, 50, 14),
    };
    return d;
}

DialogTemplateData EnergyPlotTemplate() {
    DialogTemplateData d;
    d.style = VIEW_WINDOW_STYLE;
    d.x = 60, d.y = 30, d.cx = 480, d.cy = 300;
    d.caption = "Energy plot";
    d.controls = {
        {"CHART", IDC_PLOT_CHART, "", WS_BORDER, 6, 6, 468, 268},
        Button(IDC_PLOT_SAVE_CSV, "Save as CSV", 6, 280, 60, 14),
        Button(IDC_PLOT_SAVE_PNG, "Save as PNG", 72, 280, 60, 14),
        Button(IDC_PLOT_CLEAR, "Clear", 138, 280, 50, 14),
        Button(IDCANCEL, "Close", 424, 280, 50, 14),
    };
    return d;
}

// Modal: the count (its range stated above it) and the seed; OK (Enter) checks both, Cancel
// (Escape) builds nothing. The caption and the range's text are set by the dialog's owner.
DialogTemplateData BodyCountTemplate() {
    DialogTemplateData d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.x = 40, d.y = 40, d.cx = 200, d.cy = 84;
    d.caption = "Bodies";
    d.controls = {
        {"STATIC", IDC_COUNT_RANGE, "Bodies, from 2 to 1000000:", SS_LEFT, 7, 9, 110, 9},
        Edit(IDC_COUNT_BODIES, "100000", 120, 7, 73, 12),
        Label("Seed of the draws, 0 to 4294967295:", 7, 29, 110, 9),
        Edit(IDC_COUNT_SEED, "1", 120, 27, 73, 12),
        Button(IDOK, "OK", 90, 62, 50, 14, true),
        Button(IDCANCEL, "Cancel", 143, 62, 50, 14),
    };
    return d;
}

// Modal: the date and the asteroids' check box; OK (Enter) checks the date, Cancel (Escape)
// builds nothing.
DialogTemplateData SkyDateTemplate() {
    DialogTemplateData d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.x = 40, d.y = 40, d.cx = 210, d.cy = 92;
    d.caption = "Solar System on a date";
    d.controls = {
        Label("Date and time, Terrestrial Time: YYYY-MM-DD, YYYY-MM-DDTHH:MM", 7, 7, 196, 9),
        Label("or YYYY-MM-DDTHH:MM:SS, from 1800-01-01 to 2399-12-31", 7, 16, 196, 9),
        Edit(IDC_SKY_DATE, "2000-01-01T12:00", 7, 28, 120, 12),
        {"BUTTON", IDC_SKY_ASTEROIDS, "With Ceres, Pallas and &Vesta",
         DWORD{BS_AUTOCHECKBOX} | WS_TABSTOP | WS_GROUP, 7, 48, 160, 10},
        Button(IDOK, "OK", 100, 70, 50, 14, true),
        Button(IDCANCEL, "Cancel", 153, 70, 50, 14),
    };
    return d;
}

} // namespace

void RegisterGravityDialogs() {
    RegisterDialogResource(ResourceKey::Number(CONSTANTS_DIALOG), ConstantsTemplate());
    RegisterDialogResource(ResourceKey::Number(MASS_MAKER_DIALOG), MassMakerTemplate());
    RegisterDialogResource(ResourceKey::Number(MERGE_LOG_DIALOG), MergeLogTemplate());
    RegisterDialogResource(ResourceKey::Number(ENERGY_PLOT_DIALOG), EnergyPlotTemplate());
    RegisterDialogResource(ResourceKey::Number(BODY_COUNT_DIALOG), BodyCountTemplate());
    RegisterDialogResource(ResourceKey::Number(SKY_DATE_DIALOG), SkyDateTemplate());
}
