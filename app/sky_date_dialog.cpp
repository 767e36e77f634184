// The date dialog: the field and the box filled from the last choice, the date checked on OK.
#include "app/sky_date_dialog.h"

#include "platform/api.h"
#include "resources/resource_ids.h"

namespace {

constexpr int DATE_TEXT_ROOM = 256; // bytes of the field read; a date takes 19
constexpr char CAPTION[] = "Solar System on a date";

SkyDateDialog* asking = nullptr; // the dialog Ask runs, for its procedure

INT_PTR SkyDateDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    return asking ? asking->Handle(dialog, message, w, l) : INT_PTR{FALSE};
}

} // namespace

bool SkyDateDialog::Ask(HINSTANCE instance, HWND owner) {
    SkyDateDialog* outer = asking;
    asking = this;
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(SKY_DATE_DIALOG), owner, SkyDateDlgProc, 0);
    asking = outer;
    return result == IDOK;
}

INT_PTR SkyDateDialog::Handle(HWND dialog, UINT message, WPARAM w, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_SKY_DATE, text.c_str());
        CheckDlgButton(dialog, IDC_SKY_ASTEROIDS, choice.asteroids ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case IDOK:
            if (Take(dialog))
                EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

bool SkyDateDialog::Take(HWND dialog) {
    char typed[DATE_TEXT_ROOM] = "";
    const UINT length = GetDlgItemTextA(dialog, IDC_SKY_DATE, typed, sizeof typed);
    SkyDate date;
    // A text that fills the room may have been cut: never a date.
    const std::string why = length + 1 >= sizeof typed ? "the text is far too long for a date"
                                                       : ParseSkyDate(typed, date);
    if (!why.empty()) {
        const std::string message = "The Solar System cannot be built on this date: " + why + ".";
        MessageBoxA(dialog, message.c_str(), CAPTION, MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(dialog, IDC_SKY_DATE));
        return false;
    }
    text = typed;
    choice.date = date;
    choice.asteroids = IsDlgButtonChecked(dialog, IDC_SKY_ASTEROIDS) == BST_CHECKED;
    return true;
}
