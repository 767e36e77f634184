// A file chooser for one kind of file, beside the window object's file-open dialog: its own
// record, filter and extension; it opens in the folder the last file of its kind came from (the
// window object's JexRecentFolders, which the settings keep from one run to the next), a save
// before any in the user's documents folder, and proposes the name of the last one chosen in
// this run.
#pragma once

#include <string>

#include "framework/jex_recent_folders.h"
#include "framework/jex_winobject.h"
#include "platform/api.h"

class JexFileChooser {
  public:
    // `label` names the files in the filter list ("System files"), `extension` is their
    // extension without the point ("gravity") and the kind `folders` keeps their folder by.
    JexFileChooser(const char* label, const char* extension, JexRecentFolders& folders);
    JexFileChooser(const JexFileChooser&) = delete;
    JexFileChooser& operator=(const JexFileChooser&) = delete;

    // The open chooser, owned by `owner`: the path of the existing file chosen, or null when
    // cancelled or failed (a failure is reported in a warning box owned by `owner`).
    const char* ChooseToOpen(HWND owner, const char* title);
    // The save chooser, proposing the last file's name (else `defaultName`): the path to
    // write, the extension added when the name does not end in it, an existing file taken
    // only after a Yes; null when cancelled or failed (reported as above).
    const char* ChooseToSave(HWND owner, const char* title, const char* defaultName);

    // Keeps the folder and name of `path` for the next chooser (a file opened without one).
    // A relative path is not kept.
    void Remember(const char* path);
    std::string LastFolder() const;                      // "" before the first file
    const std::string& LastName() const { return name; } // "" before the first file

  private:
    const char* Run(HWND owner, const char* title, bool save);

    std::string filter;             // pairs of label and patterns, closed by an empty one
    std::string extension;          // without the point; also the kind of file in `folders`
    JexRecentFolders& folders;      // the window object's, not owned
    std::string name;               // the last file's name within its folder
    std::string firstSaveFolder;    // the documents folder a first save opens in
    char path[JEX_FILE_BYTES] = {}; // the chooser's name buffer
    OPENFILENAME ofn{};
};
