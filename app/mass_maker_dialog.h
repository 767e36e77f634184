// The mass maker dialog (template 103): one body at a time, its class, mass, radius, position
// and velocity, opened with random proposals from core/kind_table.h. The object holds the
// dialog's logic and screening; the values it proposes and accepts stay in the main window's
// fields (newMass .. newRadius, dlgText, dlgMassCount, hMasserDlg) and in massClass.
#pragma once

#include "app/dialog_fields.h"
#include "platform/api_types.h"
#include "resources/resource_ids.h"

class GravityWindow;

constexpr int MASSER_RESULT_NEXT = 1;   // dialog result: the new* fields hold a body
constexpr int MASSER_RESULT_FINISH = 2; // dialog result: fill the rest at random

class MassMakerDialog {
  public:
    explicit MassMakerDialog(GravityWindow& window) : win(window) {}
    MassMakerDialog(const MassMakerDialog&) = delete;
    MassMakerDialog& operator=(const MassMakerDialog&) = delete;

    // Every message of the dialog (GravityWindow::MasserDlg forwards them): 1 for the
    // initialisation, 0 for everything else.
    int Handle(HWND dialog, UINT message, WPARAM w, LPARAM l);

    // Screens a text of one of the value fields as the dialog does on `event`:
    //  32 Changed:           refused below 1e-40 (so 0 and "-" snap back) and above
    //                        MAX_BODY_MASS (1e60);
    //  32 LostFocus:         accepted from 1e-31 to MAX_BODY_MASS;
    //  32 Confirmed:         accepted from 1e-40 to MAX_BODY_MASS;
    //  33 .. 35 LostFocus or Confirmed: within +-MAX_COORDINATE (1e30);
    //  36 .. 38 LostFocus or Confirmed: within +-MaxSpeedComponent() (c in system units);
    //  46 LostFocus or Confirmed: any finite number;
    // slot text "%.3e" ("%-5.3e" for the radius). Position, velocity and radius
    // texts are not screened while typed: Changed lets any of them stay. Otherwise a
    // value that is not finite (nan, +-infinity, an overflowing text) is never
    // accepted, nor an empty text or an unknown field.
    // Platform-free, so it can be driven with arbitrary texts.
    static FieldVerdict Screen(int id, FieldEvent event, const char* text);

    // "Stellar Units", "Planetary Units", "Satellite Units" or "Defined Units".
    static const char* UnitsName(int sysUnits);

  private:
    void Init(HWND dialog);
    void ProposeMass(int kind);
    void ChooseClass(HWND dialog, int id);
    void Take(HWND dialog, int id, FieldEvent event);
    void Leave(HWND dialog, int id);
    void ScreenMassChange(HWND dialog);
    void Next(HWND dialog);
    double& ValueOf(int id); // the window's value behind value field `id`

    GravityWindow& win;
    DialogFields fields;
};

// Dialog procedure of template 103: forwards every message to GPtr->MasserDlg.
INT_PTR MasserDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
