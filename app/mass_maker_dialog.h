// The mass maker dialog (template 103): its control ids, the reference masses and
// radii of the proposals, the number screens of its fields, and its dialog procedure.
#pragma once

#include "app/dialog_fields.h"
#include "platform/api_types.h"
#include "resources/resource_ids.h"

constexpr int MASSER_RESULT_NEXT = 1;   // dialog result: the new* fields hold a body
constexpr int MASSER_RESULT_FINISH = 2; // dialog result: fill the rest at random

// Mass a proposal of class `massClass` (0 star .. 3 debris) is a random factor of,
// in the mass unit of `sysUnits` (1 stellar, 2 planetary, 3 satellite, other: kg);
// 0 for a class outside 0..3.
double ReferenceMass(int massClass, int sysUnits);
// Collision radius proposed for a class, km; 0 outside 0..3.
double DefaultRadius(int massClass);
// "Stellar Units", "Planetary Units", "Satellite Units" or "Defined Units".
const char* MasserUnitsName(int sysUnits);

// Random proposals: a mass factor in [0.909, 10.899], a coordinate in
// [-2000, 2000] (0 or +-1000/k, +-2000/k) and a velocity component in
// [-1.25, 1.25] (0 or +-1.25/k), k from 1 to 1000.
double RandomMassFactor();
double RandomCoordinate();
double RandomVelocity();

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
