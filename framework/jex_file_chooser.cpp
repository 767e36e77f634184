// A file chooser for one kind of file: the record, the proposal, the folder kept and the
// report of a chooser that failed.
#include "framework/jex_file_chooser.h"

#include <cstdio>
#include <cstring>

JexFileChooser::JexFileChooser(const char* label, const char* ext) : extension(ext) {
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
    const char* slash = std::strrchr(chosen, '/');
    folder = slash == chosen ? std::string("/") : std::string(chosen, slash);
    name = slash + 1;
}

const char* JexFileChooser::ChooseToOpen(HWND owner, const char* title) {
    std::snprintf(path, sizeof path, "%s", name.c_str());
    return Run(owner, title, false);
}

const char* JexFileChooser::ChooseToSave(HWND owner, const char* title, const char* defaultName) {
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
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    ofn.lpstrDefExt = extension.c_str();
    const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    ofn.lpstrInitialDir = nullptr; // it points into folder, which changes now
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
