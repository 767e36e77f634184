// The last folder of each kind of file.
#include "framework/jex_recent_folders.h"

#include <cstring>

// Keeps one absolute folder for each kind of file, the kind being a short lower-case key that
// KindOf can derive from a proposed name. A chooser asks Folder before its dialog opens and calls
// Remember after a choice; Remember cuts the file name off and stores through SetFolder, which
// makes the final checks.
std::string JexRecentFolders::KindOf(const char* proposedName) {
    if (!proposedName || std::strchr(proposedName, ';')) // none, or a list of patterns
        return "file";
    const char* name = std::strrchr(proposedName, '/');
    name = name ? name + 1 : proposedName;
    const char* dot = std::strrchr(name, '.');
    if (!dot || dot[1] == '\0')
        return "file";
    std::string kind;
    for (const char* c = dot + 1; *c; ++c) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        if (!letter && !(*c >= '0' && *c <= '9'))
            return "file";
        // Setting bit 0x20 lowers an ASCII letter: 'B' (0x42) becomes 'b' (0x62).
        kind += letter ? static_cast<char>(*c | 0x20) : *c;
    }
    return kind;
}

const char* JexRecentFolders::Folder(const std::string& kind) const {
    auto found = folders.find(kind);
    // Points into the map's own string, so it holds only until this entry changes.
    return found == folders.end() ? nullptr : found->second.c_str();
}

void JexRecentFolders::Remember(const std::string& kind, const char* chosenPath) {
    if (!chosenPath || chosenPath[0] != '/')
        return;
    const char* slash = std::strrchr(chosenPath, '/');
    // "/pics/sky.bmp" gives "/pics"; "/sky.bmp" would give an empty text and so becomes "/".
    SetFolder(kind, slash == chosenPath ? std::string("/") : std::string(chosenPath, slash));
}

bool JexRecentFolders::SetFolder(const std::string& kind, const std::string& folder) {
    if (kind.empty() || folder.empty() || folder[0] != '/' ||
        folder.find('\0') != std::string::npos)
        return false;
    folders[kind] = folder;
    return true;
}
