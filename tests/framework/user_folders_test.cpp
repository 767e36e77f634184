// The user's folders: the documents folder as xdg-user-dir gives it (user-dirs.dirs, then the
// environment, then HOME) and the state folder of the XDG base directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "framework/user_folders.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts them back after it.
class Environment {
  public:
    ~Environment() {
        for (auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const char* value) {
        if (saved.find(name) == saved.end()) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved;
};

class UserFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        home = scratch.Path() + "/home";
        fs::create_directories(home + "/Documents");
        fs::create_directories(home + "/Papers");
        fs::create_directories(home + "/Pa\"pers");
        fs::create_directories(scratch.Path() + "/elsewhere/Docs");
        env.Set("HOME", home.c_str());
        env.Set("XDG_CONFIG_HOME", nullptr);
        env.Set("XDG_DOCUMENTS_DIR", nullptr);
        env.Set("XDG_STATE_HOME", nullptr);
    }
    void UserDirs(const std::string& folder, const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder + "/user-dirs.dirs") << text;
    }

    ScratchFolder scratch;
    Environment env;
    std::string home;
};

TEST_F(UserFolders, TheDocumentsFolderIsXdgUserDirs) {
    const std::string elsewhere = scratch.Path() + "/elsewhere/Docs";
    struct Case {
        const char* what;
        std::string file;        // user-dirs.dirs in ~/.config; "" for none
        const char* environment; // XDG_DOCUMENTS_DIR, null for unset
        std::string documents;
    } cases[] = {
        {"no file, no variable: HOME", "", nullptr, home},
        {"the file's $HOME form",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
         nullptr, home + "/Papers"},
        {"the file's absolute form", "XDG_DOCUMENTS_DIR=\"" + elsewhere + "\"\n", nullptr,
         elsewhere},
        {"the file wins over the variable", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
         elsewhere.c_str(), home + "/Papers"},
        {"the variable when the file lacks the line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n",
         elsewhere.c_str(), elsewhere},
        {"the last line counts",
         "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", nullptr,
         home + "/Papers"},
        {"a folder that is not there: HOME", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", nullptr, home},
        {"a relative path is no folder: HOME", "XDG_DOCUMENTS_DIR=\"Documents\"\n", nullptr, home},
        {"no quotes: not read", "XDG_DOCUMENTS_DIR=$HOME/Papers\n", nullptr, home},
        {"$HOMEWORK is not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", nullptr, home},
        {"a commented line is not read", "#XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", nullptr, home},
        {"an escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/Pa\\\"pers\"\n", nullptr,
         home + "/Pa\"pers"},
        {"a relative variable: HOME", "", "Documents", home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(home + "/.config/user-dirs.dirs");
        if (!c.file.empty())
            UserDirs(home + "/.config", c.file);
        env.Set("XDG_DOCUMENTS_DIR", c.environment);
        EXPECT_EQ(UserDocumentsFolder(), c.documents);
    }
    // The file in $XDG_CONFIG_HOME when that is absolute.
    const std::string config = scratch.Path() + "/config";
    UserDirs(config, "XDG_DOCUMENTS_DIR=\"" + elsewhere + "\"\n");
    env.Set("XDG_DOCUMENTS_DIR", nullptr);
    fs::remove(home + "/.config/user-dirs.dirs");
    env.Set("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(UserDocumentsFolder(), elsewhere);
    // Without an absolute HOME, nothing.
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("HOME", "relative");
    EXPECT_EQ(UserDocumentsFolder(), "");
}

TEST_F(UserFolders, TheStateFolderIsXdgStateHome) {
    EXPECT_EQ(UserStateFolder(), home + "/.local/state");
    env.Set("XDG_STATE_HOME", "/var/tmp/state");
    EXPECT_EQ(UserStateFolder(), "/var/tmp/state");
    env.Set("XDG_STATE_HOME", "relative/state"); // not absolute: the default
    EXPECT_EQ(UserStateFolder(), home + "/.local/state");
    env.Set("HOME", nullptr);
    EXPECT_EQ(UserStateFolder(), "");
}

} // namespace
