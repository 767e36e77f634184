// The user's folders from the environment and from user-dirs.dirs.
#include "framework/user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A value of user-dirs.dirs: "$HOME/Documents" or "/absolute/path", in double quotes, with
// backslashes escaping the next character. "" for anything else (a relative path, no quotes).
std::string UserDirValue(const std::string& quoted, const std::string& home) {
    if (quoted.size() < 2 || quoted.front() != '"')
        return "";
    std::string value;
    bool closed = false;
    for (size_t i = 1; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '\\' && i + 1 < quoted.size()) {
            value += quoted[++i];
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            value += c;
        }
    }
    if (!closed)
        return "";
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
        return home.empty() ? "" : home + value.substr(5);
    return !value.empty() && value[0] == '/' ? value : "";
}

// XDG_DOCUMENTS_DIR of the user-dirs.dirs file; "" when the file or the line is not there.
std::string DocumentsFromFile(const std::string& home) {
    std::string config = AbsoluteEnvFolder("XDG_CONFIG_HOME");
    if (config.empty())
        config = home.empty() ? "" : home + "/.config";
    if (config.empty())
        return "";
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line, found;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(file, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line.compare(start, key.size(), key) == 0)
            found = UserDirValue(line.substr(start + key.size()), home); // the last one counts
    }
    return found;
}

bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

} // namespace

std::string AbsoluteEnvFolder(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string UserDocumentsFolder() {
    const std::string home = AbsoluteEnvFolder("HOME");
    std::string documents = DocumentsFromFile(home);
    if (documents.empty())
        documents = AbsoluteEnvFolder("XDG_DOCUMENTS_DIR");
    return !documents.empty() && IsFolder(documents) ? documents : home;
}

std::string UserStateFolder() {
    const std::string state = AbsoluteEnvFolder("XDG_STATE_HOME");
    if (!state.empty())
        return state;
    const std::string home = AbsoluteEnvFolder("HOME");
    return home.empty() ? "" : home + "/.local/state";
}
