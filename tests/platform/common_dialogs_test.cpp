// Message boxes and the file chooser, answered by the test seams.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform_fixture.h"

namespace {

using CommonDialogs = PlatformTest;

TEST_F(CommonDialogs, MessageBoxesRecordCaptionTextAndIcon) {
    HWND owner = MakeWindow();
    struct Case {
        HWND owner;
        UINT type;
        int answer;
        int expected;
    };
    const Case cases[] = {
        {nullptr, MB_OK | MB_ICONINFORMATION, IDOK, IDOK},
        {owner, MB_OK | MB_ICONWARNING, IDOK, IDOK},
        {nullptr, MB_OK | MB_ICONERROR, IDOK, IDOK},
        {owner, MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {nullptr, MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
    };
    for (const Case& c : cases) {
        // Set before the call, because MessageBoxA does not return until its box has been
        // answered.
        TestAnswerMessageBoxes(c.answer);
        EXPECT_EQ(MessageBoxA(c.owner, "the text", "the caption", c.type), c.expected);
    }
    ASSERT_EQ(TestMessageBoxLog().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const MessageBoxRecord& r = TestMessageBoxLog()[i];
        EXPECT_EQ(r.owner, cases[i].owner);
        EXPECT_EQ(r.caption, "the caption");
        EXPECT_EQ(r.text, "the text");
        // The mask drops the button bits from the type. The MB_OKCANCEL case names no icon, so 0
        // is expected there.
        EXPECT_EQ(r.Icon(), cases[i].type & MB_ICONMASK);
    }
    EXPECT_FALSE(TestMessageBoxOpen());
}

TEST_F(CommonDialogs, TheKeyboardComesBackToTheWindowThatHadItWhenAModalRunEnds) {
    // A box with no owner has nobody to hand the keyboard to but the window that had it;
    // without a window manager nobody else would, and the keys would reach nothing.
    HWND main = MakeWindow();
    // The owner of the second case's box, different from the window that has the keyboard, so
    // returning the focus to the box's owner would fail the test.
    HWND other = MakeWindow();
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a box with no owner", [] { MessageBoxA(nullptr, "text", "caption", MB_OK); }},
        {"a box of another window", [other] { MessageBoxA(other, "text", "caption", MB_OK); }},
        {"the file chooser",
         [main] {
             // Holds the proposed name on entry and is also where a chosen path would be written.
             char name[260] = "*.*";
             OPENFILENAMEA ofn{};
             ofn.lStructSize = sizeof ofn;
             ofn.hwndOwner = main;
             ofn.lpstrFile = name;
             ofn.nMaxFile = sizeof name;
             GetOpenFileNameA(&ofn);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(main);
        // Lets pending focus events settle, so the assertion below confirms the starting point
        // before the modal run begins.
        RunLoop(nullptr, nullptr);
        ASSERT_EQ(GetFocus(), main);
        TestAnswerMessageBoxes(IDOK, 100); // open long enough to take the keyboard
        // Both seams are set in every round; each case uses the one that fits its dialog.
        TestCancelFileDialogs(100);
        c.run();
        RunLoop(nullptr, nullptr);
        EXPECT_EQ(GetFocus(), main);
    }
}

// A timer callback gets no pointer of the caller's, so the window to destroy is passed through
// this variable.
HWND doomedOwner = nullptr;
void DestroyOwner(HWND, UINT, UINT_PTR, DWORD) {
    if (doomedOwner)
        DestroyWindow(doomedOwner);
    // The timer repeats, so clearing the handle makes later ticks do nothing instead of destroying
    // the window again.
    doomedOwner = nullptr;
}

TEST_F(CommonDialogs, AnOwnerDestroyedWhileItsBoxIsOpenEndsTheBox) {
    doomedOwner = MakeWindow();
    // DestroyOwner clears the shared variable, so a copy of the handle is kept for the check at
    // the end.
    HWND owner = doomedOwner;
    // The owner goes after 20 ms, long before the answer due at 5000 ms, so it is the destruction
    // that closes the box.
    SetTimer(nullptr, 0, 20, DestroyOwner);
    TestAnswerMessageBoxes(IDOK, 5000); // nobody answers in time
    MessageBoxA(owner, "text", "caption", MB_OK);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(TestMessageBoxOpen());
}

class FileChooser : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The process id keeps test runs going on at the same time out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() /
              ("platform_files_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        picture = (dir / "sky.bmp").string();
        std::ofstream(picture) << "BM";
        std::memset(file, 0, sizeof file);
        // The chooser takes this text as the proposed name; tests of a cancelled choice expect to
        // find it unchanged.
        std::strcpy(file, "*.bmp");
        ofn = OPENFILENAMEA{};
        ofn.lStructSize = 88;
        ofn.hwndOwner = MakeWindow();
        // Pairs of a name and its patterns, each ended by a NUL. The literal's own final NUL
        // supplies the second one that closes the list.
        ofn.lpstrFilter = "All (*.*)\0*.*\0Ascii (.txt .bat .h)\0*.txt;*.bat;*.h\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = "Open File";
        // These flags are why a missing file is refused with a message.
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        PlatformTest::TearDown();
    }
    std::filesystem::path dir;
    std::string picture;
    char file[260];
    OPENFILENAMEA ofn{};
};

TEST_F(FileChooser, ChoosingAnExistingFileReturnsItsPath) {
    TestChooseFile(picture, 20);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The returned path is the canonical one, which differs from `picture` where the temporary
    // directory is reached through a link.
    EXPECT_EQ(std::string(file), std::filesystem::canonical(picture).string());
    // Both offsets count from the start of the buffer: one to the name after the last separator,
    // the next to the text after the dot.
    EXPECT_STREQ(file + ofn.nFileOffset, "sky.bmp");
    EXPECT_STREQ(file + ofn.nFileExtension, "bmp");
    ASSERT_EQ(TestFileDialogLog().size(), 1u);
    const FileDialogRecord& r = TestFileDialogLog()[0];
    EXPECT_EQ(r.title, "Open File");
    EXPECT_EQ(r.proposedName, "*.bmp");
    // The proposed pattern comes first as a filter of its own. In the others, semicolons become
    // spaces and "*.*" becomes "*".
    EXPECT_EQ(r.filters, (std::vector<std::string>{"*.bmp (*.bmp)", "All (*.*) (*)",
                                                   "Ascii (.txt .bat .h) (*.txt *.bat *.h)"}));
}

TEST_F(FileChooser, CancelAndRefusalsLeaveTheBufferAndReportNoError) {
    TestCancelFileDialogs();
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    // A cancelled choice also returns FALSE; the zero code is what tells it from an error.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "*.bmp");
    TestChooseFile((dir / "missing.bmp").string());
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "*.bmp");
    // The refusal was explained in a box of our own loop, and the chooser came back once.
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    EXPECT_NE(TestMessageBoxLog()[0].text.find("File not found"), std::string::npos);
    EXPECT_EQ(TestMessageBoxLog()[0].Icon(), static_cast<UINT>(MB_ICONWARNING));
}

TEST_F(FileChooser, AnOwnerDestroyedWhileTheChooserIsOpenCancelsIt) {
    doomedOwner = ofn.hwndOwner;
    SetTimer(nullptr, 0, 20, DestroyOwner);
    // The choice is due well after the owner has gone, so the path must never reach the buffer.
    TestChooseFile(picture, 5000);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_FALSE(IsWindow(ofn.hwndOwner));
    EXPECT_STREQ(file, "*.bmp");
}

TEST_F(FileChooser, ErrorsAreReportedThroughTheExtendedCode) {
    TestFailFileDialogs(CDERR_DIALOGFAILURE);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);

    TestChooseFile(picture);
    // Four bytes hold the proposal "*" with its NUL but not the full path, so the failure comes
    // from the result, not from the input.
    ofn.nMaxFile = 4; // too small for the path
    std::strcpy(file, "*");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    // Too long whether it exists or not: no "not found" box for a name that cannot fit.
    TestChooseFile((dir / "missing.bmp").string());
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_TRUE(TestMessageBoxLog().empty());

    ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    // Any nonzero code will do for a missing buffer; the test does not fix which one.
    EXPECT_NE(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(GetOpenFileNameA(nullptr));
}

} // namespace
