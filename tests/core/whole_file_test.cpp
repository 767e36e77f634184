// System files on disk: what is not a regular file of sane size is refused before a
// byte is parsed, a file gone or cut short is reported, and a write lands whole or not
// at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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
    // An ordinary blocking open of a FIFO for reading waits for a writer, and none ever comes
    // here. The reader has to refuse it without getting stuck.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = Folder() + "/huge.gravity";
    {
        // Sparse: 64 MB and one byte without writing them.
        const int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // One byte over the limit is the smallest size that must be refused: 67108864 + 1 =
        // 67108865.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(MAX_SYSTEM_FILE_BYTES) + 1), 0);
        close(fd);
    }
    const std::string vanished = WriteText("vanished.gravity", good);
    std::filesystem::remove(vanished); // gone between the chooser and the read
    // Half of the text ends partway through a line, so its last line has no line break.
    const std::string cut = WriteText("cut.gravity", good.substr(0, good.size() / 2));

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
        // The output starts out filled, so a read that cleared or partly overwrote it before
        // failing would no longer match the sentinel.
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
    // A folder that is not empty cannot be replaced by renaming a file over it, so this case fails
    // at the last step of a write.
    std::filesystem::create_directories(target + "/inside");
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {Folder() + "/no/such/folder/x.gravity", "cannot create a file in its folder"},
        {target, "cannot replace the file"},
        {Folder() + "/", "names a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SystemFileError error;
        EXPECT_FALSE(WriteSystemFile(c.path, SmallSystem(), error));
        EXPECT_EQ(error.file, c.path);
        EXPECT_NE(error.what.find(c.says), std::string::npos) << error.Text();
        // The same single entry is expected after each case, including the one that fails only
        // when it tries to replace the target.
        EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
    }
}

} // namespace
