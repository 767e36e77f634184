// Menu 100 and accelerator table 101 of the main window.
#include "platform/api.h"
#include "platform/resources.h"
#include "resources/gravity_resources.h"

void RegisterGravityMenus() {
    using M = MenuItemData;
    // "\b" right-aligns the key hint after it.
    MenuData menu;
    menu.items = {
        M::Popup("&File", {M::Popup("&Build New System",
                                    {M::Item("&New\bCtrl+n", CMD_NEW),
                                     M::Item("&Solar System approximately", CMD_SOLAR_SYSTEM),
                                     M::Item("&Small Dense Stars", CMD_DENSE_STARS),
                                     M::Item("Solar System (J2000)", CMD_SOLAR_SYSTEM_J2000),
                                     M::Item("Solar System on a &date...", CMD_SKY_ON_DATE),
                                     M::Item("Star &Cluster (Plummer)...", CMD_STAR_CLUSTER),
                                     M::Item("Colliding &Galaxies...", CMD_COLLIDING_GALAXIES)}),
                           M::Item("&Pause", CMD_PAUSE), M::Item("&Resume", CMD_RESUME),
                           M::Separator(), M::Item("E&xit", CMD_EXIT), M::Separator(),
                           M::Item("&Open System...\bCtrl+O", CMD_OPEN_SYSTEM),
                           M::Item("Save System &As...\bCtrl+S", CMD_SAVE_SYSTEM), M::Separator(),
                           M::Item("Re&wind\bBackspace", CMD_REWIND),
                           M::Item("&Forward\bShift+Backspace", CMD_FORWARD), M::Separator(),
                           M::Item(RECORD_VIDEO_ITEM, CMD_RECORD_VIDEO)}),
        M::Popup("&View",
                 {M::Item("&LowRes: 1024x768", CMD_LOWRES), M::Item("&HiRes: 1366x768", CMD_HIRES),
                  M::Popup("&Background", {M::Item("M95-M96 [default]", CMD_DEFAULT_BACKGROUND),
                                           M::Item("choose bmp file", CMD_BACKGROUND_FILE)}),
                  M::Separator(), M::Item("&Start As I Left It", CMD_START_AS_I_LEFT_IT),
                  M::Separator(), M::Item("&Conservation\bE", CMD_CONSERVATION),
                  M::Item("&Energy plot", CMD_ENERGY_PLOT), M::Item("&Trails\bT", CMD_TRAILS),
                  M::Item("&Merge log", CMD_MERGE_LOG), M::Item("&Names\bN", CMD_NAMES)}),
        M::Popup("&Tools", {M::Item("&Gravitational", CMD_GRAVITATIONAL),
                            M::Item("&ShowGConstDlg", CMD_SHOW_CONSTANTS)}),
        M::Popup("dv&Opt",
                 {M::Item("Euler", CMD_EULER), M::Item("Heun", CMD_HEUN),
                  M::Item("Runge-Kutta", CMD_RUNGE_KUTTA),
                  M::Item("Relativistic", CMD_RELATIVISTIC), M::Item("Leapfrog", CMD_LEAPFROG),
                  M::Item("RK4", CMD_RK4), M::Item("Gauss-Radau", CMD_GAUSS_RADAU), M::Separator(),
                  M::Item(RELATIVITY_ITEM, CMD_RELATIVITY),
                  M::Item("&Tree gravity (approximate)", CMD_TREE_GRAVITY)}),
        M::Popup("&Help", {M::Item("Help with &G\bF1", CMD_GRAVITATIONAL),
                           M::Item("&About\bShift+F1", CMD_ABOUT)}),
    };
    RegisterMenuResource(ResourceKey::Number(GRAVITY_MENU), std::move(menu));

    AccelData accel;
    accel.entries = {AccelEntry{FVIRTKEY, VK_PAUSE, CMD_PAUSE},
                     AccelEntry{FVIRTKEY | FCONTROL, 'O', CMD_OPEN_SYSTEM},
                     AccelEntry{FVIRTKEY | FCONTROL, 'S', CMD_SAVE_SYSTEM},
                     AccelEntry{FVIRTKEY, VK_BACK, CMD_REWIND},
                     AccelEntry{FVIRTKEY | FSHIFT, VK_BACK, CMD_FORWARD},
                     AccelEntry{FVIRTKEY | FCONTROL, 'R', CMD_RECORD_VIDEO}};
    RegisterAcceleratorResource(ResourceKey::Number(GRAVITY_ACCELERATORS), std::move(accel));
}
