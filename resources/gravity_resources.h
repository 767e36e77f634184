// The program's resources: menu, accelerators, dialog templates, pictures and icons.
#pragma once

constexpr int GRAVITY_MENU = 100;         // the main window's menu bar
constexpr int GRAVITY_ACCELERATORS = 101; // Pause key -> command 426
constexpr int MASS_MAKER_DIALOG = 103;    // one body at a time
constexpr int CONSTANTS_DIALOG = 104;     // units, G, scale and timing
constexpr int STATUS_STRIP_BITMAP = 190;  // 720 x 30, 8 bits per pixel
constexpr int TOOLBAR_STRIP_BITMAP = 192; // 64 x 30, 4 bits per pixel, 5-pixel caps
constexpr int CLASS_ICON = 197;           // 32 x 32
constexpr int SMALL_ICON = 198;           // 16 x 16
constexpr int SPLASH_BITMAP = 199;        // 703 x 534, 8 bits per pixel

// Registers every resource above, and the pictures "PAUSE_BMP", "PAUSE_INV", "RESUME_BMP",
// "RESUME_INV" (26 x 18, 16 colours) and "STAR6_BMP" (1138 x 640, 24 bits per pixel), with
// the platform's registry. Safe to call more than once.
void RegisterGravityResources();

// The parts, for tests that want one kind only.
void RegisterGravityMenus();    // menu 100 and accelerator table 101
void RegisterGravityDialogs();  // templates 103 and 104
void RegisterGravityPictures(); // bitmaps and icons
