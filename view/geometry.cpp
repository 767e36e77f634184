// The four layout rules of the drawing area.
#include "view/geometry.h"

#include <algorithm>

unsigned width = 0;
unsigned height = 0;
unsigned hMargin = 0;
unsigned vMargin = 0;
unsigned zMargin = 0;
unsigned hCenter = 0;
unsigned vCenter = 0;
unsigned hinc = 0;
unsigned vinc = 0;
unsigned barsHeight = 0;
bool clientLayout = false;

void ResetGeometryToLoadValues() {
    width = height = hMargin = vMargin = zMargin = 0;
    hCenter = vCenter = hinc = vinc = barsHeight = 0;
    clientLayout = false;
}

namespace {

// Drops the last decimal digit's worth: the value minus its remainder modulo 10.
unsigned CutTo10(unsigned v) {
    return v - v % 10;
}

// a - b, but 0 instead of wrapping around when a tiny work area makes b the larger.
unsigned SubtractOrZero(unsigned a, unsigned b) {
    return a > b ? a - b : 0;
}

// (v * num) / den with the product formed first; 64-bit so that no work area can overflow it.
unsigned Fraction(unsigned v, unsigned num, unsigned den) {
    return static_cast<unsigned>(static_cast<unsigned long long>(v) * num / den);
}

// Shared tail of every rule. The vertical centre drops the remainder of the
// horizontal half (not of its own half), taken modulo `centreModulus`. The scene is never
// wider than `widest` pixels.
void Apply(unsigned hNum, unsigned hDen, unsigned vNum, unsigned vDen, unsigned centreModulus,
           unsigned widest = ~0u) {
    hMargin = std::min(CutTo10(Fraction(::width, hNum, hDen)), widest);
    vMargin = CutTo10(Fraction(::height, vNum, vDen));
    zMargin = hMargin;
    hCenter = CutTo10(hMargin / 2);
    vCenter = SubtractOrZero(vMargin / 2, (hMargin / 2) % centreModulus);
}

} // namespace

void LayoutStartup(unsigned width, unsigned height, unsigned hInc, unsigned vInc,
                   unsigned barHeight) {
    ::width = width;
    ::height = height;
    hinc = hInc;
    vinc = vInc;
    barsHeight = barHeight;
    clientLayout = false;
    Apply(7, 10, 4, 5, 10);
}

void LayoutHiRes() {
    Apply(3, 4, 4, 5, 10);
}

void LayoutLowRes() {
    Apply(7, 10, 17, 20, 20);
}

void LayoutSettingsChange(unsigned width, unsigned height) {
    ::width = width;
    ::height = height;
    clientLayout = false;
    Apply(3, 4, 3, 4, 10);
}

void LayoutForClient(unsigned width, unsigned height, unsigned dataRoom) {
    ::width = width;
    ::height = height;
    clientLayout = true;
    Apply(3, 4, 3, 4, 10, CutTo10(SubtractOrZero(width, dataRoom)));
}

// The vertical scale labels need hCenter >= 15 * hInc, which holds from 40 * hInc + 40 on
// (the cuts to 10 and the divisions lose at most 15 pixels of the centre, 3/8 of the width).
// The hint line's 100 characters of key help, about 57 allowances, start at a sixth of the
// width: 80 allowances keep them on screen, and cover the labels' need too. A scene of 60
// allowances (3/4 of that width) keeps them in the message panel below it; the data panel's
// room comes beside it (60 allowances are a multiple of 10: the cut to 10 keeps them whole).
unsigned MinimumLayoutWidth(unsigned hInc, unsigned dataRoom) {
    return std::max({80 * hInc, 40 * hInc + 40, 60 * hInc + dataRoom});
}

// The panels run from vMargin + 24 down to height - 3 * barHeight, and vMargin is at most
// 3/4 of the height: a quarter of the height covers both, the line and 2 pixels around it.
unsigned MinimumLayoutHeight(unsigned barHeight, unsigned lineHeight) {
    return 4 * (3 * barHeight + 24 + lineHeight + 4);
}
