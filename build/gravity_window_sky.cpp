// The Solar System on a date: the date asked for, then the real sky built in planetary units.
#include "app/gravity_window.h"
#include "build/sky_system.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/units.h"

void GravityWindow::BuildSkySystem() {
    // A build under way owns the list (a mass maker dialog may be open over it).
    if (building)
        return;
    StopMotion();
    if (!skyDateDialog.Ask(hInstance, hWnd))
        return; // cancelled: the system runs on as it was, paused
    const SkyChoice& choice = skyDateDialog.Choice();
    // The ephemeris' masses are GM in AU^3/day^2: the planetary units, chosen as the constants
    // dialog chooses them, so that it shows what is in force.
    constantsDialog.ApplyUnitSystem(hConstDlg, UNITS_PLANETARY);
    BeginBuild();
    try {
        if (!AddSkySystem(*massList, choice.date, choice.asteroids))
            MessageBoxA(hWnd, "No Solar System could be built on that date.", className,
                        MB_ICONWARNING);
    } catch (...) {
        MessageBoxA(nullptr, "BuildSystem() Solar System on a date", "Exception", MB_OK);
    }
    massList->tilt = 0.0;
    massList->turn = 0.0;
    // The real sky keeps to the ephemeris with a converged method and the Sun's term, on the
    // exact pairs: a tree left on by a system of many bodies would approximate its few bodies
    // and leave the term out.
    relativity = RELATIVITY_SUN;
    gravitySetting.mode = GRAVITY_DIRECT;
    FinishBuild();
    SelectMethod(METHOD_GAUSS_RADAU);
}
