// The resource registry: menus, accelerator tables, dialog templates and pictures, registered
// as plain C++ records and looked up by number or by name (standard library only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api_types.h"

// A resource's key: a number (1..65535) or a name. Names are compared case-insensitively;
// a name written "#123" means the number 123.
struct ResourceKey {
    int number = 0;   // 0 when the key is a name
    std::string name; // empty when the key is a number

    static ResourceKey Number(int n) { return ResourceKey{n, {}}; }
    static ResourceKey Named(std::string s) { return ResourceKey{0, std::move(s)}; }
    // From an API argument: MAKEINTRESOURCEA(n) or a text. Null gives an empty key.
    static ResourceKey From(LPCSTR nameOrNumber);
    bool IsEmpty() const { return number == 0 && name.empty(); }
};

// One entry of a menu bar or popup. An entry with children is a popup; its command is unused.
// Text: "&" marks the access letter, "&&" is a literal "&", and the part after "\b" (code 8)
// or "\t" is the key hint, shown right-aligned.
struct MenuItemData {
    std::string text;
    UINT command = 0; // WM_COMMAND id posted when the item is chosen
    bool separator = false;
    bool grayed = false;
    std::vector<MenuItemData> children;
    bool checked = false; // shows a check mark (CheckMenuItem)

    static MenuItemData Item(std::string text, UINT command) {
        return MenuItemData{std::move(text), command, false, false, {}};
    }
    static MenuItemData Separator() { return MenuItemData{{}, 0, true, false, {}}; }
    static MenuItemData Popup(std::string text, std::vector<MenuItemData> children) {
        return MenuItemData{std::move(text), 0, false, false, std::move(children)};
    }
};

struct MenuData {
    std::vector<MenuItemData> items; // the bar's top-level entries
};

// One accelerator: with FVIRTKEY, `key` is a virtual-key code matched on WM_KEYDOWN with
// exactly the FSHIFT/FCONTROL/FALT state given.
struct AccelEntry {
    BYTE flags = 0;
    WORD key = 0;
    WORD command = 0;
};

struct AccelData {
    std::vector<AccelEntry> entries;
};

// One control of a dialog template. Class "EDIT", "BUTTON" or "STATIC"; the kind of button
// is in the style's low nibble (BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTORADIOBUTTON,
// BS_RADIOBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX); ES_READONLY makes a read-only edit.
// Position and size are in dialog units of the template's font.
struct DialogControlData {
    std::string className;
    int id = -1;
    std::string text;
    DWORD style = 0;    // controls are always visible; WS_DISABLED creates one disabled
    int x = 0, y = 0;   // dialog units
    int cx = 0, cy = 0; // dialog units
};

struct DialogTemplateData {
    DWORD style = 0;  // WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU, DS_SETFONT, DS_MODALFRAME...
    int x = 0, y = 0; // dialog units, relative to the owner's client area
    int cx = 0, cy = 0; // dialog units
    std::string caption;
    std::string fontName = "Arial"; // a metric-compatible installed sans stands in
    int fontPointSize = 8;
    std::vector<DialogControlData> controls;
};

// A picture as encoded file bytes (BMP, PNG or JPEG) compiled into the program. The bytes
// are not copied: they must live as long as the process (static data).
enum class PictureKind { Bitmap, Icon, Cursor };
struct PictureData {
    PictureKind kind = PictureKind::Bitmap;
    const unsigned char* bytes = nullptr;
    size_t size = 0;
};

// Registration replaces any resource of the same kind and key.
void RegisterMenuResource(const ResourceKey& key, MenuData menu);
void RegisterAcceleratorResource(const ResourceKey& key, AccelData table);
void RegisterDialogResource(const ResourceKey& key, DialogTemplateData dialog);
void RegisterPictureResource(const ResourceKey& key, PictureData picture);
void ClearResources(); // for tests

// Lookups; null when nothing of that kind is registered under the key.
const MenuData* FindMenuResource(const ResourceKey& key);
const AccelData* FindAcceleratorResource(const ResourceKey& key);
const DialogTemplateData* FindDialogResource(const ResourceKey& key);
const PictureData* FindPictureResource(const ResourceKey& key, PictureKind kind);
