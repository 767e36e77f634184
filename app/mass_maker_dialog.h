// The mass maker dialog (template 103): its results, the number screens of its fields and
// its dialog procedure. Its proposals come from core/kind_table.h.
#pragma once

#include "app/dialog_fields.h"
#include "platform/api_types.h"
#include "resources/resource_ids.h"

constexpr int MASSER_RESULT_NEXT = 1;   // dialog result: the new* fields hold a body
constexpr int MASSER_RESULT_FINISH = 2; // dialog result: fill the rest at random

// "Stellar Units", "Planetary Units", "Satellite Units" or "Defined Units".
const char* MasserUnitsName(int sysUnits);

// Screens a text of one of the value fields as the dialog does on `event`:
//  32 Changed:           refused below 1e-40 (so 0 and "-" snap back);
//  32 LostFocus:         accepted from 1e-31 up;
//  32 Confirmed:         accepted from 1e-40 up;
//  33 .. 38, 46 LostFocus or Confirmed: any finite number;
// slot text "%.3e" ("%-5.3e" for the radius). Position, velocity and radius
// texts are not screened while typed: Changed lets any of them stay. Otherwise a
// value that is not finite (nan, +-infinity, an overflowing text) is never
// accepted, nor an empty text or an unknown field.
// Platform-free, so it can be driven with arbitrary texts.
FieldVerdict ScreenMasserField(int id, FieldEvent event, const char* text);

// Dialog procedure of template 103: forwards every message to GPtr->MasserDlg.
INT_PTR MasserDlgProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
