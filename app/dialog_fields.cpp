// The number screens the two dialogs share, and reading and restoring their edit fields.
#include "app/dialog_fields.h"

#include <cmath>

#include "app/number_text.h"
#include "platform/api.h"
#include "resources/resource_ids.h"

namespace {

// Where each dialog control's texts live: the last accepted text and the scratch its text is
// read back into (-1: never read back).
struct DialogTextSlots {
    int control, accepted, readBack;
};
constexpr DialogTextSlots DIALOG_TEXT_SLOTS[] = {
    {IDC_CONST_G, 0, 16},       {IDC_CONST_SECONDS, 1, 17}, {IDC_CONST_METERS, 2, 18},
    {IDC_CONST_KG, 3, 19},      {IDC_CONST_PERIOD, 4, 20},  {IDC_CONST_LOOPS, 5, 21},
    {IDC_CONST_MCNT, 6, 22},    {IDC_MASSER_MASS, 7, 23},   {IDC_MASSER_X, 8, 24},
    {IDC_MASSER_Y, 9, 25},      {IDC_MASSER_Z, 10, 26},     {IDC_MASSER_VX, 11, 27},
    {IDC_MASSER_VY, 12, 28},    {IDC_MASSER_VZ, 13, 29},    {IDC_MASSER_RADIUS, 14, 30},
    {IDC_MASSER_UNITS, 15, -1}, {IDC_MASSER_ID, 16, -1},
};
constexpr int SPARE_TEXT_SLOT = kDialogTextSlots - 1; // no control's entry

const DialogTextSlots* SlotsOf(int control) {
    for (const DialogTextSlots& s : DIALOG_TEXT_SLOTS) {
        if (s.control == control)
            return &s;
    }
    return nullptr;
}

} // namespace

FieldText& AcceptedText(DialogTexts& texts, int control) {
    const DialogTextSlots* s = SlotsOf(control);
    return texts[s ? s->accepted : SPARE_TEXT_SLOT];
}

FieldText& ReadBackText(DialogTexts& texts, int control) {
    const DialogTextSlots* s = SlotsOf(control);
    return texts[s && s->readBack >= 0 ? s->readBack : SPARE_TEXT_SLOT];
}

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
