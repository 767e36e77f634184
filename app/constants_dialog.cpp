// The constants dialog: its number screens, the "system" and "resolution" options, the G field
// and the confirmation.
#include "app/constants_dialog.h"

#include <climits>
#include <cmath>

#include "app/gravity_window.h"
#include "app/number_text.h"
#include "core/units.h"
#include "core/value_bounds.h"
#include "platform/api.h"

namespace {

constexpr double kMinG = 1e-22; // smallest G accepted, system units

// The seven edits, in the order of their dlgText entries.
constexpr int kEdits[7] = {IDC_CONST_G,      IDC_CONST_SECONDS, IDC_CONST_METERS, IDC_CONST_KG,
                           IDC_CONST_PERIOD, IDC_CONST_LOOPS,   IDC_CONST_MCNT};
// The edits that show G and the chosen system's per-unit values.
constexpr int kUnitEdits[4] = {IDC_CONST_G, IDC_CONST_SECONDS, IDC_CONST_METERS, IDC_CONST_KG};
// The "system" options and the unit systems they choose.
constexpr struct {
    int option, units;
} kUnitOptions[] = {{IDC_CONST_STELLAR, UNITS_STAR_CLUSTER},
                    {IDC_CONST_PLANETARY, UNITS_PLANETARY},
                    {IDC_CONST_SATELLITE, UNITS_LUNAR},
                    {IDC_CONST_USER, UNITS_USER}};
// The "resolution" options and their pixels per distance unit.
constexpr struct {
    int option;
    double cv;
} kResolutionOptions[] = {
    {IDC_CONST_RES_10000, 10000.0}, {IDC_CONST_RES_1000, 1000.0}, {IDC_CONST_RES_100, 100.0}};

// A text that may stay in a number field while it is typed: it looks like a
// number and reads as a finite one (an overflowing or "nan" text does not).
FieldVerdict ScreenTyped(const char* text) {
    if (!ValidEDigits(text))
        return std::nullopt;
    FieldVerdict v = ScreenDouble(text, -HUGE_VAL, HUGE_VAL, "%.3e");
    if (v)
        FormatSlot(v->slotText, "%s", text); // the text itself stays
    return v;
}

// The unit system code (UNITS_*) chosen by a "system" option, or -1 for any other id.
int UnitCodeForOption(int optionId) {
    for (const auto& u : kUnitOptions)
        if (u.option == optionId)
            return u.units;
    return -1;
}

// The "system" option of a unit system; 0 (none) for a code without one.
int OptionForUnits(int units) {
    for (const auto& u : kUnitOptions)
        if (u.units == units)
            return u.option;
    return 0;
}

void Enable(HWND dialog, int id, bool enable) {
    EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

bool IsEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// The resolution options are not numbered in one run, so each is set on its own; a pixel
// scale none of them names leaves all three unchecked.
void SelectResolution(HWND dialog, double scale) {
    for (const auto& r : kResolutionOptions)
        CheckDlgButton(dialog, r.option, r.cv == scale ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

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

FieldVerdict ConstantsDialog::Screen(int id, FieldEvent event, const char* text) {
    if (text == nullptr || text[0] == '\0')
        return std::nullopt;
    switch (id) {
    case IDC_CONST_G:
        // Leaving the field and confirming share the bounds: a G beyond them would make the
        // attractions overflow.
        if (event == FieldEvent::LostFocus || event == FieldEvent::Confirmed)
            return ScreenDouble(text, kMinG, MAX_G, "%.3e");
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

int ConstantsDialog::Handle(HWND dialog, UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Init(dialog);
        return 1;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    if (win.dlgInitPending)
        return 1;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
    case IDC_CONST_STELLAR:
    case IDC_CONST_PLANETARY:
    case IDC_CONST_SATELLITE:
    case IDC_CONST_USER:
        ChooseSystem(dialog, id);
        return 1;
    case IDC_CONST_RES_10000:
    case IDC_CONST_RES_1000:
    case IDC_CONST_RES_100:
        ChooseResolution(dialog, id);
        return 1;
    case IDC_CONST_G:
        if (code == EN_KILLFOCUS)
            LeaveG(dialog);
        if (code == EN_CHANGE)
            ScreenChange(dialog, id);
        return 1;
    case IDC_CONST_SECONDS:
    case IDC_CONST_METERS:
    case IDC_CONST_KG:
        if (code == EN_CHANGE)
            ScreenChange(dialog, id);
        return 1;
    case IDC_CONST_HIDE:
    case IDCANCEL: // Escape and the close box: hide without confirming
        Hide(dialog);
        return 1;
    case IDOK:
        // A second confirmation while a system is being built would pull the list away
        // under the running mass maker.
        if (!win.building)
            Confirm(dialog);
        return 1;
    default:
        return 0;
    }
}

// At start the values in force are the planetary system at 100 pixels per unit (or those of a
// system file named on the command line).
void ConstantsDialog::Init(HWND dialog) {
    ShowValuesInForce(dialog);
    for (int id : kUnitEdits)
        Enable(dialog, id, false);
    win.dlgInitPending = 0;
}

// What a "system" option puts in force at once: G, sysUnits and massClass, and the
// per-unit values shown, which wait for OK to reach cnv, cnvs and cnvmass.
void ConstantsDialog::TakeSystem(const UnitSystem& row) {
    SelectUnitSystem(row.code);
    win.gValue = G;
    FormatSlot(AcceptedText(win.dlgText, IDC_CONST_G), "%.3e", win.gValue);
    win.secondsPerUnit = row.secondsPerUnit;
    win.metersPerUnit = row.metresPerUnit;
    win.kgPerUnit = row.kgPerUnit;
    FormatSlot(AcceptedText(win.dlgText, IDC_CONST_SECONDS), "%-5.3e", win.secondsPerUnit);
    FormatSlot(AcceptedText(win.dlgText, IDC_CONST_METERS), "%-5.3e", win.metersPerUnit);
    FormatSlot(AcceptedText(win.dlgText, IDC_CONST_KG), "%-5.3e", win.kgPerUnit);
}

void ConstantsDialog::ShowValuesInForce(HWND dialog) {
    const int pending = win.dlgInitPending;
    win.dlgInitPending = 1; // the texts set here are not typing
    for (int k = 6; k >= 0; --k)
        SetDlgItemTextA(dialog, kEdits[k], AcceptedText(win.dlgText, kEdits[k]));
    if (const int option = OptionForUnits(sysUnits))
        CheckRadioButton(dialog, IDC_CONST_STELLAR, IDC_CONST_USER, option);
    SelectResolution(dialog, cv);
    Enable(dialog, IDC_CONST_G, sysUnits == UNITS_USER && IsEnabled(dialog, IDC_CONST_MCNT));
    win.dlgInitPending = pending;
}

// A "system" option: G, sysUnits and massClass at once; the per-unit values shown
// wait for OK to reach cnv, cnvs and cnvmass.
void ConstantsDialog::ChooseSystem(HWND dialog, int id) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED)
        return;
    const UnitSystem* row = FindUnitSystem(UnitCodeForOption(id));
    if (row == nullptr)
        return;
    CheckRadioButton(dialog, IDC_CONST_STELLAR, IDC_CONST_USER, id);
    TakeSystem(*row);
    for (int edit : kUnitEdits)
        SetDlgItemTextA(dialog, edit, AcceptedText(win.dlgText, edit));
    if (id == IDC_CONST_USER) {
        Enable(dialog, IDC_CONST_G, true);
        SetFocus(GetDlgItem(dialog, IDC_CONST_G));
    } else {
        Enable(dialog, IDC_CONST_G, false);
    }
}

void ConstantsDialog::ApplyUnitSystem(HWND dialog, int code) {
    const UnitSystem* row = FindUnitSystem(code);
    if (row == nullptr)
        return;
    const int option = OptionForUnits(code);
    if (dialog != nullptr && option != 0) {
        CheckRadioButton(dialog, IDC_CONST_STELLAR, IDC_CONST_USER, option);
        ChooseSystem(dialog, option);
    } else {
        TakeSystem(*row);
    }
    ApplyDerivedUnits(win.metersPerUnit, win.secondsPerUnit, win.kgPerUnit);
}

void ConstantsDialog::ChooseResolution(HWND dialog, int id) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED)
        return;
    for (const auto& r : kResolutionOptions)
        if (r.option == id)
            cv = r.cv;
    SelectResolution(dialog, cv);
}

// Leaving the G field: a G within bounds applies at once, anything else brings the
// last accepted text back.
void ConstantsDialog::LeaveG(HWND dialog) {
    FieldText& typed = ReadBackText(win.dlgText, IDC_CONST_G);
    FieldText& accepted = AcceptedText(win.dlgText, IDC_CONST_G);
    if (!DialogFields::Read(dialog, IDC_CONST_G, typed)) {
        fields.Restore(dialog, IDC_CONST_G, accepted);
        return;
    }
    const FieldVerdict v = Screen(IDC_CONST_G, FieldEvent::LostFocus, typed);
    if (!v) {
        win.gValue = TextToDouble(accepted);
        fields.Restore(dialog, IDC_CONST_G, accepted);
        return;
    }
    win.gValue = G = v->value;
    DialogFields::Show(dialog, IDC_CONST_G, accepted, v->slotText);
}

void ConstantsDialog::ScreenChange(HWND dialog, int id) {
    if (fields.Restoring())
        return;
    FieldText& typed = ReadBackText(win.dlgText, id);
    if (!DialogFields::Read(dialog, id, typed))
        return;
    if (!Screen(id, FieldEvent::Changed, typed))
        fields.Restore(dialog, id, AcceptedText(win.dlgText, id));
}

void ConstantsDialog::Hide(HWND dialog) {
    ShowWindow(dialog, SW_HIDE);
    if (win.massList == nullptr)
        return;
    HDC dc = GetDC(win.hWnd);
    win.DrawAllWithoutGravityUpdate(dc);
    ReleaseDC(win.hWnd, dc);
}

// An integer edit read at OK: accepted into `value` and its slot, or restored.
bool ConstantsDialog::ConfirmInt(HWND dialog, int id, int& value) {
    const FieldVerdict v = Screen(id, FieldEvent::Confirmed, ReadBackText(win.dlgText, id));
    if (!v) {
        fields.Restore(dialog, id, AcceptedText(win.dlgText, id));
        return false;
    }
    value = static_cast<int>(v->value);
    FormatSlot(AcceptedText(win.dlgText, id), "%s", v->slotText);
    return true;
}

// OK: every value is taken in order; the first one refused gets its last accepted text
// back and ends the confirmation, the ones before it stay in force.
void ConstantsDialog::Confirm(HWND dialog) {
    for (int id : kEdits) {
        if (!DialogFields::Read(dialog, id, ReadBackText(win.dlgText, id)))
            return;
    }
    if (IsEnabled(dialog, IDC_CONST_G)) {
        const FieldVerdict v =
            Screen(IDC_CONST_G, FieldEvent::Confirmed, ReadBackText(win.dlgText, IDC_CONST_G));
        FieldText& accepted = AcceptedText(win.dlgText, IDC_CONST_G);
        if (!v) {
            win.gValue = TextToDouble(accepted);
            fields.Restore(dialog, IDC_CONST_G, accepted);
            return;
        }
        FormatSlot(accepted, "%s", v->slotText);
        win.gValue = G = v->value;
    }
    int period = 0;
    if (!ConfirmInt(dialog, IDC_CONST_PERIOD, period))
        return;
    win.dlgTimerInterval = period;
    win.timerInterval = static_cast<unsigned>(period); // used the next time the timer is set
    int loops = 0;
    if (!ConfirmInt(dialog, IDC_CONST_LOOPS, loops))
        return;
    win.dlgLoopsPerTick = win.loopsPerTick = loops;
    const bool newSystem = IsEnabled(dialog, IDC_CONST_MCNT);
    if (newSystem) {
        int count = 0;
        if (!ConfirmInt(dialog, IDC_CONST_MCNT, count))
            return;
        win.dlgMassCount = win.massCount = count;
    }
    ApplyDerivedUnits(win.metersPerUnit, win.secondsPerUnit, win.kgPerUnit);
    Hide(dialog);
    if (newSystem) {
        EnableWindow(dialog, FALSE);
        win.BuildSystem();
    }
}

int GravityWindow::GConstsDlg(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return constantsDialog.Handle(dialog, message, w, l);
}
