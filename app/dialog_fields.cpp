// Reading and restoring the dialogs' edit fields.
#include "app/dialog_fields.h"

#include "app/number_text.h"
#include "platform/api.h"

bool ReadField(HWND dialog, int id, char (&slot)[kFieldTextSize]) {
    slot[0] = '\0';
    UINT n = GetDlgItemTextA(dialog, id, slot, kFieldReadSize);
    slot[kFieldReadSize - 1] = '\0';
    return n > 0 && slot[0] != '\0';
}

namespace {
bool restoring = false; // a RestoreField call is under way
} // namespace

void RestoreField(HWND dialog, int id, const char* lastAccepted) {
    bool outer = !restoring;
    restoring = true;
    SetDlgItemTextA(dialog, id, lastAccepted);
    if (outer)
        restoring = false;
}

bool RestoringField() {
    return restoring;
}

void SetFieldSlot(HWND dialog, int id, char (&slot)[kFieldTextSize], const char* text) {
    if (text != slot)
        FormatSlot(slot, "%s", text);
    SetDlgItemTextA(dialog, id, slot);
}
