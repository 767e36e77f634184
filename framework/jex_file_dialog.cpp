// Jex_WinObject's file-open dialog: the record, the filter list and the proposed name.
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/jex_winobject.h"

void Jex_WinObject::FillFilterBuf() {
    dNullStrCpy(filterBuf, filterSpec[0] != '\0' ? filterSpec : JEX_BUILT_IN_FILTERS);
}

void Jex_WinObject::ProposeFromFileName() {
    // "*" and the part of the last name from its first point: "*.bmp" after "C:\pics\sky.bmp".
    const char* dot = std::strchr(fileName, '.');
    std::snprintf(fileBuf, sizeof fileBuf, "*%s", dot ? dot : "");
}

void Jex_WinObject::InitOFileDlgStruct() {
    FillFilterBuf();
    ProposeFromFileName();
    ofn = OPENFILENAME{};
    // The full record of this platform, trailing reserved fields included.
    ofn.lStructSize = sizeof(OPENFILENAME);
    ofn.hwndOwner = hWnd;
    ofn.hInstance = nullptr;
    ofn.lpstrFilter = filterBuf;
    ofn.lpstrCustomFilter = nullptr;
    ofn.nMaxCustFilter = 0;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = fileBuf;
    ofn.nMaxFile = sizeof fileBuf;
    ofn.lpstrFileTitle = nullptr;
    ofn.nMaxFileTitle = 0;
    ofn.lpstrInitialDir = nullptr;
    ofn.lpstrTitle = "Open File";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    ofn.nFileOffset = 0;
    ofn.nFileExtension = 0;
    ofn.lpstrDefExt = "*.*";
    ofn.lCustData = 0;
    ofn.lpfnHook = nullptr;
    ofn.lpTemplateName = nullptr;
}

char* Jex_WinObject::JexFileDialog(const char* initialName) {
    FillFilterBuf();
    if (initialName) {
        // A name that does not fit with its NUL is refused rather than cut into another path.
        const size_t length = strnlen(initialName, sizeof fileBuf);
        if (length >= sizeof fileBuf)
            return nullptr;
        std::memcpy(fileBuf, initialName, length + 1);
    } else {
        ProposeFromFileName();
    }
    ofn.hwndOwner = hWnd;
    ofn.lpstrFilter = filterBuf;
    ofn.lpstrFile = fileBuf;
    ofn.nMaxFile = sizeof fileBuf;
    const std::string kind = JexRecentFolders::KindOf(fileBuf);
    ofn.lpstrInitialDir = recentFolders.Folder(kind);
    const BOOL chosen = GetOpenFileNameA(&ofn);
    ofn.lpstrInitialDir = nullptr; // it points into recentFolders, which may change
    if (chosen) {
        fileBuf[sizeof fileBuf - 1] = '\0';
        std::memcpy(fileName, fileBuf, sizeof fileName);
        recentFolders.Remember(kind, fileName);
        return fileName;
    }
    const DWORD error = CommDlgExtendedError();
    if (error == FNERR_BUFFERTOOSMALL) {
        // The chosen path is longer than any path the system opens: say so in words.
        MessageBoxA(hWnd, "the file name is too long", "WARNING", MB_ICONERROR | MB_OK);
    } else if (error != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "GetOpenFileName returned Error #%ld", long(error));
        MessageBoxA(hWnd, text, "WARNING", MB_ICONERROR | MB_OK);
    }
    return nullptr;
}
