// Profile files: values written and read back, numbers, removal, folders made, and files that
// are missing, unreadable, unwritable or no INI file at all; MoveFileExA.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/api.h"

namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("profile_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        file = (root / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(root); }

    std::string Read(const char* section, const char* key, const char* fallback = "<none>") {
        char buffer[256];
        GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file.c_str());
        return buffer;
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root;
    std::string file;
};

TEST_F(ProfileTest, ValuesComeBackAsTheyWereWritten) {
    const char* values[] = {"plain",
                            "",
                            "/home/someone/My Pictures",
                            "a,b, c",
                            "x=y;z#w",
                            "  blanks around  ",
                            "\"quoted\"",
                            "@Variant(not a variant)",
                            "back\\slash",
                            "caf\xc3\xa9 \xe2\x86\x92 UTF-8"};
    int n = 0;
    for (const char* value : values) {
        const std::string key = "key" + std::to_string(n++);
        ASSERT_TRUE(WritePrivateProfileStringA("section", key.c_str(), value, file.c_str()));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
    }
    n = 0;
    for (const char* value : values) {
        const std::string key = "key" + std::to_string(n++);
        EXPECT_EQ(Read("section", key.c_str()), value) << key;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
    }
}

TEST_F(ProfileTest, MissingFilesAndKeysGiveTheDefault) {
    EXPECT_EQ(Read("section", "key", "fallback"), "fallback");
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_EQ(GetPrivateProfileIntA("section", "key", 77, file.c_str()), 77u);
    EXPECT_FALSE(fs::exists(file)); // reading makes nothing
    WritePrivateProfileStringA("section", "other", "1", file.c_str());
    EXPECT_EQ(Read("section", "key", "fallback"), "fallback");
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS}); // the file was read
    EXPECT_EQ(Read("elsewhere", "other", nullptr), "");
}

TEST_F(ProfileTest, TheCopyIsCutToTheBufferAndCounted) {
    WritePrivateProfileStringA("s", "k", "abcdef", file.c_str());
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", buffer, 4, file.c_str()), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", buffer, 0, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileStringA("s", "k", "", nullptr, 8, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileStringA("s", "missing", "defaultvalue", buffer, 5, file.c_str()),
              4u);
    EXPECT_STREQ(buffer, "defa");
}

TEST_F(ProfileTest, NumbersAreReadFromTheStartOfTheValue) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},
        {"  -7", -7},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"- 3", 0},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePrivateProfileStringA("numbers", "n", c.text, file.c_str()));
        EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("numbers", "n", 1234, file.c_str())),
                  c.expected)
            << "'" << c.text << "'";
    }
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("numbers", "missing", -9, file.c_str())), -9);
}

TEST_F(ProfileTest, ANullKeyListsTheKeysOfTheSection) {
    WritePrivateProfileStringA("folders", "bmp", "/a", file.c_str());
    WritePrivateProfileStringA("folders", "gravity", "/b", file.c_str());
    WritePrivateProfileStringA("other", "x", "1", file.c_str());
    char buffer[64];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(GetPrivateProfileStringA("folders", nullptr, "", buffer, sizeof buffer, file.c_str()),
              12u);
    EXPECT_EQ(std::string(buffer, 13), std::string("bmp\0gravity\0\0", 13));
    // Cut short: the last two bytes are NUL.
    EXPECT_EQ(GetPrivateProfileStringA("folders", nullptr, "", buffer, 7, file.c_str()), 5u);
    EXPECT_EQ(std::string(buffer, 7), std::string("bmp\0g\0\0", 7));
    EXPECT_EQ(GetPrivateProfileStringA("missing", nullptr, "", buffer, sizeof buffer, file.c_str()),
              0u);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST_F(ProfileTest, NullValuesRemoveKeysAndNullKeysWholeSections) {
    WritePrivateProfileStringA("a", "one", "1", file.c_str());
    WritePrivateProfileStringA("a", "two", "2", file.c_str());
    WritePrivateProfileStringA("b", "three", "3", file.c_str());
    ASSERT_TRUE(WritePrivateProfileStringA("a", "one", nullptr, file.c_str()));
    EXPECT_EQ(Read("a", "one"), "<none>");
    EXPECT_EQ(Read("a", "two"), "2");
    ASSERT_TRUE(WritePrivateProfileStringA("a", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Read("a", "two"), "<none>");
    EXPECT_EQ(Read("b", "three"), "3");
}

TEST_F(ProfileTest, AHandWrittenFileIsRead) {
    WriteBytes(file, "; settings\n[window]\nwidth = 800\n# a comment\n\n[other]\nname=x y\n");
    EXPECT_EQ(Read("window", "width"), "800");
    EXPECT_EQ(GetPrivateProfileIntA("window", "width", 0, file.c_str()), 800u);
    EXPECT_EQ(Read("other", "name"), "x y");
    // Writing keeps what else the file holds.
    ASSERT_TRUE(WritePrivateProfileStringA("window", "height", "600", file.c_str()));
    EXPECT_EQ(Read("window", "width"), "800");
    EXPECT_EQ(Read("other", "name"), "x y");
}

TEST_F(ProfileTest, MissingFoldersAreMadeForTheUserOnly) {
    const fs::path nested = root / "one" / "two" / "settings.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("s", "k", "v", nested.c_str()));
    struct stat info {};
    ASSERT_EQ(::stat((root / "one" / "two").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((root / "one").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A section below another one ("[folders/t]") takes none of the other one's keys, whichever
// way their names sort.
TEST_F(ProfileTest, AKeyIsFoundBesideASectionReadBelowItsOwn) {
    WriteBytes(file, "[folders/t]\ni=t\n[folders]\na=1\ny=2\n");
    EXPECT_EQ(Read("folders", "a"), "1");
    EXPECT_EQ(Read("folders", "y"), "2");
    EXPECT_EQ(GetPrivateProfileIntA("folders", "y", 0, file.c_str()), 2u);
}

TEST_F(ProfileTest, FilesThatCannotBeReadOrWrittenAreReportedAndLeftAlone) {
    // A folder where the file should be, a file where a folder should be (also as root, who
    // may write anything else), a pipe that a reader would wait on for ever.
    fs::create_directories(root / "a-folder.ini");
    WriteBytes((root / "a-file").string(), "not a folder");
    const std::string fifo = (root / "pipe.ini").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string paths[] = {(root / "a-folder.ini").string(),
                                 (root / "a-file" / "settings.ini").string(), fifo};
    for (const std::string& path : paths) {
        char buffer[32];
        GetPrivateProfileStringA("s", "k", "fallback", buffer, sizeof buffer, path.c_str());
        EXPECT_STREQ(buffer, "fallback") << path;
        EXPECT_NE(GetLastError(), DWORD{ERROR_SUCCESS}) << path;
        EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", path.c_str())) << path;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_ACCESS_DENIED}) << path;
    }
    EXPECT_EQ(Bytes((root / "a-file").string()), "not a folder");
}

TEST_F(ProfileTest, FilesThatAreNoIniFilesAreRefusedAndKeptAsTheyAre) {
    const std::string cases[] = {
        std::string("[s]\nk=v\n\0\x01\x02 binary", 16), // a NUL byte
        "[s\nk=v\n",                                    // a section that never closes
        std::string((1 << 20) + 1, 'x'),                // over 1 MiB
        // Section names Qt reads otherwise than they are written, and could not write back.
        "[s]\nk=v\n[/switches]\ntrails=x\n",
        "[s]\nk=v\n[/t]\n=9\n",
        "[s]\nk=v\n[a//b]\nc=1\n",
        "[s]\nk=v\n[ a\\ ]\nc=1\n",
    };
    for (const std::string& bytes : cases) {
        WriteBytes(file, bytes);
        EXPECT_EQ(Read("s", "k", "fallback"), "fallback") << bytes.substr(0, 12);
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA}) << bytes.substr(0, 12);
        EXPECT_EQ(GetPrivateProfileIntA("s", "k", 5, file.c_str()), 5u);
        EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "new", file.c_str()));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA});
        EXPECT_EQ(Bytes(file), bytes);
    }
}

TEST_F(ProfileTest, NamesThatWouldNestAreRefused) {
    struct Case {
        const char *section, *key;
    } cases[] = {{"a/b", "k"}, {"s", "a/b"}, {"a\\b", "k"}, {"s", ""}, {"", "k"}, {nullptr, "k"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, "v", file.c_str()));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
        char buffer[16];
        GetPrivateProfileStringA(c.section, c.key, "d", buffer, sizeof buffer, file.c_str());
        EXPECT_STREQ(buffer, "d");
    }
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", nullptr));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", ""));
    EXPECT_FALSE(fs::exists(file));
}

// A null section lists the sections as the profile calls read them, one read below another
// as a path; such a section can only be removed, whole, and that leaves the section above it
// as it was, also where Qt's merge would keep the keys of a section spelt both ways.
TEST_F(ProfileTest, SectionsAreListedAsReadAndNestingOnesCanBeRemoved) {
    WriteBytes(file, "[start/x]\ny=1\n[start]\nz=2\n[a\\b]\nc=3\n[plain]\nk=4\n");
    auto names = [this]() {
        char buffer[64];
        std::memset(buffer, 'z', sizeof buffer);
        const DWORD n =
            GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, file.c_str());
        EXPECT_EQ(buffer[n], '\0');
        std::set<std::string> all;
        for (size_t at = 0; at < n; at += std::strlen(buffer + at) + 1)
            all.insert(buffer + at);
        return all;
    };
    EXPECT_EQ(names(), (std::set<std::string>{"a", "a/b", "plain", "start", "start/x"}));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
    for (const char* nesting : {"start/x", "a/b"}) {
        SCOPED_TRACE(nesting);
        EXPECT_TRUE(WritePrivateProfileStringA(nesting, nullptr, nullptr, file.c_str()));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_SUCCESS});
    }
    EXPECT_EQ(names(), (std::set<std::string>{"plain", "start"})) << Bytes(file);
    EXPECT_EQ(Read("start", "z"), "2");
    EXPECT_EQ(Read("plain", "k"), "4");
    // A section spelt both ways goes whole.
    WriteBytes(file, "[start/x]\ny=1\n[start]\nz=2\n");
    EXPECT_TRUE(WritePrivateProfileStringA("start", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(names(), std::set<std::string>{}) << Bytes(file);
    // A section of no name is none to list (Qt gives it as a group of no name).
    WriteBytes(file, "[]\nk=1\n[a/b]\nc=1\n");
    EXPECT_EQ(names(), (std::set<std::string>{"a", "a/b"}));
    // Nor is a missing file listed.
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer,
                                       (root / "missing.ini").string().c_str()),
              0u);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
}

TEST_F(ProfileTest, MoveFileReplacesOnlyWhenAsked) {
    const std::string from = (root / "from").string(), to = (root / "to").string();
    WriteBytes(from, "first");
    WriteBytes(to, "second");
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
    EXPECT_EQ(Bytes(to), "second");
    ASSERT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Bytes(to), "first");
    EXPECT_FALSE(fs::exists(from));
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
    EXPECT_FALSE(MoveFileExA(nullptr, to.c_str(), 0));
}

} // namespace
