// New systems: the constants dialog opened for a new system, and the build that
// replaces the body list with the Solar System or with bodies from the mass maker.
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/constants_dialog.h"
#include "app/dialog_fields.h"
#include "app/gravity_window.h"
#include "app/mass_maker_dialog.h"
#include "app/number_text.h"
#include "build/j2000.h"
#include "build/presets.h"
#include "core/gravity_setting.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "view/colours.h"
#include "view/geometry.h"

namespace {

// Controls the new-system mode enables: "Mcnt", the "system" group and its options, the
// "resolution" group and its options.
constexpr int kNewSystemEnabled[] = {
    IDC_CONST_MCNT,      IDC_CONST_SYSTEM_GROUP, IDC_CONST_STELLAR,   IDC_CONST_PLANETARY,
    IDC_CONST_SATELLITE, IDC_CONST_USER,         IDC_CONST_RES_GROUP, IDC_CONST_RES_10000,
    IDC_CONST_RES_1000,  IDC_CONST_RES_100,
};

} // namespace

int GravityWindow::NewGravity() {
    // A build under way owns the list; a second one would pull it away from under it.
    if (hConstDlg == nullptr || building)
        return 0;
    StopMotion();
    HDC dc = GetDC(hWnd);
    if (!IsWindowVisible(hConstDlg))
        ShowWindow(hConstDlg, SW_RESTORE);
    EnableWindow(hConstDlg, TRUE);
    if (IsDlgButtonChecked(hConstDlg, IDC_CONST_USER) == BST_CHECKED) {
        EnableWindow(GetDlgItem(hConstDlg, IDC_CONST_G), TRUE);
    }
    for (int id : kNewSystemEnabled)
        EnableWindow(GetDlgItem(hConstDlg, id), TRUE);
    // Blank the client area: the old bodies stay until the build, and come back if
    // the dialog is hidden instead.
    RECT client;
    GetClientRect(hWnd, &client);
    SetBkColor(dc, backdrop);
    ExtTextOutA(dc, 0, barHeight, ETO_OPAQUE, &client, "", 0, nullptr);
    DrawToolBar(dc);
    ReleaseDC(hWnd, dc);
    return 0;
}

int GravityWindow::PrimeSystem() {
    AddSolarSystem(*massList);
    massCount = StarCount;
    massList->tilt = 0.0;
    massList->turn = 0.0;
    return 0;
}

void GravityWindow::BeginBuild() {
    // Set even without an old list: repaints, steps and resumes stay out until the new
    // system and its text lines are complete.
    building = true;
    if (massList != nullptr) {
        massList->DeleteAll();
        delete massList;
        massList = nullptr;
    }
    massList = new MassList();
    pageBase = 1;
    StarCount = 0;
    // A softening is a length of the system it was chosen for: a new system starts without.
    gravitySetting.softening = TREE_DEFAULT_SOFTENING;
}

void GravityWindow::FinishBuild() {
    massCount = StarCount;
    dlgMassCount = massCount;
    FormatSlot(AcceptedText(dlgText, IDC_CONST_MCNT), "%d", dlgMassCount);
    if (hConstDlg != nullptr)
        SetDlgItemTextA(hConstDlg, IDC_CONST_MCNT, AcceptedText(dlgText, IDC_CONST_MCNT));
    totalSteps = 0;
    // No exception may leave this handler: without memory for its text lines the new
    // system runs without a status and a hint line.
    try {
        msgDisplay = new Message(JexPoint(5, 5, 0), MESSAGE_TEXT_BYTES);
        massList->Add(msgDisplay);
        msgStatus = new Message(JexPoint(statusTextX, static_cast<int>(height) - 4 * barHeight, 0),
                                MESSAGE_TEXT_BYTES);
        massList->Add(msgStatus);
    } catch (...) {
        MessageBoxA(nullptr, "BuildSystem() text lines", "Exception", MB_OK);
    }
    building = false;
    run.SystemReplaced(); // the ring of snapshots emptied too

    if (!timerRunning && HasBodies())
        DrawCurrentFrame();
}

int GravityWindow::BuildSystem() {
    BeginBuild();
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    if (massCount == 0) {
        try {
            PrimeSystem();
        } catch (...) {
            MessageBoxA(nullptr, "BuildSystem() Solar System", "Exception", MB_OK);
        }
    } else {
        DLGPROC proc = masserDlgProc != nullptr ? masserDlgProc : MasserDlgProc;
        try {
            INT_PTR result = 0;
            do {
                dlgMassCount = StarCount + 1;
                result =
                    DialogBoxParamA(hInstance, MAKEINTRESOURCEA(MASS_MAKER_DIALOG), hWnd, proc, 0);
                hMasserDlg = nullptr;
                if (result == MASSER_RESULT_NEXT) {
                    JexPoint pos(newX, newY, newZ, true);
                    JexSize vel(newVx, newVy, newVz, true);
                    // The id is taken only when the class makes a body; another class adds nothing.
                    std::unique_ptr<Mass> body =
                        MakeBody(massClass, pos, vel, newMass, StarCount + 1, newRadius);
                    if (body) {
                        ++StarCount;
                        massList->Add(body.release());
                    }
                } else if (result == MASSER_RESULT_FINISH) {
                    FillRandomSystem(*massList, massCount);
                } else {
                    MessageBoxA(hWnd,
                                "Unable to open the mass maker dialog; the new system keeps the "
                                "bodies made so far.",
                                className, MB_ICONWARNING);
                }
                dlgMassCount = StarCount;
            } while (result == MASSER_RESULT_NEXT && StarCount < massCount);
        } catch (...) {
            // In practice a failed allocation: the system keeps the bodies made so far.
            MessageBoxA(nullptr, "BuildSystem() do while", "Exception", MB_OK);
        }
    }
    FinishBuild();
    return 0;
}

void GravityWindow::BuildJ2000System() {
    // A build under way owns the list (a mass maker dialog may be open over it).
    if (building)
        return;
    StopMotion();
    // The elements are in AU and days: the system needs the planetary units, chosen as
    // the constants dialog chooses them, so that the dialog shows what is in force.
    constantsDialog.ApplyUnitSystem(hConstDlg, UNITS_PLANETARY);
    BeginBuild();
    try {
        AddJ2000System(*massList);
    } catch (...) {
        MessageBoxA(nullptr, "BuildSystem() Solar System (J2000)", "Exception", MB_OK);
    }
    massList->tilt = 0.0;
    massList->turn = 0.0;
    FinishBuild();
}
