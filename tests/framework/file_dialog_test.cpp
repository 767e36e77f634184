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
    EXPECT_EQ(ofn.nMaxFile, 260u);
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

TEST_F(FrameworkFileDialog, DialogErrorIsShownWithItsCode) {
    TestFailFileDialogs(FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(window.JexFileDialog(nullptr), nullptr);
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    const MessageBoxRecord& box = TestMessageBoxLog()[0];
    EXPECT_EQ(box.owner, window.hWnd);
    EXPECT_EQ(box.caption, "WARNING");
    EXPECT_EQ(box.Icon(), UINT{MB_ICONERROR});
    EXPECT_EQ(box.text, "GetOpenFileName returned Error #" + std::to_string(FNERR_BUFFERTOOSMALL));
    EXPECT_STREQ(window.fileName, "*.*");
}

TEST_F(FrameworkFileDialog, InitialNameMustFitWithItsTerminator) {
    TestCancelFileDialogs();
    const size_t opened = TestFileDialogLog().size();
    const std::string fits(259, 'a'), tooLong(260, 'a');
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
