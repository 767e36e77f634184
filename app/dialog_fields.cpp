// The number screens the two dialogs share, and reading and restoring their edit fields.
#include "app/dialog_fields.h"

#include <cmath>

#include "app/number_text.h"
#include "platform/api.h"

AcceptedField AcceptDouble(double value, const char* format) {
    AcceptedField a;
    a.value = value;
    FormatSlot(a.slotText, format, value);
    return a;
}

FieldVerdict ScreenDouble(const char* text, double low, double high, const char* format) {
    const double v = TextToDouble(text);
    if (!std::isfinite(v) || v < low || v > high)
        return std::nullopt;
    return AcceptDouble(v, format);
}

FieldVerdict ScreenInt(const char* text, int low, int high, const char* format) {
    const std::optional<int> n = TextToInt(text);
    if (!n || *n < low || *n > high)
        return std::nullopt;
    AcceptedField a;
    a.value = *n;
    FormatSlot(a.slotText, format, *n);
    return a;
}

bool DialogFields::Read(HWND dialog, int id, FieldText& into) {
    into[0] = '\0';
    const UINT n = GetDlgItemTextA(dialog, id, into, kFieldReadSize);
    into[kFieldReadSize - 1] = '\0';
    return n > 0 && into[0] != '\0';
}

void DialogFields::Show(HWND dialog, int id, FieldText& slot, const char* text) {
    if (text != slot)
        FormatSlot(slot, "%s", text);
    SetDlgItemTextA(dialog, id, slot);
}

void DialogFields::Restore(HWND dialog, int id, const char* lastAccepted) {
    const bool outer = !restoring;
    restoring = true;
    SetDlgItemTextA(dialog, id, lastAccepted);
    if (outer)
        restoring = false;
}
