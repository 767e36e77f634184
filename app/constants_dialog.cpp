// The constants dialog: number screens, the "system" options and the handler of template 104.
#include "app/constants_dialog.h"

#include <climits>
#include <cmath>

#include "app/gravity_window.h"
#include "app/number_text.h"
#include "core/units.h"
#include "platform/api.h"

namespace {

constexpr double kMinG = 1e-22;    // smallest G accepted, system units
constexpr double kMaxTypedG = 0.2; // largest G accepted when leaving the field

static_assert(DLG_TEXT_BYTES == kFieldTextSize, "dlgText entries are field slots");

// The seven edits, in the order of their dlgText entries 0..6; their texts are read
// back into entries 16..22.
constexpr int kEdits[7] = {IDC_CONST_G,      IDC_CONST_SECONDS, IDC_CONST_METERS, IDC_CONST_KG,
                           IDC_CONST_PERIOD, IDC_CONST_LOOPS,   IDC_CONST_MCNT};
constexpr int kReadBack = 16; // dlgText entry of the first text read back
constexpr int kResolutionOptions[3] = {IDC_CONST_RES_10000, IDC_CONST_RES_1000, IDC_CONST_RES_100};

AcceptedField AcceptDouble(double value, const char* format) {
    AcceptedField a;
    a.value = value;
    FormatSlot(a.slotText, format, value);
    return a;
}

// A text that may stay in a number field while it is typed: it looks like a
// number and reads as a finite one (an overflowing or "nan" text does not).
FieldVerdict ScreenTyped(const char* text) {
    if (!ValidEDigits(text))
        return std::nullopt;
    double v = TextToDouble(text);
    if (!std::isfinite(v))
        return std::nullopt;
    AcceptedField a;
    a.value = v;
    FormatSlot(a.slotText, "%s", text);
    return a;
}

// G read from field 16, accepted within [low, high].
FieldVerdict ScreenG(const char* text, double low, double high) {
    double v = TextToDouble(text);
    if (!std::isfinite(v) || v < low || v > high)
        return std::nullopt;
    return AcceptDouble(v, "%.3e");
}

// An integer field, accepted within [low, high]; a text beyond the int range is
// refused like any other out-of-range value.
FieldVerdict ScreenInt(const char* text, int low, int high, const char* format) {
    std::optional<int> n = TextToInt(text);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    AcceptedField a;
    a.value = *n;
    FormatSlot(a.slotText, format, *n);
    return a;
}

} // namespace

int UnitCodeForOption(int optionId) {
    switch (optionId) {
    case IDC_CONST_STELLAR:
        return UNITS_STAR_CLUSTER;
    case IDC_CONST_PLANETARY:
        return UNITS_PLANETARY;
    case IDC_CONST_SATELLITE:
        return UNITS_LUNAR;
    case IDC_CONST_USER:
        return UNITS_USER;
    default:
        return -1;
    }
}

bool ValidEDigits(const char* text) {
    if (text == nullptr)
        return false;
    for (const char* p = text; *p != '\0'; ++p) {
        char ch = *p;
        if ((ch >= '0' && ch <= '9') || ch == 'E' || ch == 'e' || ch == '+' || ch == '-')
            return true;
    }
    return false;
}

FieldVerdict ScreenConstsField(int id, FieldEvent event, const char* text) {
    if (text == nullptr || text[0] == '\0')
        return std::nullopt;
    switch (id) {
    case IDC_CONST_G:
        if (event == FieldEvent::LostFocus)
            return ScreenG(text, kMinG, kMaxTypedG);
        // Confirming has no upper bound: a large G typed and confirmed with Enter stands.
        if (event == FieldEvent::Confirmed)
            return ScreenG(text, kMinG, HUGE_VAL);
        return ScreenTyped(text);
    case IDC_CONST_SECONDS:
    case IDC_CONST_METERS:
    case IDC_CONST_KG:
        return ScreenTyped(text);
    case IDC_CONST_PERIOD:
    case IDC_CONST_LOOPS:
        if (event != FieldEvent::Confirmed)
            return std::nullopt;
        return ScreenInt(text, 1, INT_MAX, "%3d");
    case IDC_CONST_MCNT:
        if (event != FieldEvent::Confirmed)
            return std::nullopt;
        return ScreenInt(text, 0, MAX_NEW_MASS_COUNT, "%4d");
    default:
        return std::nullopt;
    }
}

INT_PTR GConstsDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    if (GPtr == nullptr)
        return 0;
    return GPtr->GConstsDlg(dialog, message, w, l);
}

namespace {

// dlgText entry of one of the seven edits, or -1.
int SlotOf(int id) {
    for (int k = 0; k < 7; ++k) {
        if (kEdits[k] == id)
            return k;
    }
    return -1;
}

void Enable(HWND dialog, int id, bool enable) {
    EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

bool IsEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// The resolution options are not numbered in one run, so each is set on its own.
void SelectResolution(HWND dialog, int chosen) {
    for (int id : kResolutionOptions)
        CheckDlgButton(dialog, id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
}

void InitDialog(GravityWindow& win, HWND dialog) {
    win.dlgInitPending = 1;
    for (int k = 6; k >= 0; --k)
        SetDlgItemTextA(dialog, kEdits[k], win.dlgText[k]);
    CheckRadioButton(dialog, IDC_CONST_STELLAR, IDC_CONST_USER, IDC_CONST_PLANETARY);
    SelectResolution(dialog, IDC_CONST_RES_100);
    for (int k = 0; k < 4; ++k)
        Enable(dialog, kEdits[k], false);
    win.dlgInitPending = 0;
}

// A "system" option: G, sysUnits and massClass at once; the per-unit values shown
// wait for OK to reach cnv, cnvs and cnvmass.
void ChooseSystem(GravityWindow& win, HWND dialog, int id) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED)
        return;
    const UnitSystem* row = FindUnitSystem(UnitCodeForOption(id));
    if (row == nullptr)
        return;
    CheckRadioButton(dialog, IDC_CONST_STELLAR, IDC_CONST_USER, id);
    SelectUnitSystem(row->code);
    win.gValue = G;
    FormatSlot(win.dlgText[0], "%.3e", win.gValue);
    win.secondsPerUnit = row->secondsPerUnit;
    win.metersPerUnit = row->metresPerUnit;
    win.kgPerUnit = row->kgPerUnit;
    FormatSlot(win.dlgText[1], "%-5.3e", win.secondsPerUnit);
    FormatSlot(win.dlgText[2], "%-5.3e", win.metersPerUnit);
    FormatSlot(win.dlgText[3], "%-5.3e", win.kgPerUnit);
    for (int k = 0; k < 4; ++k)
        SetDlgItemTextA(dialog, kEdits[k], win.dlgText[k]);
    if (id == IDC_CONST_USER) {
        Enable(dialog, IDC_CONST_G, true);
        SetFocus(GetDlgItem(dialog, IDC_CONST_G));
    } else {
        Enable(dialog, IDC_CONST_G, false);
    }
}

void ChooseResolution(HWND dialog, int id) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED)
        return;
    SelectResolution(dialog, id);
    cv = id == IDC_CONST_RES_10000 ? 10000.0 : id == IDC_CONST_RES_1000 ? 1000.0 : 100.0;
}

// Leaving the G field: a G within bounds applies at once, anything else brings the
// last accepted text back.
void LeaveG(GravityWindow& win, HWND dialog) {
    char(&typed)[DLG_TEXT_BYTES] = win.dlgText[kReadBack];
    if (!ReadField(dialog, IDC_CONST_G, typed)) {
        RestoreField(dialog, IDC_CONST_G, win.dlgText[0]);
        return;
    }
    FieldVerdict v = ScreenConstsField(IDC_CONST_G, FieldEvent::LostFocus, typed);
    if (!v) {
        win.gValue = TextToDouble(win.dlgText[0]);
        RestoreField(dialog, IDC_CONST_G, win.dlgText[0]);
        return;
    }
    win.gValue = G = v->value;
    SetFieldSlot(dialog, IDC_CONST_G, win.dlgText[0], v->slotText);
}

void ScreenChange(GravityWindow& win, HWND dialog, int id) {
    if (RestoringField())
        return;
    int slot = SlotOf(id);
    char(&typed)[DLG_TEXT_BYTES] = win.dlgText[kReadBack + slot];
    if (!ReadField(dialog, id, typed))
        return;
    if (!ScreenConstsField(id, FieldEvent::Changed, typed))
        RestoreField(dialog, id, win.dlgText[slot]);
}

void HideDialog(GravityWindow& win, HWND dialog) {
    ShowWindow(dialog, SW_HIDE);
    if (win.massList == nullptr)
        return;
    HDC dc = GetDC(win.hWnd);
    win.DrawAllWithoutGravityUpdate(dc);
    ReleaseDC(win.hWnd, dc);
}

// An integer edit read at OK: accepted into `value` and its slot, or restored.
bool ConfirmInt(GravityWindow& win, HWND dialog, int slot, int& value) {
    FieldVerdict v =
        ScreenConstsField(kEdits[slot], FieldEvent::Confirmed, win.dlgText[kReadBack + slot]);
    if (!v) {
        RestoreField(dialog, kEdits[slot], win.dlgText[slot]);
        return false;
    }
    value = static_cast<int>(v->value);
    FormatSlot(win.dlgText[slot], "%s", v->slotText);
    return true;
}

// OK: every value is taken in order; the first one refused gets its last accepted text
// back and ends the confirmation, the ones before it stay in force.
void Confirm(GravityWindow& win, HWND dialog) {
    for (int k = 0; k < 7; ++k) {
        if (!ReadField(dialog, kEdits[k], win.dlgText[kReadBack + k]))
            return;
    }
    if (IsEnabled(dialog, IDC_CONST_G)) {
        FieldVerdict v =
            ScreenConstsField(IDC_CONST_G, FieldEvent::Confirmed, win.dlgText[kReadBack]);
        if (!v) {
            win.gValue = TextToDouble(win.dlgText[0]);
            RestoreField(dialog, IDC_CONST_G, win.dlgText[0]);
            return;
        }
        FormatSlot(win.dlgText[0], "%s", v->slotText);
        win.gValue = G = v->value;
    }
    int period = 0;
    if (!ConfirmInt(win, dialog, 4, period))
        return;
    win.dlgTimerInterval = period;
    win.timerInterval = static_cast<unsigned>(period); // used the next time the timer is set
    int loops = 0;
    if (!ConfirmInt(win, dialog, 5, loops))
        return;
    win.dlgLoopsPerTick = win.loopsPerTick = loops;
    bool newSystem = IsEnabled(dialog, IDC_CONST_MCNT);
    if (newSystem) {
        int count = 0;
        if (!ConfirmInt(win, dialog, 6, count))
            return;
        win.dlgMassCount = win.massCount = count;
    }
    ApplyDerivedUnits(win.metersPerUnit, win.secondsPerUnit, win.kgPerUnit);
    HideDialog(win, dialog);
    if (newSystem) {
        EnableWindow(dialog, FALSE);
        win.BuildSystem();
    }
}

} // namespace

int GravityWindow::GConstsDlg(HWND dialog, UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(*this, dialog);
        return 1;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    if (dlgInitPending)
        return 1;
    int id = LOWORD(w);
    WORD code = HIWORD(w);
    switch (id) {
    case IDC_CONST_STELLAR:
    case IDC_CONST_PLANETARY:
    case IDC_CONST_SATELLITE:
    case IDC_CONST_USER:
        ChooseSystem(*this, dialog, id);
        return 1;
    case IDC_CONST_RES_10000:
    case IDC_CONST_RES_1000:
    case IDC_CONST_RES_100:
        ChooseResolution(dialog, id);
        return 1;
    case IDC_CONST_G:
        if (code == EN_KILLFOCUS)
            LeaveG(*this, dialog);
        if (code == EN_CHANGE)
            ScreenChange(*this, dialog, id);
        return 1;
    case IDC_CONST_SECONDS:
    case IDC_CONST_METERS:
    case IDC_CONST_KG:
        if (code == EN_CHANGE)
            ScreenChange(*this, dialog, id);
        return 1;
    case IDC_CONST_HIDE:
    case IDCANCEL: // Escape and the close box: hide without confirming
        HideDialog(*this, dialog);
        return 1;
    case IDOK:
        // A second confirmation while a system is being built would pull the list away
        // under the running mass maker.
        if (!building)
            Confirm(*this, dialog);
        return 1;
    default:
        return 0;
    }
}
