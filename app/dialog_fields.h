// Edit fields shared by the two dialogs: the screening verdict and the helpers that
// read a field and give a refused field its last accepted text back.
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

// What a field keeps when its text is accepted: the value read and the text of the
// field's last-accepted slot afterwards.
struct AcceptedField {
    double value = 0.0;
    char slotText[kFieldTextSize] = {};
};

// A screened text: the accepted value, or nothing when the text is refused (the
// caller then restores the last accepted text, or ignores an empty field).
using FieldVerdict = std::optional<AcceptedField>;

// Reads at most 18 characters of field `id` into `slot`; false when the field is empty.
bool ReadField(HWND dialog, int id, char (&slot)[kFieldTextSize]);

// Puts the last accepted text back into field `id` (no message: a rejection is
// answered only by the restored text).
void RestoreField(HWND dialog, int id, const char* lastAccepted);

// True while RestoreField sets a text. Setting a text reports a change at once; the
// change handlers leave that report alone, so a restore can never restore again.
bool RestoringField();

// Shows `text` in field `id` and keeps a copy of it in `slot` (bounded).
void SetFieldSlot(HWND dialog, int id, char (&slot)[kFieldTextSize], const char* text);
