// The program's resources as the platform sees them: menu 100, accelerators 101, the two
// dialog templates, the pictures and the icons.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "framework_fixture.h"
#include "platform/resources.h"
#include "resources/gravity_resources.h"

namespace {

// A window of a class with menu 100 that records its commands.
class MenuWindow : public TestWindow {
  public:
    MenuWindow() : TestWindow("FrameworkMenuWindow") { menuId = GRAVITY_MENU; }
    std::vector<WPARAM> commands;
    void MenuCommand(UINT, WPARAM w, LPARAM) override { commands.push_back(w); }
};

class GravityResources : public FrameworkTest {};

TEST_F(GravityResources, MenuBarHoldsTheFivePopupsInOrder) {
    MenuWindow window;
    ASSERT_TRUE(window.Start());
    const std::vector<std::string> expected = {
        "&File",
        "  &Build New System",
        "    &New [Ctrl+n]",
        "    &Solar System approximately",
        "    &Small Dense Stars",
        "    Solar System (J2000)",
        "    Solar System on a &date...",
        // The systems of many bodies.
        "    Star &Cluster (Plummer)...",
        "    Colliding &Galaxies...",
        "  &Pause",
        "  &Resume",
        "  ---",
        "  E&xit",
        "  ---",
        "  &Open System... [Ctrl+O]",
        "  Save System &As... [Ctrl+S]",
        "  ---",
        "  Re&wind [Backspace]",
        "  &Forward [Shift+Backspace]",
        // The recording of what the window shows.
        "  ---",
        "  &Record Video... [Ctrl+R]",
        "&View",
        "  &LowRes: 1024x768",
        "  &HiRes: 1366x768",
        "  &Background",
        "    M95-M96 [default]",
        "    choose bmp file",
        "  ---",
        "  &Start As I Left It",
        // The physics views, after the design's items.
        "  ---",
        "  &Conservation [E]",
        "  &Energy plot",
        "  &Trails [T]",
        "  &Merge log",
        "  &Names [N]",
        "&Tools",
        "  &Gravitational",
        "  &ShowGConstDlg",
        "dv&Opt",
        "  Euler",
        "  Heun",
        "  Runge-Kutta",
        "  Relativistic",
        "  Leapfrog",
        "  RK4",
        "  Gauss-Radau",
        // The Sun's relativistic term and the gravity beside the methods.
        "  ---",
        "  Sun's relativistic term",
        "  &Tree gravity (approximate)",
        "&Help",
        "  Help with &G [F1]",
        "  &About [Shift+F1]",
    };
    EXPECT_EQ(TestMenuLines(window.hWnd), expected);
}

TEST_F(GravityResources, EveryMenuItemPostsItsCommand) {
    MenuWindow window;
    ASSERT_TRUE(window.Start());
    TestRunUntilIdle();
    const UINT commands[] = {416,
                             417,
                             418,
                             426,
                             427,
                             755,
                             434,
                             433,
                             441,
                             443,
                             448,
                             449,
                             464,
                             465,
                             466,
                             467,
                             754,
                             CMD_START_AS_I_LEFT_IT,
                             500,
                             501,
                             502,
                             503,
                             520,
                             521,
                             522,
                             523,
                             CMD_RECORD_VIDEO,
                             CMD_SOLAR_SYSTEM_J2000,
                             CMD_SKY_ON_DATE,
                             CMD_NAMES,
                             CMD_STAR_CLUSTER,
                             CMD_COLLIDING_GALAXIES,
                             CMD_TREE_GRAVITY};
    for (UINT command : commands) {
        window.commands.clear();
        ASSERT_TRUE(TestChooseMenuItem(window.hWnd, command)) << command;
        TestRunUntilIdle();
        ASSERT_EQ(window.commands.size(), 1u) << command;
        EXPECT_EQ(LOWORD(window.commands[0]), command);
        EXPECT_EQ(HIWORD(window.commands[0]), 0);
    }
}

void CollectCommands(const std::vector<MenuItemData>& items, std::vector<int>& into) {
    for (const MenuItemData& item : items) {
        if (!item.children.empty())
            CollectCommands(item.children, into);
        else if (!item.separator)
            into.push_back(static_cast<int>(item.command));
    }
}

const CommandRange* ReservedRangeOf(int command) {
    for (const CommandRange& r : RESERVED_COMMANDS) {
        if (command >= r.first && command <= r.last)
            return &r;
    }
    return nullptr;
}

// A feature beyond the menus takes its numbers from its own range: the ranges are apart from
// each other and from the menus' own commands, and every item of menu 100 has either one of
// those commands or a number of a range.
TEST_F(GravityResources, CommandsOutsideTheMenusHaveRangesOfTheirOwn) {
    const int menuCommands[] = {416, 417, 418, 426, 427, 433, 434, 441, 443,
                                448, 449, 464, 465, 466, 467, 754, 755};
    for (int command : menuCommands)
        EXPECT_EQ(ReservedRangeOf(command), nullptr) << command;
    const std::size_t count = std::size(RESERVED_COMMANDS);
    for (std::size_t i = 0; i < count; ++i) {
        const CommandRange& a = RESERVED_COMMANDS[i];
        EXPECT_LE(a.first, a.last) << a.purpose;
        for (std::size_t j = i + 1; j < count; ++j) {
            const CommandRange& b = RESERVED_COMMANDS[j];
            EXPECT_TRUE(a.last < b.first || b.last < a.first) << a.purpose << " / " << b.purpose;
        }
    }
    const MenuData* menu = FindMenuResource(ResourceKey::Number(GRAVITY_MENU));
    ASSERT_NE(menu, nullptr);
    std::vector<int> items;
    CollectCommands(menu->items, items);
    ASSERT_FALSE(items.empty());
    for (int command : items) {
        const bool known = std::find(std::begin(menuCommands), std::end(menuCommands), command) !=
                           std::end(menuCommands);
        EXPECT_TRUE(known || ReservedRangeOf(command) != nullptr) << command;
    }
}

TEST_F(GravityResources, PauseKeyIsCommand426ThroughTable101) {
    MenuWindow window;
    ASSERT_TRUE(window.Start());
    HACCEL table = LoadAcceleratorsA(window.hInstance, MAKEINTRESOURCEA(GRAVITY_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    MSG pause{window.hWnd, WM_KEYDOWN, VK_PAUSE, 0, 0, {}};
    MSG other{window.hWnd, WM_KEYDOWN, VK_F2, 0, 0, {}};
    EXPECT_NE(TranslateAcceleratorA(window.hWnd, table, &pause), 0);
    EXPECT_EQ(TranslateAcceleratorA(window.hWnd, table, &other), 0);
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], MAKEWPARAM(426, 1));
    DestroyAcceleratorTable(table);
}

// The keys of the system-file and rewind commands are entries of the same table; the same
// keys with other modifiers stay ordinary keys.
TEST_F(GravityResources, SystemFileAndRewindKeysAreCommandsOfTable101) {
    MenuWindow window;
    ASSERT_TRUE(window.Start());
    HACCEL table = LoadAcceleratorsA(window.hInstance, MAKEINTRESOURCEA(GRAVITY_ACCELERATORS));
    ASSERT_NE(table, nullptr);
    struct Case {
        int key;
        unsigned modifiers;
        int command; // 0: no command
    } cases[] = {{'O', TEST_CTRL, CMD_OPEN_SYSTEM},
                 {'S', TEST_CTRL, CMD_SAVE_SYSTEM},
                 {VK_BACK, 0, CMD_REWIND},
                 {VK_BACK, TEST_SHIFT, CMD_FORWARD},
                 {'O', 0, 0},
                 {'S', TEST_SHIFT, 0},
                 {'S', TEST_CTRL | TEST_SHIFT, 0},
                 {VK_BACK, TEST_CTRL, 0},
                 {VK_PAUSE, 0, CMD_PAUSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " with modifiers " + std::to_string(c.modifiers));
        window.commands.clear();
        TestKeyPress(window.hWnd, c.key, c.modifiers);
        // The loop of Run: the table first, then the window.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!TranslateAcceleratorA(window.hWnd, table, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        if (c.command == 0) {
            EXPECT_TRUE(window.commands.empty());
        } else {
            ASSERT_EQ(window.commands.size(), 1u);
            EXPECT_EQ(window.commands[0], MAKEWPARAM(c.command, 1));
        }
    }
    DestroyAcceleratorTable(table);
}

struct ControlCase {
    int id;
    const char* text;
};

// Creates the template's dialog and checks that each control is there with its text.
void ExpectControls(int templateNumber, const std::vector<ControlCase>& controls) {
    HWND dialog = CreateDialogParamA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateNumber), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
    ASSERT_NE(dialog, nullptr) << templateNumber;
    for (const ControlCase& c : controls) {
        ASSERT_NE(GetDlgItem(dialog, c.id), nullptr) << templateNumber << " control " << c.id;
        char text[64] = {};
        GetDlgItemTextA(dialog, c.id, text, sizeof text);
        EXPECT_STREQ(text, c.text) << templateNumber << " control " << c.id;
    }
    DestroyWindow(dialog);
}

TEST_F(GravityResources, ConstantsTemplateHasEveryControl) {
    const DialogTemplateData* d = FindDialogResource(ResourceKey::Number(CONSTANTS_DIALOG));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->caption, "CONSTANTS");
    EXPECT_EQ(d->fontName, "Arial");
    EXPECT_EQ(d->fontPointSize, 8);
    EXPECT_EQ((std::vector<int>{d->x, d->y, d->cx, d->cy}), (std::vector<int>{20, 50, 65, 212}));
    EXPECT_EQ(d->controls.size(), 25u);
    EXPECT_EQ(d->style & WS_VISIBLE, 0u) << "created hidden";
    ExpectControls(CONSTANTS_DIALOG, {{16, "8.900E-7"},
                                      {17, "3.156E11"},
                                      {27, "system"},
                                      {20, "stellar"},
                                      {21, "planetary"},
                                      {22, "satellite"},
                                      {23, "user"},
                                      {28, "resolution"},
                                      {25, "10e4P/U"},
                                      {26, "1000P/U"},
                                      {41, "100P/U"},
                                      {18, "3.086E16"},
                                      {19, "3.978E30"},
                                      {29, "100"},
                                      {30, "1"},
                                      {31, "10"},
                                      {1, "&OK"},
                                      {24, "Hide"}});
}

TEST_F(GravityResources, MassMakerTemplateHasEveryControl) {
    const DialogTemplateData* d = FindDialogResource(ResourceKey::Number(MASS_MAKER_DIALOG));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ((std::vector<int>{d->x, d->y, d->cx, d->cy}), (std::vector<int>{26, 48, 179, 146}));
    EXPECT_EQ(d->style & (WS_CAPTION | WS_SYSMENU), 0u) << "no caption, no system menu";
    EXPECT_EQ(d->controls.size(), 30u);
    ExpectControls(MASS_MAKER_DIALOG, {{27, "mass class"},
                                       {42, "star"},
                                       {43, "planet"},
                                       {44, "satellite"},
                                       {45, "debris"},
                                       {48, "Satellite Units"},
                                       {39, "1"},
                                       {32, "1.0"},
                                       {46, "6.5e3"},
                                       {33, "0.000e+00"},
                                       {34, "0.000e+00"},
                                       {35, "0.000e+00"},
                                       {36, "0.000e+00"},
                                       {37, "0.000e+00"},
                                       {38, "0.000e+00"},
                                       {1, "NEXT"},
                                       {2, "FINISH"}});
}

TEST_F(GravityResources, TemplatePositionsAreKeptInDialogUnits) {
    struct Case {
        int templateNumber, id, x, y, cx, cy;
    };
    const Case cases[] = {{CONSTANTS_DIALOG, 29, 2, 179, 25, 12},
                          {CONSTANTS_DIALOG, 24, 35, 194, 22, 14},
                          {MASS_MAKER_DIALOG, 35, 115, 98, 50, 11},
                          {MASS_MAKER_DIALOG, 2, 127, 27, 50, 14}};
    for (const Case& c : cases) {
        const DialogTemplateData* d = FindDialogResource(ResourceKey::Number(c.templateNumber));
        ASSERT_NE(d, nullptr);
        bool found = false;
        for (const DialogControlData& control : d->controls)
            if (control.id == c.id) {
                found = true;
                EXPECT_EQ((std::vector<int>{control.x, control.y, control.cx, control.cy}),
                          (std::vector<int>{c.x, c.y, c.cx, c.cy}))
                    << c.id;
            }
        EXPECT_TRUE(found) << c.id;
    }
}

TEST_F(GravityResources, PicturesHaveTheirSizes) {
    struct Case {
        const char* name; // or null for a number
        int number, width, height, bitsPerPixel;
    };
    const Case cases[] = {{nullptr, STATUS_STRIP_BITMAP, 720, 30, 8},
                          {nullptr, TOOLBAR_STRIP_BITMAP, 64, 30, 4},
                          {nullptr, SPLASH_BITMAP, 703, 534, 8},
                          {"PAUSE_BMP", 0, 26, 18, 4},
                          {"PAUSE_INV", 0, 26, 18, 4},
                          {"RESUME_BMP", 0, 26, 18, 4},
                          {"RESUME_INV", 0, 26, 18, 4},
                          {"STAR6_BMP", 0, 1138, 640, 24}};
    for (const Case& c : cases) {
        LPCSTR key = c.name ? c.name : MAKEINTRESOURCEA(c.number);
        // As stored: a BMP file whose header gives the bits per pixel at byte 28.
        const PictureData* data = FindPictureResource(ResourceKey::From(key), PictureKind::Bitmap);
        ASSERT_NE(data, nullptr);
        ASSERT_GT(data->size, 30u);
        EXPECT_EQ(data->bytes[0], 'B');
        EXPECT_EQ(data->bytes[1], 'M');
        EXPECT_EQ(data->bytes[28], c.bitsPerPixel) << (c.name ? c.name : std::to_string(c.number));
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), key);
        ASSERT_NE(bitmap, nullptr) << (c.name ? c.name : std::to_string(c.number));
        int w = 0, h = 0;
        ASSERT_TRUE(TestGetBitmapSize(bitmap, &w, &h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        DeleteObject(bitmap);
    }
    for (int number : {CLASS_ICON, SMALL_ICON}) {
        HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(number));
        EXPECT_NE(icon, nullptr) << number;
        DestroyIcon(icon);
    }
}

TEST_F(GravityResources, PressedButtonsDifferFromTheirNormalPictures) {
    const std::pair<const char*, const char*> pairs[] = {{"PAUSE_BMP", "PAUSE_INV"},
                                                         {"RESUME_BMP", "RESUME_INV"}};
    for (const auto& [normal, pressed] : pairs) {
        HBITMAP a = LoadBitmapA(GetModuleHandleA(nullptr), normal);
        HBITMAP b = LoadBitmapA(GetModuleHandleA(nullptr), pressed);
        int differing = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 26; ++x)
                differing += TestGetBitmapPixel(a, x, y) != TestGetBitmapPixel(b, x, y);
        EXPECT_GT(differing, 26 * 18 / 4) << normal;
        DeleteObject(a);
        DeleteObject(b);
    }
}

TEST_F(GravityResources, ToolStripMiddleStretchesWithoutSeams) {
    HBITMAP strip = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(TOOLBAR_STRIP_BITMAP));
    ASSERT_NE(strip, nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 7; x < 26; ++x)
            ASSERT_EQ(TestGetBitmapPixel(strip, x, y), TestGetBitmapPixel(strip, 6, y))
                << x << "," << y;
    EXPECT_NE(TestGetBitmapPixel(strip, 2, 5), TestGetBitmapPixel(strip, 10, 5))
        << "caps stand out";
    DeleteObject(strip);
}

} // namespace
