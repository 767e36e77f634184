// The file-open dialog: its record, the proposed pattern, cancel, errors and long names.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework_fixture.h"

namespace {

namespace fs = std::filesystem;

class FrameworkFileDialog : public FrameworkTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window.Start());
        window.InitOFileDlgStruct();
        root = fs::temp_directory_path() / ("framework_files_" + std::to_string(::getpid()));
        fs::create_directories(root / "pics");
        fs::create_directories(root / "my.dir");
        Touch(root / "pics" / "sky.bmp");
        Touch(root / "my.dir" / "sky");
        TestClearMessageBoxLog();
    }
    void TearDown() override {
        fs::remove_all(root);
        FrameworkTest::TearDown();
    }
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
    std::string Proposed() const { return TestFileDialogLog().back().proposedName; }

    TestWindow window;
    fs::path root;
};

TEST_F(FrameworkFileDialog, RecordIsFilledOnce) {
    const OPENFILENAME& ofn = window.ofn;
    EXPECT_EQ(ofn.hwndOwner, window.hWnd);
    EXPECT_EQ(ofn.lpstrFilter, window.filterBuf);
    EXPECT_EQ(ofn.lpstrFile, window.fileBuf);
    EXPECT_EQ(ofn.nMaxFile, 4096u) << "room for any path of the system";
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_STREQ(ofn.lpstrTitle, "Open File");
    EXPECT_EQ(ofn.Flags, 0x1800u);
    EXPECT_STREQ(ofn.lpstrDefExt, "*.*");
    EXPECT_STREQ(window.fileBuf, "*.*") << "\"*\" and the extension of \"*.*\"";
    EXPECT_EQ(std::memcmp(window.filterBuf, JEX_BUILT_IN_FILTERS, sizeof JEX_BUILT_IN_FILTERS), 0);
}

TEST_F(FrameworkFileDialog, NextProposalIsStarAndThePathFromItsFirstPoint) {
    struct Case {
        fs::path chosen;
        std::string proposal;
    };
    const Case cases[] = {{root / "pics" / "sky.bmp", "*.bmp"},
                          {root / "my.dir" / "sky", "*.dir/sky"}};
    ASSERT_EQ(root.string().find('.'), std::string::npos) << "the test folder has no point";
    for (const Case& c : cases) {
        TestChooseFile(c.chosen.string());
        char* chosen = window.JexFileDialog(nullptr);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen, window.fileName);
        EXPECT_EQ(std::string(chosen), c.chosen.string());
        TestCancelFileDialogs();
        EXPECT_EQ(window.JexFileDialog(nullptr), nullptr);
        EXPECT_EQ(Proposed(), c.proposal);
    }
    EXPECT_TRUE(TestMessageBoxLog().empty());
}

TEST_F(FrameworkFileDialog, CancelLeavesTheFileNameAndShowsNothing) {
    TestChooseFile((root / "pics" / "sky.bmp").string());
    ASSERT_NE(window.JexFileDialog("*.bmp"), nullptr);
    EXPECT_EQ(Proposed(), "*.bmp");
    const std::string before = window.fileName;
    TestCancelFileDialogs();
    EXPECT_EQ(window.JexFileDialog("*.bmp"), nullptr);
    EXPECT_EQ(std::string(window.fileName), before);
    EXPECT_TRUE(TestMessageBoxLog().empty());
}

TEST_F(FrameworkFileDialog, EachKindOfFileOpensWhereTheLastOfItsKindCameFrom) {
    const std::string pics = (root / "pics").string();
    TestCancelFileDialogs();
    window.JexFileDialog("*.bmp");
    EXPECT_EQ(TestFileDialogLog().back().initialDir, "") << "nothing chosen yet";
    TestChooseFile((root / "pics" / "sky.bmp").string());
    ASSERT_NE(window.JexFileDialog("*.bmp"), nullptr);
    ASSERT_NE(window.recentFolders.Folder("bmp"), nullptr);
    EXPECT_EQ(std::string(window.recentFolders.Folder("bmp")), pics);
    TestCancelFileDialogs();
    struct Case {
        const char* proposed;
        std::string folder;
    } cases[] = {{"*.bmp", pics},
                 {"*.BMP", pics},
                 {nullptr, pics} /* proposes "*.bmp" */,
                 {"*.gravity", ""},
                 {"*.*", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(window.JexFileDialog(c.proposed), nullptr); // cancelled
        EXPECT_EQ(TestFileDialogLog().back().initialDir, c.folder)
            << (c.proposed ? c.proposed : "null");
    }
    // A cancelled chooser leaves the folders as they were.
    EXPECT_EQ(std::string(window.recentFolders.Folder("bmp")), pics);
    EXPECT_EQ(window.recentFolders.Folder("gravity"), nullptr);
    EXPECT_EQ(window.ofn.lpstrInitialDir, nullptr);
}

TEST(JexRecentFolders, KindsAreExtensionsInLowerCase) {
    struct Case {
        const char* proposed;
        const char* kind;
    } cases[] = {{"*.bmp", "bmp"},       {"C:/pics/Sky.BMP", "bmp"}, {"*.gravity", "gravity"},
                 {"a.tar.gz", "gz"},     {"/my.dir/sky", "file"},    {"*.*", "file"},
                 {"*", "file"},          {"notes", "file"},          {"name.", "file"},
                 {"*.b/m", "file"},      {"*.\\x", "file"},          {nullptr, "file"},
                 {"*.png;*.bmp", "file"}};
    for (const Case& c : cases)
        EXPECT_EQ(JexRecentFolders::KindOf(c.proposed), c.kind) << (c.proposed ? c.proposed : "");
}

TEST(JexRecentFolders, OnlyAbsoluteFoldersAreKept) {
    JexRecentFolders folders;
    struct Case {
        const char* chosen;
        const char* folder; // null: not kept
    } cases[] = {{"/home/u/pics/sky.bmp", "/home/u/pics"},
                 {"/sky.bmp", "/"},
                 {"relative/sky.bmp", nullptr},
                 {"sky.bmp", nullptr},
                 {nullptr, nullptr}};
    for (const Case& c : cases) {
        JexRecentFolders one;
        one.Remember("bmp", c.chosen);
        if (c.folder)
            EXPECT_STREQ(one.Folder("bmp"), c.folder) << c.chosen;
        else
            EXPECT_EQ(one.Folder("bmp"), nullptr) << (c.chosen ? c.chosen : "null");
    }
    EXPECT_TRUE(folders.SetFolder("bmp", "/data"));
    EXPECT_FALSE(folders.SetFolder("bmp", "data"));
    EXPECT_FALSE(folders.SetFolder("bmp", ""));
    EXPECT_FALSE(folders.SetFolder("", "/data"));
    EXPECT_FALSE(folders.SetFolder("bmp", std::string("/da\0ta", 7)));
    EXPECT_STREQ(folders.Folder("bmp"), "/data");
    EXPECT_EQ(folders.Entries().size(), 1u);
}

TEST_F(FrameworkFileDialog, DialogErrorsAreShownInWordsOrWithTheirCode) {
    struct Case {
        DWORD error;
        std::string text;
    };
    const Case cases[] = {
        {FNERR_BUFFERTOOSMALL, "the file name is too long"},
        {CDERR_DIALOGFAILURE, "GetOpenFileName returned Error #65535"},
    };
    for (const Case& c : cases) {
        TestClearMessageBoxLog();
        TestFailFileDialogs(c.error);
        EXPECT_EQ(window.JexFileDialog(nullptr), nullptr);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u);
        const MessageBoxRecord& box = TestMessageBoxLog()[0];
        EXPECT_EQ(box.owner, window.hWnd);
        EXPECT_EQ(box.caption, "WARNING");
        EXPECT_EQ(box.Icon(), UINT{MB_ICONERROR});
        EXPECT_EQ(box.text, c.text);
        EXPECT_STREQ(window.fileName, "*.*");
    }
}

// A file below the test folder whose absolute path is `bytes` long, in folders of 200 bytes.
fs::path LongPath(const fs::path& root, size_t bytes) {
    fs::path p = root;
    while (p.string().size() + 1 + 200 + 1 + 10 < bytes)
        p /= std::string(200, 'd');
    const size_t rest = bytes - p.string().size() - 1;
    return p / (std::string(rest - 4, 'f') + ".bmp");
}

TEST_F(FrameworkFileDialog, PathsUpToTheSystemLimitAreChosenLongerOnesAreTooLong) {
    for (size_t bytes : {260u, 300u, 1000u, 4095u}) {
        const fs::path path = LongPath(root, bytes);
        ASSERT_EQ(path.string().size(), bytes);
        fs::create_directories(path.parent_path());
        Touch(path);
        TestClearMessageBoxLog();
        TestChooseFile(path.string());
        const char* chosen = window.JexFileDialog("*.bmp");
        ASSERT_NE(chosen, nullptr) << bytes << " bytes";
        EXPECT_EQ(std::string(chosen), path.string());
        EXPECT_TRUE(TestMessageBoxLog().empty());
    }
    // Beyond the limit the system cannot open the file, so it cannot exist: a plain answer.
    const std::string before = window.fileName;
    for (size_t bytes : {4096u, 5000u}) {
        TestClearMessageBoxLog();
        TestChooseFile(LongPath(root, bytes).string());
        EXPECT_EQ(window.JexFileDialog("*.bmp"), nullptr);
        ASSERT_EQ(TestMessageBoxLog().size(), 1u) << bytes << " bytes";
        EXPECT_EQ(TestMessageBoxLog()[0].text, "the file name is too long");
        EXPECT_EQ(std::string(window.fileName), before);
    }
}

TEST_F(FrameworkFileDialog, InitialNameMustFitWithItsTerminator) {
    TestCancelFileDialogs();
    const size_t opened = TestFileDialogLog().size();
    const std::string fits(JEX_FILE_BYTES - 1, 'a'), tooLong(JEX_FILE_BYTES, 'a');
    EXPECT_EQ(window.JexFileDialog(tooLong.c_str()), nullptr);
    EXPECT_EQ(TestFileDialogLog().size(), opened) << "refused before any dialog";
    EXPECT_EQ(window.JexFileDialog(fits.c_str()), nullptr); // cancelled
    ASSERT_EQ(TestFileDialogLog().size(), opened + 1);
    EXPECT_EQ(Proposed(), fits);
}

TEST_F(FrameworkFileDialog, ProgramFilterListIsHandedToTheDialog) {
    const char own[] = "Pictures\0*.bmp\0";
    window.dNullStrCpy(window.filterSpec, own);
    TestCancelFileDialogs();
    window.JexFileDialog(nullptr);
    EXPECT_EQ(std::memcmp(window.filterBuf, own, sizeof own), 0);
    window.filterSpec[0] = '\0'; // an empty list falls back to the built-in one
    window.JexFileDialog(nullptr);
    EXPECT_EQ(std::memcmp(window.filterBuf, JEX_BUILT_IN_FILTERS, sizeof JEX_BUILT_IN_FILTERS), 0);
}

} // namespace
