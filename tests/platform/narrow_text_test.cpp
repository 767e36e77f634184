// The API's narrow strings are UTF-8 on every path: what a window, dialog, control, menu,
// message box, file chooser or drawn text shows, and every text read back.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/user/user_internal.h"
#include "tests/platform/gdi_fixture.h"
#include "tests/platform/platform_fixture.h"

namespace {

namespace fs = std::filesystem;

// "ünï_text.bmp" and two more texts whose characters take two, three and four bytes.
const std::string kName = "\xC3\xBCn\xC3\xAF_text.bmp";
const std::string kWide = "\xE2\x86\x92 \xF0\x9F\x8C\x8D"; // "→ 🌍"

std::string Utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

std::string ShownTitle(HWND hwnd) {
    PlatWindow* w = LiveWindow(hwnd);
    return (w && w->widget) ? Utf8(w->widget->windowTitle()) : std::string("<no window>");
}

class NarrowText : public PlatformTest {};

TEST_F(NarrowText, MessageBoxesShowTheirTextAndCaptionAsUtf8) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    // A file name need not be UTF-8: its stray bytes show as U+FFFD, the rest as it is.
    const Case cases[] = {{kName, kName},
                          {kWide, kWide},
                          {"plain", "plain"},
                          {"gone_\xFF\xC3.bmp", "gone_\xEF\xBF\xBD\xEF\xBF\xBD.bmp"}};
    for (const Case& c : cases) {
        TestClearMessageBoxLog();
        MessageBoxA(nullptr, ("Unable to load " + c.bytes).c_str(), c.bytes.c_str(), MB_OK);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        EXPECT_EQ(TestMessageBoxLog()[0].shownText, "Unable to load " + c.shown);
        EXPECT_EQ(TestMessageBoxLog()[0].shownCaption, c.shown);
    }
}

TEST_F(NarrowText, WindowTitlesAreShownAndReadBackAsUtf8) {
    HWND hwnd = CreateWindowExA(0, kClass, kName.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(ShownTitle(hwnd), kName);
    ASSERT_TRUE(SetWindowTextA(hwnd, kWide.c_str()));
    EXPECT_EQ(ShownTitle(hwnd), kWide);
    char back[64] = {};
    EXPECT_EQ(GetWindowTextA(hwnd, back, sizeof back), static_cast<int>(kWide.size()));
    EXPECT_EQ(std::string(back), kWide);
}

// Bytes that are not part of a UTF-8 character are never passed on as they are: each shows
// as U+FFFD, and that is what is read back.
TEST_F(NarrowText, BytesThatAreNoCharacterShowAsTheReplacementCharacter) {
    HWND hwnd = MakeWindow();
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {{"a\xC0"
                           "b",
                           "a" + replacement + "b"},
                          {"\xFF\xFE", replacement + replacement},
                          {kName, kName}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SetWindowTextA(hwnd, c.bytes.c_str()));
        EXPECT_EQ(ShownTitle(hwnd), c.shown);
        char back[32] = {};
        GetWindowTextA(hwnd, back, sizeof back);
        EXPECT_EQ(std::string(back), c.shown);
        EXPECT_EQ(TestTextAsShown(c.bytes), c.shown);
    }
}

TEST_F(NarrowText, TextsReadBackAreCutBetweenCharactersNeverInsideOne) {
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(SetWindowTextA(hwnd, kWide.c_str())); // 3 + 1 + 4 bytes
    struct Case {
        int size;          // buffer bytes, NUL included
        std::string whole; // what fits of the title
    };
    const Case cases[] = {
        {1, ""},   {3, ""}, {4, "\xE2\x86\x92"}, {5, "\xE2\x86\x92 "}, {8, "\xE2\x86\x92 "},
        {9, kWide}};
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, 'x', sizeof buffer);
        const int n = GetWindowTextA(hwnd, buffer, c.size);
        EXPECT_EQ(std::string(buffer), c.whole) << c.size << " bytes";
        EXPECT_EQ(n, static_cast<int>(c.whole.size())) << c.size << " bytes";
        EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer of " << c.size;
    }
}

class NarrowDialogText : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        DialogTemplateData d;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        d.cx = 120;
        d.cy = 60;
        d.caption = kName;
        d.controls = {
            {"STATIC", 5, kName, SS_LEFT, 4, 4, 100, 10},
            {"EDIT", 16, kName, ES_LEFT, 4, 16, 100, 10},
            {"BUTTON", 1, kWide, BS_DEFPUSHBUTTON, 4, 30, 40, 14},
        };
        RegisterDialogResource(ResourceKey::Number(300), d);
        dialog =
            CreateDialogParamA(nullptr, MAKEINTRESOURCEA(300), MakeWindow(), RecordingDlgProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
    }
    std::string Shown(int id) {
        PlatWindow* c = LiveWindow(GetDlgItem(dialog, id));
        if (!c || !c->widget)
            return "<no control>";
        if (auto* e = qobject_cast<QLineEdit*>(c->widget.data()))
            return Utf8(e->text());
        if (auto* b = qobject_cast<QPushButton*>(c->widget.data()))
            return Utf8(b->text());
        if (auto* l = qobject_cast<QLabel*>(c->widget.data()))
            return Utf8(l->text());
        return "<other control>";
    }
    HWND dialog = nullptr;
};

TEST_F(NarrowDialogText, TemplateTextsAndCaptionAreShownAsUtf8) {
    EXPECT_EQ(ShownTitle(dialog), kName);
    EXPECT_EQ(Shown(5), kName);
    EXPECT_EQ(Shown(16), kName);
    EXPECT_EQ(Shown(1), kWide);
}

TEST_F(NarrowDialogText, ItemTextsSetTypedAndReadBackAsUtf8) {
    for (int id : {5, 16, 1}) {
        ASSERT_TRUE(SetDlgItemTextA(dialog, id, kWide.c_str()));
        EXPECT_EQ(Shown(id), kWide) << "control " << id;
        char back[40] = {};
        EXPECT_EQ(GetDlgItemTextA(dialog, id, back, sizeof back), kWide.size());
        EXPECT_EQ(std::string(back), kWide) << "control " << id;
    }
    // What a person types comes back as UTF-8, cut whole at the dialogs' 19-byte buffers.
    const std::string u = "\xC3\xBC"; // "ü"
    struct Case {
        std::string typed;
        std::string read; // at most 18 bytes, never half a character
    };
    const Case cases[] = {{"1.5e3" + u + u, "1.5e3" + u + u},
                          {"1.5e3" + u + u + u + u + u + u, "1.5e3" + u + u + u + u + u + u},
                          {"1.5e3" + u + u + u + u + u + u + u, "1.5e3" + u + u + u + u + u + u},
                          {"1.5e3 " + u + u + u + u + u + u, "1.5e3 " + u + u + u + u + u + u}};
    for (const Case& c : cases) {
        ASSERT_TRUE(TestTypeDlgItemText(dialog, 16, c.typed));
        EXPECT_EQ(Shown(16), c.typed);
        char back[19];
        EXPECT_EQ(GetDlgItemTextA(dialog, 16, back, sizeof back), c.read.size());
        EXPECT_EQ(std::string(back), c.read);
    }
}

TEST_F(NarrowText, MenuItemsShowTheirTextsAsUtf8) {
    MenuData data;
    data.items.push_back(MenuItemData::Popup("&\xC3\x9C"
                                             "ber",
                                             {MenuItemData::Item(kName + "\bCtrl+\xC3\xBC", 755)}));
    RegisterMenuResource(ResourceKey::Number(100), data);
    HWND hwnd = MakeWindow(LoadMenuA(nullptr, MAKEINTRESOURCEA(100)));
    const std::vector<std::string> lines = TestMenuLines(hwnd);
    const std::vector<std::string> expected = {"&\xC3\x9C"
                                               "ber",
                                               "  " + kName + " [Ctrl+\xC3\xBC]"};
    EXPECT_EQ(lines, expected);
}

class NarrowFileNames : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        root = fs::temp_directory_path() / ("narrow_text_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::ofstream(root / kName) << "x";
    }
    void TearDown() override {
        fs::remove_all(root);
        PlatformTest::TearDown();
    }
    OPENFILENAMEA Record(char* buffer, DWORD size) {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = filters;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = size;
        ofn.lpstrTitle = title.c_str();
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
        return ofn;
    }
    fs::path root;
    const std::string title = "\xC3\x96"
                              "ffnen " +
                              kWide; // "Öffnen → 🌍"
    char filters[40] = "Bilder \xC3\xBC\0*.bmp\0";
};

TEST_F(NarrowFileNames, ChooserTitleFiltersAndTheChosenNameAreUtf8) {
    char buffer[4096] = "*.bmp";
    OPENFILENAMEA ofn = Record(buffer, sizeof buffer);
    const std::string chosen = (root / kName).string();
    TestChooseFile(chosen);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(buffer), chosen);
    EXPECT_EQ(std::string(buffer + ofn.nFileOffset), kName);
    ASSERT_FALSE(TestFileDialogLog().empty());
    const FileDialogRecord& shown = TestFileDialogLog().back();
    EXPECT_EQ(shown.title, title);
    ASSERT_EQ(shown.filters.size(), 2u);
    EXPECT_EQ(shown.filters[1], "Bilder \xC3\xBC (*.bmp)");
}

TEST_F(NarrowFileNames, AMissingFileIsNamedAsUtf8InTheWarning) {
    char buffer[4096] = "*.bmp";
    OPENFILENAMEA ofn = Record(buffer, sizeof buffer);
    const std::string missing = (root / ("gone_" + kName)).string();
    TestChooseFile(missing);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    const MessageBoxRecord& box = TestMessageBoxLog()[0];
    EXPECT_EQ(box.shownText.substr(0, missing.size()), missing);
    EXPECT_EQ(box.shownCaption, title);
}

TEST(NarrowDrawnText, TextOutTakesItsBytesAsUtf8) {
    ASSERT_TRUE(StartOffscreenApplication());
    Canvas canvas(120, 30);
    SelectObject(canvas.dc, GetStockObject(ANSI_FIXED_FONT));
    auto extent = [&](const std::string& text) {
        SIZE size{};
        EXPECT_TRUE(
            GetTextExtentPoint32A(canvas.dc, text.c_str(), static_cast<int>(text.size()), &size));
        return size.cx;
    };
    // In a fixed font each character is one cell, however many bytes it takes.
    EXPECT_EQ(extent("\xC3\xBC"), extent("u"));
    EXPECT_EQ(extent("\xC3\xBCn\xC3\xAF"), extent("uni"));
}

} // namespace
