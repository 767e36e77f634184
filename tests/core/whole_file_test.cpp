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

#include "core/whole_file.h"
#include "system_fixture.h"

namespace {

class SystemFileOnDisk : public SystemFileTest {
  protected:
    // Files in Folder(), by name.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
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
        // Sparse: 64 MB and one byte without writing them.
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
        {huge, "is larger than 67108864 bytes"},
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

TEST_F(SystemFileOnDisk, AWrittenFileReadsBackAndReplacesTheOldOneKeepingItsPermissions) {
    const std::string path = WriteText("system.gravity", "old\n");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    SystemFileError error;
    ASSERT_TRUE(WriteSystemFile(path, SmallSystem(), error)) << error.Text();
    SystemDescription back;
    ASSERT_TRUE(ReadSystemFile(path, 1440, back, error)) << error.Text();
    EXPECT_EQ(FormatSystemText(back), FormatSystemText(SmallSystem()));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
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
