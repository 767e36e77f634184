// The program's resources: menu, accelerators, dialog templates, pictures and icons, registered
// with the platform under the numbers and names of resources/resource_ids.h.
#pragma once

#include "resources/resource_ids.h"

// Registers every resource and named picture of resource_ids.h with the platform's registry.
// Safe to call more than once.
void RegisterGravityResources();

// The parts, for tests that want one kind only.
void RegisterGravityMenus();    // menu 100 and accelerator table 101
void RegisterGravityDialogs();  // templates 103, 104, 130 and 131
void RegisterGravityPictures(); // bitmaps and icons
