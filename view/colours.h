// Colour table of the view: the 620 COLORREF entries, the two text colours, the run-time
// replacements and the reset to the values at load.
#pragma once

#include <cstdint>

// Colours are COLORREF values 0x00bbggrr (bits 0-7 red, 8-15 green, 16-23 blue).
inline constexpr int SHADE_COUNT = 620;  // entries of `shade`
inline constexpr int BODY_COLOURS = 608; // entries 0..607: one per body colour index

// The colour table. Entries 0..607 are body colours (a body with ID n uses entry
// n % 608); 608..619 are a grey ramp that only the logical palette uses. Entry 0 is
// also the status text colour, entry 3 the default paint's text colour and entry 33
// the colour of the panels and of the hint line. Starts as `shadeInitial`;
// SetRunTimeColours overwrites entries 0-6 and 44-47 once at set-up.
extern uint32_t shade[SHADE_COUNT];

// The fixed initial table, the same on every run (560 distinct body colours).
extern const uint32_t shadeInitial[SHADE_COUNT];

extern uint32_t forecolor; // text colour of the whole view, 0xFFFFFF (white)
extern uint32_t backdrop;  // background of the view's texts, 0x380000 (dark blue)

// One entry overwritten at set-up.
struct ColourReplacement {
    int index;
    uint32_t colour; // COLORREF
};
inline constexpr int REPLACEMENT_COUNT = 11;
extern const ColourReplacement runTimeColours[REPLACEMENT_COUNT];

// Writes the replacement colours into `shade`; called once at set-up, before the
// palette animation and before the pens and brushes are made.
void SetRunTimeColours();

// Puts `shade`, `forecolor` and `backdrop` back to their values at load (the table as
// `shadeInitial`, before SetRunTimeColours). Pens and brushes made from the table keep their
// colours: the set-up makes them again after it has set the run-time colours.
void ResetColoursToLoadValues();

// The colour index of a body identifier: id % 608, kept in 0..607 for any id.
int ColourIndex(int id);
