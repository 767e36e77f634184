// The chooser for one kind of file: its records, the folder and name it keeps for the run,
// cancel and the report of a chooser that failed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/jex_file_chooser.h"
#include "framework_fixture.h"

namespace {

namespace fs = std::filesystem;

class FrameworkFileChooser : public FrameworkTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window.Start());
        root = fs::temp_directory_path() / ("framework_chooser_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
        std::ofstream(root / "a" / "one.gravity") << "x";
        root = fs::canonical(root);
        // The user's documents folder, where a first save opens.
        fs::create_directories(root / "home" / "Docs");
        fs::create_directories(root / "home" / ".config");
        std::ofstream(root / "home" / ".config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? value : "");
        }
        setenv("HOME", (root / "home").c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        TestClearMessageBoxLog();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        fs::remove_all(root);
        FrameworkTest::TearDown();
    }
    const FileDialogRecord& Last() const { return TestFileDialogLog().back(); }

    TestWindow window;
    JexFileChooser chooser{"System files", "gravity", window.recentFolders};
    fs::path root;
    std::vector<std::pair<std::string, std::string>> saved; // the environment before the test
};

TEST_F(FrameworkFileChooser, EachChooserOpensWhereTheLastFileWasChosen) {
    const std::string a = (root / "a").string(), b = (root / "b").string();
    const std::string documents = (root / "home" / "Docs").string();
    struct Step {
        bool save;
        std::string chosen;     // "" cancels
        std::string proposed;   // the name the chooser proposes
        std::string initialDir; // the folder it opens in
        const char* result;     // the path handed back, null for none
    } steps[] = {
        {true, "", "system.gravity", documents, nullptr}, // a first save: the documents
        {false, "", "", "", nullptr},                     // a first open: the current folder
        {false, a + "/one.gravity", "", "", "a/one.gravity"},
        {true, "", "one.gravity", a, nullptr}, // cancelled: nothing changes
        {true, b + "/two", "one.gravity", a, "b/two.gravity"},
        {false, "", "two.gravity", b, nullptr},
        {false, a + "/one.gravity", "two.gravity", b, "a/one.gravity"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE((s.save ? "save " : "open ") + s.chosen);
        if (s.chosen.empty())
            TestCancelFileDialogs();
        else
            TestChooseFile(s.chosen);
        const char* got =
            s.save ? chooser.ChooseToSave(window.hWnd, "Save System As", "system.gravity")
                   : chooser.ChooseToOpen(window.hWnd, "Open System");
        if (s.result) {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(std::string(got), (root / s.result).string());
        } else {
            EXPECT_EQ(got, nullptr);
        }
        const FileDialogRecord& r = Last();
        EXPECT_EQ(r.owner, window.hWnd);
        EXPECT_EQ(r.title, s.save ? "Save System As" : "Open System");
        EXPECT_EQ(r.proposedName, s.proposed);
        EXPECT_EQ(r.initialDir, s.initialDir);
        EXPECT_EQ(r.flags, s.save ? DWORD{OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT}
                                  : DWORD{OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST});
        EXPECT_EQ(r.filters,
                  (std::vector<std::string>{"System files (*.gravity)", "All files (*)"}));
    }
    EXPECT_EQ(chooser.LastFolder(), a);
    EXPECT_EQ(chooser.LastName(), "one.gravity");
    // The folder is the window object's for this kind of file, which the settings keep.
    ASSERT_NE(window.recentFolders.Folder("gravity"), nullptr);
    EXPECT_EQ(std::string(window.recentFolders.Folder("gravity")), a);
    EXPECT_EQ(window.recentFolders.Folder("bmp"), nullptr);
    EXPECT_TRUE(TestMessageBoxLog().empty());
}

TEST_F(FrameworkFileChooser, RemembersOnlyAbsolutePaths) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {{"/data/x.gravity", "/data", "x.gravity"},
                 {"/x.gravity", "/", "x.gravity"},
                 {"relative/y.gravity", "/", "x.gravity"}, // not kept
                 {nullptr, "/", "x.gravity"}};
    for (const Case& c : cases) {
        chooser.Remember(c.path);
        EXPECT_EQ(chooser.LastFolder(), c.folder) << (c.path ? c.path : "null");
        EXPECT_EQ(chooser.LastName(), c.name);
    }
}

TEST_F(FrameworkFileChooser, AChooserThatFailsIsReportedInAWarningBox) {
    struct Case {
        DWORD error;
        const char* text;
    } cases[] = {{CDERR_DIALOGFAILURE, "The file chooser failed (error 65535)."},
                 {FNERR_BUFFERTOOSMALL, "The file name is too long."}};
    for (const Case& c : cases) {
        TestClearMessageBoxLog();
        TestFailFileDialogs(c.error);
        EXPECT_EQ(chooser.ChooseToOpen(window.hWnd, "Open System"), nullptr);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const MessageBoxRecord& box = TestMessageBoxLog()[0];
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Open System");
        EXPECT_EQ(box.owner, window.hWnd);
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONWARNING));
    }
    EXPECT_EQ(chooser.LastFolder(), "");
}

} // namespace
