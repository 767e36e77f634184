// The merge log window: its lines from the list's log, and Close.
#include "app/merge_log_window.h"

#include <cstdio>
#include <cstring>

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

int MergeLogWindow::Line(void* context, int index, char* text, int size) {
    const MergeLogWindow& self = *static_cast<const MergeLogWindow*>(context);
    const MassList* list = self.host.Bodies();
    if (self.saysEmpty && index == 0 && text && size > 0) { // the one line of an empty log
        std::snprintf(text, static_cast<size_t>(size), "%s", NO_MERGES_TEXT);
        return static_cast<int>(std::strlen(text));
    }
    // Asked while painting: the log may have changed since the last count, a line beyond it
    // shows empty until the next Refresh.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->merges.size() || size <= 0) {
        if (text && size > 0)
            text[0] = '\0';
        return 0;
    }
    return FormatMergeRecord(list->merges[static_cast<size_t>(index)], text,
                             static_cast<size_t>(size));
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
        // The lines are the log's, formatted as they are shown.
        ListBoxSetSource(GetDlgItem(dialog, IDC_MERGE_LIST), &MergeLogWindow::Line, this);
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
    if (logged == 0) { // an empty list says why it is empty, in one line
        if (!saysEmpty) {
            saysEmpty = true;
            SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_SETCOUNT, 1, 0);
        }
        return;
    }
    // As many lines as merges: only the new ones are added, in one go.
    if (logged > shown) {
        SendDlgItemMessageA(dialog, IDC_MERGE_LIST, LB_SETCOUNT, logged, 0);
        shown = logged;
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
