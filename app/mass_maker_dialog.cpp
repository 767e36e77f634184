// The mass maker dialog: the proposals of each opening, number screens and the handler of
// template 103.
#include "app/mass_maker_dialog.h"

#include <cmath>

#include "app/gravity_window.h"
#include "app/number_text.h"
#include "core/kind_table.h"
#include "core/units.h"
#include "platform/api.h"

namespace {

constexpr double kMinTypedMass = 1e-40; // below this a typed or confirmed mass snaps back
constexpr double kMinLeftMass = 1e-31;  // below this a mass left in the field snaps back

AcceptedField AcceptDouble(double value, const char* format) {
    AcceptedField a;
    a.value = value;
    FormatSlot(a.slotText, format, value);
    return a;
}

// A finite value from `low` up.
FieldVerdict ScreenFrom(const char* text, double low, const char* format) {
    double v = TextToDouble(text);
    if (!std::isfinite(v) || v < low)
        return std::nullopt;
    return AcceptDouble(v, format);
}

} // namespace

const char* MasserUnitsName(int sysUnits) {
    switch (sysUnits) {
    case UNITS_STAR_CLUSTER:
        return "Stellar Units";
    case UNITS_PLANETARY:
        return "Planetary Units";
    case UNITS_LUNAR:
        return "Satellite Units";
    default:
        return "Defined Units";
    }
}

FieldVerdict ScreenMasserField(int id, FieldEvent event, const char* text) {
    if (text == nullptr || text[0] == '\0')
        return std::nullopt;
    switch (id) {
    case IDC_MASSER_MASS:
        if (event == FieldEvent::LostFocus)
            return ScreenFrom(text, kMinLeftMass, "%.3e");
        if (event == FieldEvent::Confirmed)
            return ScreenFrom(text, kMinTypedMass, "%.3e");
        {
            // While typing the slot is not touched: the text itself may stay.
            FieldVerdict v = ScreenFrom(text, kMinTypedMass, "%.3e");
            if (v)
                FormatSlot(v->slotText, "%s", text);
            return v;
        }
    case IDC_MASSER_X:
    case IDC_MASSER_Y:
    case IDC_MASSER_Z:
    case IDC_MASSER_VX:
    case IDC_MASSER_VY:
    case IDC_MASSER_VZ:
    case IDC_MASSER_RADIUS: {
        const char* format = id == IDC_MASSER_RADIUS ? "%-5.3e" : "%.3e";
        if (event == FieldEvent::Changed) {
            AcceptedField a;
            a.value = TextToDouble(text);
            FormatSlot(a.slotText, "%s", text);
            return a;
        }
        return ScreenFrom(text, -HUGE_VAL, format);
    }
    default:
        return std::nullopt;
    }
}

INT_PTR MasserDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    if (GPtr == nullptr)
        return 0;
    return GPtr->MasserDlg(dialog, message, w, l);
}

namespace {

// The eight value fields in the order of their last-accepted slots 7..14; their
// texts are read back into slots 23..30.
constexpr int kFields[8] = {IDC_MASSER_MASS, IDC_MASSER_X,  IDC_MASSER_Y,  IDC_MASSER_Z,
                            IDC_MASSER_VX,   IDC_MASSER_VY, IDC_MASSER_VZ, IDC_MASSER_RADIUS};
constexpr int kSlot = 7;      // dlgText entry of the first last-accepted text
constexpr int kReadBack = 23; // dlgText entry of the first text read back
constexpr int kUnitsSlot = 15;
constexpr int kIdSlot = 16;

// Index 0..7 of a value field, or -1.
int FieldIndex(int id) {
    for (int k = 0; k < 8; ++k) {
        if (kFields[k] == id)
            return k;
    }
    return -1;
}

// The main window's value behind field k.
double& ValueOf(GravityWindow& win, int k) {
    double* values[8] = {&win.newMass, &win.newX,  &win.newY,  &win.newZ,
                         &win.newVx,   &win.newVy, &win.newVz, &win.newRadius};
    return *values[k];
}

// A fresh mass and radius for the class in force (a kind of body).
void ProposeMass(GravityWindow& win, const BodyKind& kind) {
    win.newMass = RandomMass(kind.code, sysUnits);
    win.newRadius = kind.proposedRadius;
}

void InitDialog(GravityWindow& win, HWND dialog) {
    win.hMasserDlg = dialog;
    // Any other class keeps the values of the last proposal and selects no option.
    if (const BodyKind* kind = FindKind(massClass)) {
        ProposeMass(win, *kind);
        CheckRadioButton(dialog, IDC_MASSER_STAR, IDC_MASSER_DEBRIS, IDC_MASSER_STAR + massClass);
    }
    win.newX = RandomCoordinate();
    win.newY = RandomCoordinate();
    win.newZ = RandomCoordinate();
    win.newVx = RandomVelocity();
    win.newVy = RandomVelocity();
    win.newVz = RandomVelocity();
    FormatSlot(win.dlgText[kUnitsSlot], "%s", MasserUnitsName(sysUnits));
    for (int k = 0; k < 8; ++k)
        FormatSlot(win.dlgText[kSlot + k], "%-5.3e", ValueOf(win, k));
    SetDlgItemTextA(dialog, IDC_MASSER_UNITS, win.dlgText[kUnitsSlot]);
    for (int k = 7; k >= 0; --k)
        SetDlgItemTextA(dialog, kFields[k], win.dlgText[kSlot + k]);
    FormatSlot(win.dlgText[kIdSlot], "%3d", win.dlgMassCount);
    SetDlgItemTextA(dialog, IDC_MASSER_ID, win.dlgText[kIdSlot]);
}

// A class option: the class stays for the next bodies; mass and radius are proposed
// afresh, position and velocity stay.
void ChooseClass(GravityWindow& win, HWND dialog, int id) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED)
        return;
    CheckRadioButton(dialog, IDC_MASSER_STAR, IDC_MASSER_DEBRIS, id);
    massClass = id - IDC_MASSER_STAR;
    ProposeMass(win, BODY_KINDS[massClass]);
    FormatSlot(win.dlgText[kSlot], "%-5.3e", win.newMass);
    FormatSlot(win.dlgText[kSlot + 7], "%-5.3e", win.newRadius);
    SetDlgItemTextA(dialog, IDC_MASSER_MASS, win.dlgText[kSlot]);
    SetDlgItemTextA(dialog, IDC_MASSER_RADIUS, win.dlgText[kSlot + 7]);
}

// Takes the text already read into field k's read-back slot: an accepted value goes
// to the window and becomes the last accepted text; a refused one is replaced by the
// last accepted value and text.
void TakeField(GravityWindow& win, HWND dialog, int k, FieldEvent event) {
    FieldVerdict v = ScreenMasserField(kFields[k], event, win.dlgText[kReadBack + k]);
    if (!v) {
        ValueOf(win, k) = TextToDouble(win.dlgText[kSlot + k]);
        RestoreField(dialog, kFields[k], win.dlgText[kSlot + k]);
        return;
    }
    ValueOf(win, k) = v->value;
    FormatSlot(win.dlgText[kSlot + k], "%s", v->slotText);
    if (event == FieldEvent::LostFocus)
        SetDlgItemTextA(dialog, kFields[k], win.dlgText[kSlot + k]);
}

void LeaveField(GravityWindow& win, HWND dialog, int k) {
    if (!ReadField(dialog, kFields[k], win.dlgText[kReadBack + k]))
        return; // empty: blocks NEXT
    TakeField(win, dialog, k, FieldEvent::LostFocus);
}

// Typing a mass: a text that reads as no usable mass (0, a lone sign, nan) snaps back.
void ScreenMassChange(GravityWindow& win, HWND dialog) {
    if (RestoringField())
        return;
    char(&typed)[DLG_TEXT_BYTES] = win.dlgText[kReadBack];
    if (!ReadField(dialog, IDC_MASSER_MASS, typed))
        return;
    if (!ScreenMasserField(IDC_MASSER_MASS, FieldEvent::Changed, typed)) {
        RestoreField(dialog, IDC_MASSER_MASS, win.dlgText[kSlot]);
    }
}

// NEXT: nothing happens while a field is empty; otherwise every field is taken and
// the dialog ends with the body.
void Next(GravityWindow& win, HWND dialog) {
    for (int k = 0; k < 8; ++k) {
        if (!ReadField(dialog, kFields[k], win.dlgText[kReadBack + k]))
            return;
    }
    for (int k = 0; k < 8; ++k)
        TakeField(win, dialog, k, FieldEvent::Confirmed);
    EndDialog(dialog, MASSER_RESULT_NEXT);
}

} // namespace

int GravityWindow::MasserDlg(HWND dialog, UINT message, WPARAM w, LPARAM) {
    if (message == WM_INITDIALOG) {
        InitDialog(*this, dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    int id = LOWORD(w);
    WORD code = HIWORD(w);
    switch (id) {
    case IDC_MASSER_STAR:
    case IDC_MASSER_PLANET:
    case IDC_MASSER_SATELLITE:
    case IDC_MASSER_DEBRIS:
        ChooseClass(*this, dialog, id);
        break;
    case IDC_MASSER_MASS:
        if (code == EN_CHANGE)
            ScreenMassChange(*this, dialog);
        if (code == EN_KILLFOCUS)
            LeaveField(*this, dialog, 0);
        break;
    case IDC_MASSER_X:
    case IDC_MASSER_Y:
    case IDC_MASSER_Z:
    case IDC_MASSER_VX:
    case IDC_MASSER_VY:
    case IDC_MASSER_VZ:
    case IDC_MASSER_RADIUS:
        if (code == EN_KILLFOCUS)
            LeaveField(*this, dialog, FieldIndex(id));
        break;
    case IDC_MASSER_NEXT:
        Next(*this, dialog);
        break;
    case IDC_MASSER_FINISH:
        EndDialog(dialog, MASSER_RESULT_FINISH);
        break;
    default:
        break;
    }
    return 0;
}
