// The constants dialog (template 104): the unit system, G, the pixel scale, the timing and
// the body count of a new system. The object holds the dialog's logic and screening; the
// values it shows and accepts stay in the main window's fields (dlgText, gValue, the
// per-unit values, dlgTimerInterval, dlgLoopsPerTick, dlgMassCount, dlgInitPending).
#pragma once

#include "app/dialog_fields.h"
#include "platform/api_types.h"
#include "resources/resource_ids.h"

class GravityWindow;
struct UnitSystem;

inline constexpr int MAX_NEW_MASS_COUNT = 1440; // largest "Mcnt" accepted

class ConstantsDialog {
  public:
    explicit ConstantsDialog(GravityWindow& window) : win(window) {}
    ConstantsDialog(const ConstantsDialog&) = delete;
    ConstantsDialog& operator=(const ConstantsDialog&) = delete;

    // Every message of the dialog (GravityWindow::GConstsDlg forwards them): 1 for the
    // initialisation and for the commands it handles, 0 otherwise.
    int Handle(HWND dialog, UINT message, WPARAM w, LPARAM l);
    // Shows the values in force (the window's dlgText entries, the unit system, the pixel
    // scale), as the initialisation does and after a system file or a snapshot replaced
    // them; G stays editable only for user units in the new-system mode.
    void ShowValuesInForce(HWND dialog);

    // Screens a text of one of the dialog's edits as the dialog does on `event`:
    //  16 .. 19 Changed:  refused when it fails ValidEDigits or is not a finite number;
    //  16 LostFocus, Confirmed: accepted within [1e-22, MAX_G = 0.2] (slot text "%.3e");
    //  29, 30 Confirmed:  an integer from 1 to INT_MAX (slot text "%3d");
    //  31 Confirmed:      an integer from 0 to 1440 (slot text "%4d");
    //  17 .. 19 otherwise: as Changed (they only show the chosen system's values).
    // An empty text, an unknown field and a non-finite number are never accepted.
    // Platform-free, so it can be driven with arbitrary texts.
    static FieldVerdict Screen(int id, FieldEvent event, const char* text);

    // Puts the unit system `code` (UNITS_*) in force as its option and OK would: G,
    // sysUnits, massClass, the per-unit values and cnv, cnvs, cnvmass; the dialog (when
    // it exists) shows the option and the values. The other fields keep their values.
    void ApplyUnitSystem(HWND dialog, int code);

  private:
    void Init(HWND dialog);
    void TakeSystem(const UnitSystem& row);
    void ChooseSystem(HWND dialog, int id);
    void ChooseResolution(HWND dialog, int id);
    void LeaveG(HWND dialog);
    void ScreenChange(HWND dialog, int id);
    void Hide(HWND dialog);
    bool ConfirmInt(HWND dialog, int id, int& value);
    void Confirm(HWND dialog);

    GravityWindow& win;
    DialogFields fields;
};

// Quick screen for number texts: true as soon as one character is a digit, 'E',
// 'e', '+' or '-'; false for an empty text and for a text with none of them.
bool ValidEDigits(const char* text);

// Dialog procedure of template 104: forwards every message to GPtr->GConstsDlg.
INT_PTR GConstsDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
