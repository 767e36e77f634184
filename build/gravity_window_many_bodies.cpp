// Systems of many bodies in the window: the Plummer star cluster and the colliding galaxies,
// built from the count and seed of the count dialog, in the star cluster units, with the tree
// gravity on and a camera that takes the system in.
#include <new>

#include "app/gravity_window.h"
#include "build/galaxies.h"
#include "build/generated_system.h"
#include "build/plummer.h"
#include "core/fast_pass.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "view/geometry.h"

namespace {

constexpr char CLUSTER_CAPTION[] = "Star Cluster (Plummer)";
constexpr char GALAXIES_CAPTION[] = "Colliding Galaxies";

} // namespace

void GravityWindow::BuildManyBodies(int command) {
    // A build under way owns the list (a mass maker dialog may be open over it).
    if (building)
        return;
    const bool cluster = command == CMD_STAR_CLUSTER;
    const char* caption = cluster ? CLUSTER_CAPTION : GALAXIES_CAPTION;
    StopMotion();
    if (!bodyCountDialog.Ask(hInstance, hWnd, caption))
        return;
    const BodyCountChoice choice = bodyCountDialog.Choice();
    // Made before the old system goes, so that without memory for it nothing changes.
    GeneratedSystem system;
    bool made = false;
    try {
        made = cluster ? BuildPlummerSphere(choice.count, choice.seed, system)
                       : BuildCollidingGalaxies(choice.count, choice.seed, GalaxyModel{}, system,
                                                FastPassPool());
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (!made) {
        MessageBoxA(hWnd, "There is not enough memory for a system of that many bodies.", caption,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    // The generators' units, chosen as the constants dialog chooses them.
    constantsDialog.ApplyUnitSystem(hConstDlg, UNITS_STAR_CLUSTER);
    BeginBuild();
    try {
        AddGeneratedBodies(system, *massList);
    } catch (const std::bad_alloc&) {
        massList->DeleteAll();
        MessageBoxA(hWnd, "There is not enough memory for a system of that many bodies.", caption,
                    MB_OK | MB_ICONWARNING);
    }
    gravitySetting = GeneratedGravity(system);
    // Nine bodies in ten within two fifths of the scene's height of its centre.
    const GeneratedCamera camera = CameraForGeneratedSystem(system, 0.4 * vMargin);
    cv = camera.cv;
    massList->ResetState(); // the pan steps of the new pixel scale
    massList->scale = camera.scale;
    LRCount = UDCount = zCount = 0.0f;
    FinishBuild();
    ShowValuesInDialog();
    ShowChoicesInMenu();
}
