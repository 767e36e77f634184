// System files on disk: what is not a regular file of sane size is refused before a
// byte is parsed, a file gone or cut short is reported, and a write lands whole or not
// at all.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/mass_list.h"
#include "core/system_file.h"
#include "core/units.h"
#include "core/whole_file.h"
#include "system_fixture.h"

namespace {

// Exercises ReadSystemFile and WriteSystemFile against real paths in the test's scratch folder.
// Failure cases look for a phrase in the error and for the path that was passed in, then check
// that nothing else changed: the caller's description after a refused read, the folder's contents
// after a failed write. Descriptions are compared through FormatSystemText, which turns them into
// strings. Names lists the folder, so a leftover temporary file would show up.
class SystemFileOnDisk : public SystemFileTest {
  protected:
    // Files in Folder(), by name.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no set order, so they are sorted to make comparison
        // repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SystemFileOnDisk, WhatIsNoRegularFileOfSaneSizeIsRefusedWholeAndNamed) {
    const std::string good = FormatSystemText(SmallSystem());
    const std::string folder = Folder() + "/a-folder.gravity";
    std::filesystem::create_directory(folder);
    const std::string fifo = Folder() + "/pipe.gravity";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = Folder() + "/huge.gravity";
    {
        // Sparse: the limit and one byte without writing them.
        const int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(MAX_SYSTEM_FILE_BYTES) + 1), 0);
        close(fd);
    }
    const std::string vanished = WriteText("vanished.gravity", good);
    std::filesystem::remove(vanished); // gone between the chooser and the read
    // Cut inside its last row, which is left without its line break.
    const std::string cut = WriteText("cut.gravity", good.substr(0, good.size() - 5));

    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {folder, "is a folder, not a regular file"},
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {huge, "is larger than 1073741824 bytes"},
        {vanished, "cannot open the file: No such file or directory"},
        {"", "no file named"},
        {cut, "no line break"},
    };
    const std::string sentinel = FormatSystemText(SmallSystem());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SystemDescription out = SmallSystem();
        SystemFileError error;
        EXPECT_FALSE(ReadSystemFile(c.path, 1440, out, error));
        EXPECT_EQ(error.file, c.path);
        EXPECT_NE(error.what.find(c.says), std::string::npos) << error.Text();
        EXPECT_EQ(FormatSystemText(out), sentinel);
    }
}

// The bytes of a read in a piece (1 MB).
constexpr size_t PIECE = size_t{1} << 20;

// A file is read a piece at a time: a system of several pieces, with its lines across their
// ends, reads back as the same description as its whole text parses to, and writes (a piece at
// a time too) the same bytes as its text.
TEST_F(SystemFileOnDisk, AFileReadAndWrittenInPiecesIsItsWholeText) {
    std::unique_ptr<MassList> list = BuildCrowd(Crowd{20000, 1.0, 1.0, 1.0, 3});
    SystemDescription d = CaptureSystem(*list, DefaultSystem(UNITS_PLANETARY).run);
    for (size_t i = 0; i < d.objects.size(); i += 7)
        if (d.objects[i].kind != KIND_TEXT)
            d.objects[i].name = "body " + std::to_string(i);
    const std::string text = FormatSystemText(d);
    ASSERT_GT(text.size(), 3 * PIECE);
    const std::string path = Folder() + "/pieces.gravity";
    SystemFileError error;
    ASSERT_TRUE(WriteSystemFile(path, d, error)) << error.Text();
    std::string bytes, why;
    ASSERT_TRUE(ReadWholeFile(path, MAX_SYSTEM_FILE_BYTES, bytes, why)) << why;
    EXPECT_TRUE(bytes == text) << "the file is not the text";

    SystemDescription read;
    ASSERT_TRUE(ReadSystemFile(path, 100000, read, error)) << error.Text();
    SystemDescription parsed;
    ASSERT_TRUE(ParseSystemText(text, "text", 100000, parsed, error)) << error.Text();
    EXPECT_TRUE(FormatSystemText(read) == text);
    EXPECT_TRUE(FormatSystemText(parsed) == text);
}

// Lines across the end of a piece: one of the longest length is taken, one longer is refused
// with its line, whatever the piece holds of it.
TEST_F(SystemFileOnDisk, ALineAcrossTheEndOfAPieceIsJudgedWhole) {
    const std::string good = FormatSystemText(SmallSystem());
    const size_t header = good.find("# passes");
    ASSERT_NE(header, std::string::npos);
    // Comment lines of 100 bytes up to just before the end of the first piece, then the line.
    for (const size_t length : {MAX_SYSTEM_LINE_BYTES, MAX_SYSTEM_LINE_BYTES + 1}) {
        for (const size_t before : {size_t{10}, size_t{2000}, MAX_SYSTEM_LINE_BYTES}) {
            SCOPED_TRACE(std::to_string(length) + " bytes, " + std::to_string(before) +
                         " in the first piece");
            std::string text = good.substr(0, header);
            long line = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
            while (text.size() + 100 < PIECE - before) {
                text += "#" + std::string(98, 'c') + "\n";
                ++line;
            }
            const size_t rest = PIECE - before - text.size();
            text += rest >= 2 ? "#" + std::string(rest - 2, 'c') + "\n" : "\n";
            ++line;
            ASSERT_EQ(text.size(), PIECE - before);
            text += "#" + std::string(length - 1, 'x') + "\n";
            ++line;
            text += good.substr(header);
            const std::string path = WriteText("across.gravity", text);
            SystemDescription d;
            SystemFileError error;
            const bool read = ReadSystemFile(path, 1440, d, error);
            if (length <= MAX_SYSTEM_LINE_BYTES) {
                EXPECT_TRUE(read) << error.Text();
                EXPECT_EQ(FormatSystemText(d), good);
            } else {
                EXPECT_FALSE(read);
                EXPECT_EQ(error.line, line) << error.Text();
                EXPECT_NE(error.what.find("longer than 4096 bytes"), std::string::npos);
            }
        }
    }
}

// A file of more bodies than the limit is refused at the first body beyond it, with the limit
// named: the rest of the file (here most of a gigabyte of zeros, which no system file holds)
// is never read.
TEST_F(SystemFileOnDisk, MoreBodiesThanTheLimitAreRefusedBeforeTheRestIsRead) {
    std::string text = FormatSystemText(SmallSystem());
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    text += "planet,9,1,6500,9,9,9,0,0,0,9,9,9,3,0,0,\n";
    const std::string path = WriteText("many.gravity", text);
    {
        const int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(MAX_SYSTEM_FILE_BYTES) - 1000), 0);
        close(fd);
    }
    SystemDescription d = SmallSystem();
    SystemFileError error;
    EXPECT_FALSE(ReadSystemFile(path, 4, d, error));
    EXPECT_EQ(error.line, lines + 1) << error.Text();
    EXPECT_NE(error.what.find("more than 4 bodies: this program opens at most 4"),
              std::string::npos)
        << error.Text();
    EXPECT_EQ(FormatSystemText(d), FormatSystemText(SmallSystem()));
}

TEST_F(SystemFileOnDisk, AWrittenFileReadsBackAndReplacesTheOldOneKeepingItsPermissions) {
    const std::string path = WriteText("system.gravity", "old\n");
    // Set explicitly so that the expected mode does not depend on the umask of whoever runs the
    // test.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    SystemFileError error;
    ASSERT_TRUE(WriteSystemFile(path, SmallSystem(), error)) << error.Text();
    SystemDescription back;
    ASSERT_TRUE(ReadSystemFile(path, 1440, back, error)) << error.Text();
    EXPECT_EQ(FormatSystemText(back), FormatSystemText(SmallSystem()));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving just the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The written file must be the only entry; a temporary file left beside it would make the list
    // longer.
    EXPECT_EQ(Names(), std::vector<std::string>{"system.gravity"});
}

TEST_F(SystemFileOnDisk, AWriteThatCannotLandLeavesNothingBehind) {
    const std::string target = Folder() + "/taken";
    std::filesystem::create_directories(target + "/inside");
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {Folder() + "/no/such/folder/x.gravity", "cannot create a file in its folder"},
        {target, "is a folder, not a file"},
        {Folder() + "/", "names a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SystemFileError error;
        EXPECT_FALSE(WriteSystemFile(c.path, SmallSystem(), error));
        EXPECT_EQ(error.file, c.path);
        EXPECT_NE(error.what.find(c.says), std::string::npos) << error.Text();
        EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
    }
}

// A socket bound at path (its descriptor closed: the name stays).
bool MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The kind of what is at path, not following a link: 'f' file, 'd' folder, 'c' character
// device, 'p' pipe, 's' socket, 'l' link, '-' nothing.
char KindAt(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return '-';
    return S_ISREG(st.st_mode)    ? 'f'
           : S_ISDIR(st.st_mode)  ? 'd'
           : S_ISCHR(st.st_mode)  ? 'c'
           : S_ISFIFO(st.st_mode) ? 'p'
           : S_ISSOCK(st.st_mode) ? 's'
           : S_ISLNK(st.st_mode)  ? 'l'
                                  : '?';
}

TEST_F(SystemFileOnDisk, WhatIsNoRegularFileIsNeverReplacedByOne) {
    const std::string dir = Folder();
    // A private copy of /dev/null: only root may make one, so without it that row is left out.
    const bool device = mknod((dir + "/device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    ASSERT_TRUE(MakeSocket(dir + "/socket"));
    std::filesystem::create_directory(dir + "/empty-folder");
    ASSERT_EQ(symlink("pipe", (dir + "/to-pipe").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir + "/to-nothing").c_str()), 0);
    ASSERT_EQ(symlink("empty-folder", (dir + "/to-folder").c_str()), 0);
    struct Case {
        const char* name;
        char kind; // what is there, and stays
        const char* says;
    } cases[] = {
        {"device", 'c', "is not a regular file (a device, a pipe or a socket): not replaced"},
        {"pipe", 'p', "is not a regular file (a device, a pipe or a socket): not replaced"},
        {"socket", 's', "is not a regular file (a device, a pipe or a socket): not replaced"},
        {"empty-folder", 'd', "is a folder, not a file: not replaced"},
        {"to-pipe", 'l', "is not a regular file (a device, a pipe or a socket): not replaced"},
        {"to-folder", 'l', "is a folder, not a file: not replaced"},
        {"to-nothing", 'l', "is a symbolic link that leads to no file"},
    };
    const std::vector<std::string> before = Names();
    for (const Case& c : cases) {
        if (c.kind == 'c' && !device)
            continue;
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        std::string why;
        EXPECT_FALSE(ReplaceWholeFile(path, "written\n", why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        EXPECT_EQ(KindAt(path), c.kind);
        EXPECT_EQ(Names(), before) << "no temporary file is left";
    }
    EXPECT_EQ(KindAt(dir + "/missing"), '-') << "a link to nothing makes no file";
}

TEST_F(SystemFileOnDisk, ASymbolicLinkIsWrittenThroughToTheFileItLeadsTo) {
    const std::string dir = Folder();
    std::filesystem::create_directory(dir + "/real");
    const std::string file = WriteText("real/system.gravity", "old\n");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // A chain of two links, the first one relative.
    ASSERT_EQ(symlink(file.c_str(), (dir + "/second").c_str()), 0);
    ASSERT_EQ(symlink("second", (dir + "/first").c_str()), 0);
    SystemFileError error;
    ASSERT_TRUE(WriteSystemFile(dir + "/first", SmallSystem(), error)) << error.Text();
    EXPECT_EQ(KindAt(dir + "/first"), 'l');
    EXPECT_EQ(KindAt(dir + "/second"), 'l');
    EXPECT_EQ(KindAt(file), 'f');
    SystemDescription back;
    ASSERT_TRUE(ReadSystemFile(dir + "/first", 1440, back, error)) << error.Text();
    EXPECT_EQ(FormatSystemText(back), FormatSystemText(SmallSystem()));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The temporary file was made beside the real file and is gone.
    std::vector<std::string> inReal;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/real"))
        inReal.push_back(entry.path().filename().string());
    EXPECT_EQ(inReal, std::vector<std::string>{"system.gravity"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"first", "real", "second"}));
}

} // namespace
