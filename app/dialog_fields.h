// What the two dialogs share about their edit fields: the screening verdict and its number
// screens, and the reading of a field and the restoring of its last accepted text.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/api_types.h"

// When a field's text is screened.
enum class FieldEvent {
    Changed,   // the text changed (typing, or the program setting it)
    LostFocus, // the user left the field
    Confirmed, // the dialog's OK / NEXT read it
};

inline constexpr std::size_t kFieldTextSize = 40; // bytes of one dlgText slot
inline constexpr int kFieldReadSize = 19;         // read buffer: at most 18 characters

using FieldText = char[kFieldTextSize];

// The texts of the two dialogs' fields, as the main window keeps them (its dlgText).
inline constexpr int kDialogTextSlots = 32;
using DialogTexts = FieldText[kDialogTextSlots];

// The entry of `texts` that holds the last accepted text of a dialog control, and the one its
// text is read back into. Entries 0 .. 6 are the constants dialog's edits 16 .. 19, 29 .. 31
// (read back into 16 .. 22); entries 7 .. 14 the mass maker's value fields 32 .. 38 and 46
// (read back into 23 .. 30); 15 the mass maker's unit name, 16 its identifier. A control
// without an entry gets the spare last one.
FieldText& AcceptedText(DialogTexts& texts, int control);
FieldText& ReadBackText(DialogTexts& texts, int control);

// What a field keeps when its text is accepted: the value read and the text of the
// field's last-accepted slot afterwards.
struct AcceptedField {
    double value = 0.0;
    FieldText slotText = {};
};

// A screened text: the accepted value, or nothing when the text is refused (the
// caller then restores the last accepted text, or ignores an empty field).
using FieldVerdict = std::optional<AcceptedField>;

// `value` accepted, its slot text formatted with `format` (one double conversion).
AcceptedField AcceptDouble(double value, const char* format);
// A double read from `text`, accepted when finite and within [low, high]; slot text `format`.
FieldVerdict ScreenDouble(const char* text, double low, double high, const char* format);
// The leading integer of `text`, accepted within [low, high]; a text beyond the int range is
// refused like any other out-of-range value. Slot text `format` (one int conversion).
FieldVerdict ScreenInt(const char* text, int low, int high, const char* format);

// The edit fields of one dialog. Setting a field's text reports a change at once (the
// platform sends EN_CHANGE before SetDlgItemTextA returns), so a restore comes straight back
// into the dialog's change handler; the handler leaves that report alone while Restoring(),
// and a restore can never restore again.
class DialogFields {
  public:
    // Reads at most 18 characters of field `id` into `into`; false when the field is empty.
    static bool Read(HWND dialog, int id, FieldText& into);
    // Shows `text` in field `id` and keeps a copy of it in `slot` (bounded).
    static void Show(HWND dialog, int id, FieldText& slot, const char* text);

    // Puts the last accepted text back into field `id` (no message: a rejection is
    // answered only by the restored text).
    void Restore(HWND dialog, int id, const char* lastAccepted);
    bool Restoring() const { return restoring; }

  private:
    bool restoring = false; // a Restore is setting a text
};
