// The merge log window: its lines from the list's log, and Close.
#include "app/merge_log_window.h"

#include "app/gravity_window.h"
#include "core/mass_list.h"
#include "core/merge_log.h"

MergeLogWindow::~MergeLogWindow() {
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
}

INT_PTR MergeLogDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return GPtr ? GPtr->mergeLogWindow.Handle(dialog, message, w, l) : 0;
}

void MergeLogWindow::Show() {
    if (!dialog || !IsWindow(dialog)) {
        dialog = CreateDialogParamA(win.hInstance, MAKEINTRESOURCEA(MERGE_LOG_DIALOG), win.hWnd,
                                    MergeLogDlgProc, 0);
        shown = 0;
        restart = true;
        if (!dialog) {
            MessageBoxA(win.hWnd, "Unable to open the merge log window.", win.className,
                        MB_ICONWARNING);
            return;
        }
    }
    Refresh();
    ShowWindow(dialog, SW_SHOW);
}

void MergeLogWindow::Refresh() {
    if (!dialog || !IsWindow(dialog))
        return;
    const MassList* list = win.massList;
    const size_t logged = list ? list->merges.size() : 0;
    if (restart || logged < shown) {
        SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_RESETCONTENT, 0, 0);
        shown = 0;
        restart = false;
    }
    char line[MERGE_LINE_CHARS];
    for (; shown < logged; ++shown) {
        FormatMergeRecord(list->merges[shown], line, sizeof line);
        SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(line));
    }
}

int MergeLogWindow::Handle(HWND d, UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        if (LOWORD(w) == IDCANCEL) {
            ShowWindow(d, SW_HIDE);
            SetFocus(win.hWnd);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
