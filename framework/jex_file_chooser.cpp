// A file chooser for one kind of file: the record, the proposal, the folder kept and the
// report of a chooser that failed.
#include "framework/jex_file_chooser.h"

#include <cstdio>
#include <cstring>

#include "framework/user_folders.h"

// Runs open and save dialogs for one kind of file over a single path buffer. The public choosers
// first put the proposed name into that buffer, then Run builds a fresh record around it and
// returns the same buffer on success, so the result holds only until the next chooser call. Each
// choice passes through Remember, which files the folder under the extension in the shared
// JexRecentFolders and keeps the bare name for the next proposal.
JexFileChooser::JexFileChooser(const char* label, const char* ext, JexRecentFolders& recent)
    : extension(ext), folders(recent) {
    const std::string pattern = "*." + extension;
    filter = label;
    filter += '\0';
    filter += pattern;
    filter += '\0';
    filter += "All files";
    filter += '\0';
    filter += "*";
    filter += '\0'; // the string's own NUL closes the list
}

void JexFileChooser::Remember(const char* chosen) {
    if (!chosen || chosen[0] != '/')
        return;
    folders.Remember(extension, chosen);
    // The leading slash checked above guarantees that strrchr finds one: "/a/b.gravity" leaves
    // "b.gravity".
    name = std::strrchr(chosen, '/') + 1;
}

std::string JexFileChooser::LastFolder() const {
    const char* folder = folders.Folder(extension);
    return folder ? folder : "";
}

const char* JexFileChooser::ChooseToOpen(HWND owner, const char* title) {
    std::snprintf(path, sizeof path, "%s", name.c_str());
    return Run(owner, title, false);
}

const char* JexFileChooser::ChooseToSave(HWND owner, const char* title, const char* defaultName) {
    // snprintf cuts a name that is too long for the buffer and still ends it with a NUL.
    std::snprintf(path, sizeof path, "%s", name.empty() ? defaultName : name.c_str());
    return Run(owner, title, true);
}

const char* JexFileChooser::Run(HWND owner, const char* title, bool save) {
    ofn = OPENFILENAME{};
    ofn.lStructSize = sizeof(OPENFILENAME);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = folders.Folder(extension);
    // The first save of a kind of file goes to the user's documents, not wherever the program
    // was started from; an open chooser starts in the current folder, where a file named at
    // start would be.
    if (!ofn.lpstrInitialDir && save) {
        firstSaveFolder = UserDocumentsFolder();
        if (!firstSaveFolder.empty())
            ofn.lpstrInitialDir = firstSaveFolder.c_str();
    }
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    ofn.lpstrDefExt = extension.c_str();
    const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    ofn.lpstrInitialDir = nullptr; // it points into folders, which may change now
    if (chosen) {
        path[sizeof path - 1] = '\0';
        Remember(path);
        return path;
    }
    if (const DWORD error = CommDlgExtendedError()) {
        char text[96];
        if (error == FNERR_BUFFERTOOSMALL)
            std::snprintf(text, sizeof text, "The file name is too long.");
        else
            std::snprintf(text, sizeof text, "The file chooser failed (error %lu).",
                          static_cast<unsigned long>(error));
        MessageBoxA(owner, text, title, MB_OK | MB_ICONWARNING);
    }
    return nullptr;
}
