// Menu 100 and accelerator table 101 of the main window.
#include "platform/api.h"
#include "platform/resources.h"
#include "resources/gravity_resources.h"

void RegisterGravityMenus() {
    using M = MenuItemData;
    // "\b" right-aligns the key hint after it.
    MenuData menu;
    menu.items = {
        M::Popup("&File",
                 {M::Popup("&Build New System", {M::Item("&New\bCtrl+n", 416),
                                                 M::Item("&Solar System approximately", 417),
                                                 M::Item("&Small Dense Stars", 418)}),
                  M::Item("&Pause", 426), M::Item("&Resume", 427), M::Separator(),
                  M::Item("E&xit", 755)}),
        M::Popup("&View", {M::Item("&LowRes: 1024x768", 434), M::Item("&HiRes: 1366x768", 433),
                           M::Popup("&Background", {M::Item("M95-M96 [default]", 441),
                                                    M::Item("choose bmp file", 443)})}),
        M::Popup("&Tools", {M::Item("&Gravitational", 448), M::Item("&ShowGConstDlg", 449)}),
        M::Popup("dv&Opt", {M::Item("Euler", 464), M::Item("Heun", 465),
                            M::Item("Runge-Kutta", 466), M::Item("Relativistic", 467)}),
        M::Popup("&Help", {M::Item("Help with &G\bF1", 448), M::Item("&About\bShift+F1", 754)}),
    };
    RegisterMenuResource(ResourceKey::Number(GRAVITY_MENU), std::move(menu));

    AccelData accel;
    accel.entries = {AccelEntry{FVIRTKEY, VK_PAUSE, 426}};
    RegisterAcceleratorResource(ResourceKey::Number(GRAVITY_ACCELERATORS), std::move(accel));
}
