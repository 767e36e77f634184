// The constants dialog (template 104): its control ids, the number screens of its
// fields, the unit-system rows of its "system" options, and its dialog procedure.
#pragma once

#include "app/dialog_fields.h"
#include "platform/api_types.h"
#include "resources/resource_ids.h"

constexpr int MAX_NEW_MASS_COUNT = 1440; // largest "Mcnt" accepted

// The unit system code (UNITS_*) chosen by a "system" option, or -1 for any
// other control id.
int UnitCodeForOption(int optionId);

// Quick screen for number texts: true as soon as one character is a digit, 'E',
// 'e', '+' or '-'; false for an empty text and for a text with none of them.
bool ValidEDigits(const char* text);

// Screens a text of one of the dialog's edits as the dialog does on `event`:
//  16 .. 19 Changed:  refused when it fails ValidEDigits or is not a finite number;
//  16 LostFocus:      accepted within [1e-22, 0.2] (slot text "%.3e");
//  16 Confirmed:      accepted from 1e-22 up (slot text "%.3e");
//  29, 30 Confirmed:  an integer from 1 to INT_MAX (slot text "%3d");
//  31 Confirmed:      an integer from 0 to 1440 (slot text "%4d");
//  17 .. 19 otherwise: as Changed (they only show the chosen system's values).
// An empty text, an unknown field and a non-finite number are never accepted.
// Platform-free, so it can be driven with arbitrary texts.
FieldVerdict ScreenConstsField(int id, FieldEvent event, const char* text);

// Dialog procedure of template 104: forwards every message to GPtr->GConstsDlg.
INT_PTR GConstsDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
