// Colour table of the view: the fixed initial table, the text colours and the run-time
// replacements.
#include "view/colours.h"

#include <algorithm>
#include <iterator>

const uint32_t shadeInitial[SHADE_COUNT] = {
#include "view/shade_table.inc"
};

// Constant-initialised from the same list, so it holds the table before any code runs.
uint32_t shade[SHADE_COUNT] = {
#include "view/shade_table.inc"
};

namespace {
constexpr uint32_t LOAD_FORECOLOR = 0xFFFFFF; // white
constexpr uint32_t LOAD_BACKDROP = 0x380000;  // dark blue
} // namespace

uint32_t forecolor = LOAD_FORECOLOR;
uint32_t backdrop = LOAD_BACKDROP;

// Brighter colours for the low identifiers: the Solar System's bodies (the Sun is
// ID 1, pale yellow; Mars ID 6, dark red) and the first random bodies.
const ColourReplacement runTimeColours[REPLACEMENT_COUNT] = {
    {0, 0xFF8000}, {1, 0xB0FFFF},  {2, 0x4040F0},  {3, 0x80F040},  {4, 0x80F0B0},  {5, 0x80F0FF},
    {6, 0x2020C0}, {44, 0x00FF00}, {45, 0x0000FF}, {46, 0x00C0C0}, {47, 0xFFFF00},
};

void SetRunTimeColours() {
    for (const ColourReplacement& r : runTimeColours)
        shade[r.index] = r.colour;
}

void ResetColoursToLoadValues() {
    std::copy(std::begin(shadeInitial), std::end(shadeInitial), std::begin(shade));
    forecolor = LOAD_FORECOLOR;
    backdrop = LOAD_BACKDROP;
}

int ColourIndex(int id) {
    int index = id % BODY_COLOURS;
    return index < 0 ? index + BODY_COLOURS : index;
}
