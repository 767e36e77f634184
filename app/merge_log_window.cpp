// The merge log window: its lines from the list's log, and Close.
#include "app/merge_log_window.h"

#include "app/run_host.h"
#include "core/mass_list.h"
#include "core/merge_log.h"
#include "platform/api.h"
#include "resources/resource_ids.h"

namespace {

constexpr char NO_MERGES_TEXT[] = "no merges yet";

// The merge log that made the last dialog: the one its procedure serves.
MergeLogWindow* dialogOwner = nullptr;

} // namespace

MergeLogWindow::~MergeLogWindow() {
    if (dialogOwner == this)
        dialogOwner = nullptr;
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
}

INT_PTR MergeLogDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return dialogOwner ? dialogOwner->Handle(dialog, message, w, l) : 0;
}

void MergeLogWindow::Show() {
    if (!dialog || !IsWindow(dialog)) {
        dialogOwner = this;
        dialog = CreateDialogParamA(host.Instance(), MAKEINTRESOURCEA(MERGE_LOG_DIALOG),
                                    host.Window(), MergeLogDlgProc, 0);
        shown = 0;
        restart = true;
        if (!dialog) {
            MessageBoxA(host.Window(), "Unable to open the merge log window.", host.Caption(),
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
    const MassList* list = host.Bodies();
    const size_t logged = list ? list->merges.size() : 0;
    if (restart || logged < shown || (saysEmpty && logged > 0)) {
        SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_RESETCONTENT, 0, 0);
        shown = 0;
        restart = false;
        saysEmpty = false;
    }
    if (logged == 0) { // an empty list says why it is empty
        if (!saysEmpty)
            SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(NO_MERGES_TEXT));
        saysEmpty = true;
        return;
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
            SetFocus(host.Window());
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
