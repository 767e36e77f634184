// Where each kind of file was last chosen, so that a file chooser opens in the folder the user
// last took a file of its kind from. A kind is named by the extension of the chooser's proposed
// name ("*.bmp": "bmp"); the program's settings keep the entries from one run to the next.
#pragma once

#include <map>
#include <string>

class JexRecentFolders {
  public:
    // The kind of file a chooser proposing `proposedName` looks for: the extension of its last
    // name, in lower case ("*.bmp", "C:/sky.BMP": "bmp"); "file" when it has none, or one of
    // other characters than letters and digits, or a list of patterns ("*.*", "*", "notes",
    // "*.png;*.bmp", null).
    static std::string KindOf(const char* proposedName);

    // The folder the last file of `kind` came from; null when none yet.
    const char* Folder(const std::string& kind) const;
    // Keeps the folder of `chosenPath`, an absolute path, for `kind` (a relative one is not kept).
    void Remember(const std::string& kind, const char* chosenPath);
    // Sets the folder of `kind` (from the settings): an absolute folder, "/" included; anything
    // else is not kept. Returns whether it was kept.
    bool SetFolder(const std::string& kind, const std::string& folder);
    // Every kind with its folder, by kind.
    const std::map<std::string, std::string>& Entries() const { return folders; }

  private:
    std::map<std::string, std::string> folders; // kind -> absolute folder
};
