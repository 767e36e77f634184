// The Kepler's law window: the table from the host's list, the bodies' turns, and Close.
#include "app/kepler_law_window.h"

#include <cstdio>
#include <cstring>

#include "app/run_host.h"
#include "core/mass_list.h"
#include "platform/api.h"
#include "resources/resource_ids.h"

namespace {

// The window that made the last dialog: the one its procedure serves.
KeplerLawWindow* dialogOwner = nullptr;

} // namespace

KeplerLawWindow::~KeplerLawWindow() {
    if (dialogOwner == this)
        dialogOwner = nullptr;
    if (dialog && IsWindow(dialog))
        DestroyWindow(dialog);
}

INT_PTR KeplerLawDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return dialogOwner ? dialogOwner->Handle(dialog, message, w, l) : 0;
}

int KeplerLawWindow::Line(void* context, int index, char* text, int size) {
    const KeplerLawWindow& self = *static_cast<const KeplerLawWindow*>(context);
    if (!text || size <= 0)
        return 0;
    if (index < 0 || static_cast<size_t>(index) >= self.lines.size()) {
        text[0] = '\0';
        return 0;
    }
    std::snprintf(text, static_cast<size_t>(size), "%s",
                  self.lines[static_cast<size_t>(index)].c_str());
    return static_cast<int>(std::strlen(text));
}

bool KeplerLawWindow::Shown() const {
    return dialog && IsWindow(dialog) && IsWindowVisible(dialog);
}

void KeplerLawWindow::Show() {
    if (!dialog || !IsWindow(dialog)) {
        dialogOwner = this;
        dialog = CreateDialogParamA(host.Instance(), MAKEINTRESOURCEA(KEPLER_LAW_DIALOG),
                                    host.Window(), KeplerLawDlgProc, 0);
        if (!dialog) {
            MessageBoxA(host.Window(), "Unable to open the Kepler's law window.", host.Caption(),
                        MB_ICONWARNING);
            return;
        }
        ListBoxSetSource(GetDlgItem(dialog, IDC_KEPLER_LIST), &KeplerLawWindow::Line, this);
    }
    if (!IsWindowVisible(dialog))
        watch.Restart(); // turns are counted only while the window is shown
    ShowWindow(dialog, SW_SHOW);
    Refresh();
}

void KeplerLawWindow::Restart() {
    watch.Restart();
    if (Shown())
        Refresh();
}

void KeplerLawWindow::AfterPass(const MassList& list) {
    if (watch.Counting() && Shown())
        watch.AfterPass(list);
}

void KeplerLawWindow::AfterTick() {
    if (!Shown())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefresh >= std::chrono::milliseconds(KEPLER_REFRESH_MS))
        Refresh();
}

void KeplerLawWindow::Refresh() {
    lastRefresh = std::chrono::steady_clock::now();
    const MassList* list = host.Bodies();
    lines.clear();
    if (!list || host.Building()) {
        lines.push_back("No system yet.");
    } else {
        lines = watch.Lines(*list);
    }
    if (dialog && IsWindow(dialog))
        SendDlgItemMessageA(dialog, IDC_KEPLER_LIST, LB_SETCOUNT, lines.size(), 0);
}

int KeplerLawWindow::Handle(HWND d, UINT message, WPARAM w, LPARAM) {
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
