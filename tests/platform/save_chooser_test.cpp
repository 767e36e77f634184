// The save chooser: the default extension, the question before a file is replaced, the
// refusals, the folder it opens in, and a name typed into the real chooser.
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/modal_hooks.h"
#include "platform_fixture.h"

namespace {

namespace fs = std::filesystem;

class SaveChooser : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dir = fs::temp_directory_path() / ("platform_save_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sub.gravity"); // a folder with the extension
        std::ofstream(dir / "old.gravity") << "kept";
        Propose("system.gravity");
        ofn = OPENFILENAMEA{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = MakeWindow();
        ofn.lpstrFilter = "System files\0*.gravity\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = "Save System As";
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        ofn.lpstrDefExt = "gravity";
    }
    void TearDown() override {
        InstalledModalHooks() = savedHooks;
        fs::remove_all(dir);
        PlatformTest::TearDown();
    }
    void Propose(const char* name) { std::snprintf(file, sizeof file, "%s", name); }
    static std::string Contents(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    char file[512] = {};
    OPENFILENAMEA ofn{};
    ModalHooks savedHooks = InstalledModalHooks();
};

TEST_F(SaveChooser, AddsTheExtensionAndAsksBeforeAFileIsReplaced) {
    struct Case {
        const char* typed;  // in dir
        int answer;         // to a question, if one comes
        const char* result; // the name handed back in dir; null: nothing chosen
        const char* box;    // a text the one box shown holds; null: no box
    } cases[] = {
        {"new", IDYES, "new.gravity", nullptr},
        {"new.gravity", IDYES, "new.gravity", nullptr},
        {"Shout.GRAVITY", IDYES, "Shout.GRAVITY", nullptr},
        {"notes.txt", IDYES, "notes.txt.gravity", nullptr},
        {"old", IDYES, "old.gravity", "old.gravity already exists.\nDo you want to replace it?"},
        {"old.gravity", IDNO, nullptr, "already exists"},
        {"sub", IDYES, nullptr, "This is a folder"},
        {"missing/new", IDYES, nullptr, "Path does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TestClearMessageBoxLog();
        TestAnswerMessageBoxes(c.answer);
        TestChooseFile((dir / c.typed).string());
        Propose("system.gravity");
        const BOOL chosen = GetSaveFileNameA(&ofn);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        if (c.result) {
            ASSERT_TRUE(chosen);
            EXPECT_EQ(std::string(file), (fs::canonical(dir) / c.result).string());
            EXPECT_STREQ(file + ofn.nFileOffset, c.result);
        } else {
            EXPECT_FALSE(chosen);
            EXPECT_STREQ(file, "system.gravity") << "the buffer is left alone";
        }
        const auto& boxes = TestMessageBoxLog();
        if (c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(c.box), std::string::npos) << boxes[0].text;
            EXPECT_EQ(boxes[0].caption, "Save System As");
            EXPECT_EQ(boxes[0].Icon(), static_cast<UINT>(MB_ICONWARNING));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
    // Choosing writes nothing: the file a question was about is as it was, no new one exists.
    EXPECT_EQ(Contents(dir / "old.gravity"), "kept");
    EXPECT_FALSE(fs::exists(dir / "new.gravity"));
    // Asked and answered No, the chooser came back (and was cancelled there).
    ASSERT_GE(TestFileDialogLog().size(), 2u);
    EXPECT_EQ(TestFileDialogLog().back().title, "Save System As");
    EXPECT_EQ(TestFileDialogLog().back().flags, ofn.Flags);
}

// Where the chooser opens: a bare proposed name in the record's initial folder, a name with
// a folder in that folder.
QString shownFolder;
void RecordFolderAndCancel(const FileChooserRun& run) {
    shownFolder = qobject_cast<QFileDialog*>(run.chooser)->directory().absolutePath();
    QTimer::singleShot(0, run.chooser, run.cancel);
}

TEST_F(SaveChooser, OpensInTheInitialFolderUnlessTheProposedNameHasOne) {
    InstalledModalHooks().fileChooserShown = RecordFolderAndCancel;
    const std::string initial = fs::canonical(dir).string();
    const std::string sub = (fs::canonical(dir) / "sub.gravity").string();
    struct Case {
        std::string proposed;
        const char* initialDir;
        std::string folder;
    } cases[] = {{"system.gravity", initial.c_str(), initial},
                 {sub + "/a.gravity", initial.c_str(), sub},
                 {"*.gravity", initial.c_str(), initial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        Propose(c.proposed.c_str());
        ofn.lpstrInitialDir = c.initialDir;
        shownFolder.clear();
        EXPECT_FALSE(GetSaveFileNameA(&ofn));
        EXPECT_EQ(shownFolder.toStdString(), c.folder);
        EXPECT_EQ(TestFileDialogLog().back().initialDir, c.initialDir);
    }
}

// A name typed into the chooser's own field and confirmed there, as a person does it.
void TypeNameAndAccept(const FileChooserRun& run) {
    auto* dialog = qobject_cast<QFileDialog*>(run.chooser);
    QTimer::singleShot(0, dialog, [dialog]() {
        QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("typed");
        static_cast<QDialog*>(dialog)->accept(); // the chooser's own accept
    });
}

TEST_F(SaveChooser, ANameTypedIntoTheRealChooserGetsItsExtension) {
    InstalledModalHooks().fileChooserShown = TypeNameAndAccept;
    const std::string initial = fs::canonical(dir).string();
    ofn.lpstrInitialDir = initial.c_str();
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), initial + "/typed.gravity");
    EXPECT_TRUE(TestMessageBoxLog().empty());
}

} // namespace

namespace {

// What the chooser shows once its folder is read: its size and, of every column, whether it is
// as wide as it needs, and the width all columns take.
struct ChooserLook {
    QSize size;
    bool columnsWhole = false;
    int columnsWidth = 0;
    int viewWidth = 0;
};
ChooserLook look;

void LookAtTheColumnsAndCancel(const FileChooserRun& run) {
    auto* dialog = qobject_cast<QFileDialog*>(run.chooser);
    QTimer::singleShot(600, dialog, [dialog, cancel = run.cancel]() {
        look.size = dialog->size();
        auto* view = dialog->findChild<QTreeView*>();
        if (view) {
            QHeaderView* header = view->header();
            look.columnsWhole = header->count() >= 4;
            look.columnsWidth = 0;
            for (int c = 0; c < header->count(); ++c) {
                // Size, type and date as wide as what they show and their headings; the name
                // at least 150 px and its heading (a longer name is shortened).
                const QAbstractItemView* items = view; // where the hint is public
                const QString title = header->model()->headerData(c, Qt::Horizontal).toString();
                const int heading = header->fontMetrics().horizontalAdvance(title) + 20;
                const int need =
                    c > 0 ? std::max(items->sizeHintForColumn(c), heading) : std::max(heading, 150);
                look.columnsWhole = look.columnsWhole && header->sectionSize(c) >= need;
                look.columnsWidth += header->sectionSize(c);
            }
            look.viewWidth = view->viewport()->width();
        }
        cancel();
    });
}

TEST_F(SaveChooser, BothChoosersOpenLargeEnoughForTheirColumnsWhole) {
    // A long name and a date in the folder, so that the columns have something to show.
    std::ofstream(dir / "a-system-with-a-rather-long-descriptive-name.gravity") << "x";
    InstalledModalHooks().fileChooserShown = LookAtTheColumnsAndCancel;
    const std::string initial = fs::canonical(dir).string();
    ofn.lpstrInitialDir = initial.c_str();
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        look = ChooserLook{};
        Propose(save ? "system.gravity" : "");
        ofn.Flags = save ? DWORD{OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST}
                         : DWORD{OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST};
        EXPECT_FALSE(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn));
        // At least 880 x 520, or nine tenths of the screen when that is smaller.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size() * 9 / 10;
        EXPECT_GE(look.size.width(), std::min(880, screen.width()));
        EXPECT_GE(look.size.height(), std::min(520, screen.height()));
        EXPECT_TRUE(look.columnsWhole);
        EXPECT_LE(look.columnsWidth, look.viewWidth + 1) << "every column in view";
    }
}

} // namespace
