// The mass maker dialog: the proposals of each opening, number screens and the handler of
// template 103.
#include "app/mass_maker_dialog.h"

#include <cmath>
#include <limits>

#include "app/gravity_window.h"
#include "app/number_text.h"
#include "core/kind_table.h"
#include "core/units.h"
#include "core/value_bounds.h"
#include "platform/api.h"

namespace {

constexpr double kMinTypedMass = 1e-40; // below this a typed or confirmed mass snaps back
constexpr double kMinLeftMass = 1e-31;  // below this a mass left in the field snaps back
// The smallest positive double: a radius of 0 or below snaps back.
constexpr double kMinRadius = std::numeric_limits<double>::denorm_min();

// The eight value fields and the window's value behind each, in the order their texts are
// shown, read and taken.
struct ValueField {
    int id;
    double GravityWindow::*value;
};
constexpr ValueField kFields[8] = {
    {IDC_MASSER_MASS, &GravityWindow::newMass}, {IDC_MASSER_X, &GravityWindow::newX},
    {IDC_MASSER_Y, &GravityWindow::newY},       {IDC_MASSER_Z, &GravityWindow::newZ},
    {IDC_MASSER_VX, &GravityWindow::newVx},     {IDC_MASSER_VY, &GravityWindow::newVy},
    {IDC_MASSER_VZ, &GravityWindow::newVz},     {IDC_MASSER_RADIUS, &GravityWindow::newRadius},
};

} // namespace

const char* MassMakerDialog::UnitsName(int sysUnits) {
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

FieldVerdict MassMakerDialog::Screen(int id, FieldEvent event, const char* text) {
    if (text == nullptr || text[0] == '\0')
        return std::nullopt;
    switch (id) {
    case IDC_MASSER_MASS:
        if (event == FieldEvent::LostFocus)
            return ScreenDouble(text, kMinLeftMass, MAX_BODY_MASS, "%.3e");
        if (event == FieldEvent::Confirmed)
            return ScreenDouble(text, kMinTypedMass, MAX_BODY_MASS, "%.3e");
        {
            // While typing the slot is not touched: the text itself may stay.
            FieldVerdict v = ScreenDouble(text, kMinTypedMass, MAX_BODY_MASS, "%.3e");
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
        if (event == FieldEvent::Changed) {
            AcceptedField a;
            a.value = TextToDouble(text);
            FormatSlot(a.slotText, "%s", text);
            return a;
        }
        // A body needs a positive radius: the system file takes no other.
        if (id == IDC_MASSER_RADIUS)
            return ScreenDouble(text, kMinRadius, MAX_BODY_RADIUS, "%-5.3e");
        const bool velocity = id >= IDC_MASSER_VX && id <= IDC_MASSER_VZ;
        const double most = velocity ? MaxSpeedComponent() : MAX_COORDINATE;
        return ScreenDouble(text, -most, most, "%.3e");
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

int MassMakerDialog::Handle(HWND dialog, UINT message, WPARAM w, LPARAM) {
    if (message == WM_INITDIALOG) {
        Init(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
    case IDC_MASSER_STAR:
    case IDC_MASSER_PLANET:
    case IDC_MASSER_SATELLITE:
    case IDC_MASSER_DEBRIS:
        ChooseClass(dialog, id);
        break;
    case IDC_MASSER_MASS:
        if (code == EN_CHANGE)
            ScreenMassChange(dialog);
        if (code == EN_KILLFOCUS)
            Leave(dialog, id);
        break;
    case IDC_MASSER_X:
    case IDC_MASSER_Y:
    case IDC_MASSER_Z:
    case IDC_MASSER_VX:
    case IDC_MASSER_VY:
    case IDC_MASSER_VZ:
    case IDC_MASSER_RADIUS:
        if (code == EN_KILLFOCUS)
            Leave(dialog, id);
        break;
    case IDC_MASSER_NEXT:
        Next(dialog);
        break;
    case IDC_MASSER_FINISH:
        EndDialog(dialog, MASSER_RESULT_FINISH);
        break;
    default:
        break;
    }
    return 0;
}

double& MassMakerDialog::ValueOf(int id) {
    for (const ValueField& f : kFields) {
        if (f.id == id)
            return win.*f.value;
    }
    return win.newMass; // only the value fields are taken
}

// A fresh mass and radius for a kind of body, in the unit system in force.
void MassMakerDialog::ProposeMass(int kind) {
    win.newMass = RandomMass(kind, sysUnits);
    win.newRadius = BODY_KINDS[kind].proposedRadius;
}

// Each opening proposes a whole body: mass and radius for the class in force, then a
// random position and velocity.
void MassMakerDialog::Init(HWND dialog) {
    win.hMasserDlg = dialog;
    // Any other class keeps the values of the last proposal and selects no option.
    if (FindKind(massClass) != nullptr) {
        ProposeMass(massClass);
        CheckRadioButton(dialog, IDC_MASSER_STAR, IDC_MASSER_DEBRIS, IDC_MASSER_STAR + massClass);
    }
    win.newX = RandomCoordinate();
    win.newY = RandomCoordinate();
    win.newZ = RandomCoordinate();
    win.newVx = RandomVelocity();
    win.newVy = RandomVelocity();
    win.newVz = RandomVelocity();
    FieldText& units = AcceptedText(win.dlgText, IDC_MASSER_UNITS);
    FormatSlot(units, "%s", UnitsName(sysUnits));
    for (const ValueField& f : kFields)
        FormatSlot(AcceptedText(win.dlgText, f.id), "%-5.3e", win.*f.value);
    SetDlgItemTextA(dialog, IDC_MASSER_UNITS, units);
    for (int k = 7; k >= 0; --k)
        SetDlgItemTextA(dialog, kFields[k].id, AcceptedText(win.dlgText, kFields[k].id));
    FieldText& identifier = AcceptedText(win.dlgText, IDC_MASSER_ID);
    FormatSlot(identifier, "%3d", win.dlgMassCount);
    SetDlgItemTextA(dialog, IDC_MASSER_ID, identifier);
}

// A class option: the class stays for the next bodies; mass and radius are proposed
// afresh, position and velocity stay.
void MassMakerDialog::ChooseClass(HWND dialog, int id) {
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED)
        return;
    CheckRadioButton(dialog, IDC_MASSER_STAR, IDC_MASSER_DEBRIS, id);
    massClass = id - IDC_MASSER_STAR;
    ProposeMass(massClass);
    FieldText& mass = AcceptedText(win.dlgText, IDC_MASSER_MASS);
    FieldText& radius = AcceptedText(win.dlgText, IDC_MASSER_RADIUS);
    FormatSlot(mass, "%-5.3e", win.newMass);
    FormatSlot(radius, "%-5.3e", win.newRadius);
    SetDlgItemTextA(dialog, IDC_MASSER_MASS, mass);
    SetDlgItemTextA(dialog, IDC_MASSER_RADIUS, radius);
}

// Takes the text already read back from field `id`: an accepted value goes to the window
// and becomes the last accepted text; a refused one is replaced by the last accepted value
// and text.
void MassMakerDialog::Take(HWND dialog, int id, FieldEvent event) {
    FieldText& accepted = AcceptedText(win.dlgText, id);
    const FieldVerdict v = Screen(id, event, ReadBackText(win.dlgText, id));
    if (!v) {
        ValueOf(id) = TextToDouble(accepted);
        fields.Restore(dialog, id, accepted);
        return;
    }
    ValueOf(id) = v->value;
    FormatSlot(accepted, "%s", v->slotText);
    if (event == FieldEvent::LostFocus)
        SetDlgItemTextA(dialog, id, accepted);
}

void MassMakerDialog::Leave(HWND dialog, int id) {
    if (!DialogFields::Read(dialog, id, ReadBackText(win.dlgText, id)))
        return; // empty: blocks NEXT
    Take(dialog, id, FieldEvent::LostFocus);
}

// Typing a mass: a text that reads as no usable mass (0, a lone sign, nan) snaps back.
void MassMakerDialog::ScreenMassChange(HWND dialog) {
    if (fields.Restoring())
        return;
    FieldText& typed = ReadBackText(win.dlgText, IDC_MASSER_MASS);
    if (!DialogFields::Read(dialog, IDC_MASSER_MASS, typed))
        return;
    if (!Screen(IDC_MASSER_MASS, FieldEvent::Changed, typed))
        fields.Restore(dialog, IDC_MASSER_MASS, AcceptedText(win.dlgText, IDC_MASSER_MASS));
}

// NEXT: nothing happens while a field is empty; otherwise every field is taken and
// the dialog ends with the body.
void MassMakerDialog::Next(HWND dialog) {
    for (const ValueField& f : kFields) {
        if (!DialogFields::Read(dialog, f.id, ReadBackText(win.dlgText, f.id)))
            return;
    }
    for (const ValueField& f : kFields)
        Take(dialog, f.id, FieldEvent::Confirmed);
    EndDialog(dialog, MASSER_RESULT_NEXT);
}

int GravityWindow::MasserDlg(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return massMakerDialog.Handle(dialog, message, w, l);
}
