// Drawing-area geometry: the process-wide pixel layout of the scene area, the four rules that
// compute it and its reset to the values at load.
#pragma once

// All values are 0 until LayoutStartup runs; arithmetic on them is unsigned.
extern unsigned width;   // px, work-area width (right - left)
extern unsigned height;  // px, work-area height (bottom - top)
extern unsigned hMargin; // px, width of the scene area; the data panel starts at hMargin + 6
extern unsigned vMargin; // px, height of the scene area; the horizontal scale strip lies below it
extern unsigned zMargin; // px, depth extent of the scene for the perspective factor; always hMargin
extern unsigned hCenter; // px, screen x onto which the model origin is projected
extern unsigned vCenter; // px, screen y onto which the model origin is projected
extern unsigned hinc;    // px, the framework's horizontal allowance, copied at start-up
extern unsigned vinc;    // px, the framework's vertical allowance, copied at start-up
extern unsigned
    barsHeight; // px, the framework's tool-bar and status-bar height, copied at start-up
// The area was laid out for a window's client area (LayoutForClient) rather than the desktop's
// work area: the message panels then fill the frame to its bottom and the one beside the data
// panel starts below its page. HiRes and LowRes keep it, as they lay out the same area again.
extern bool clientLayout;

// Puts every value above back to its value at load: 0, no layout; not laid out for a client area.
void ResetGeometryToLoadValues();

// Start-up rule, applied once before the main window is created: stores the work
// area and the framework's allowances, then lays out the 7/10 x 4/5 scene area.
void LayoutStartup(unsigned width, unsigned height, unsigned hInc, unsigned vInc,
                   unsigned barHeight);

// "HiRes" layout (menu command 433) on the stored work area: 3/4 x 4/5 scene area.
void LayoutHiRes();

// "LowRes" layout (menu command 434) on the stored work area: 7/10 x 17/20 scene area,
// the vertical centre lowered by the horizontal half's remainder modulo 20.
void LayoutLowRes();

// Settings-change rule (the desktop work area changed): stores the new work area
// and lays out a 3/4 x 3/4 scene area.
void LayoutSettingsChange(unsigned width, unsigned height);

// Client-size rule (a window that no longer fills the desktop): stores the size and lays out
// the settings-change rule's 3/4 x 3/4 scene area, made narrower where the data panel right of
// it would have less than `dataRoom` pixels, so that the data lines show whole.
void LayoutForClient(unsigned width, unsigned height, unsigned dataRoom);

// The smallest drawing area that the client-size rule lays out with every strip in place:
// wide enough that the vertical scale labels (15 allowances left of the centre) start inside
// the scene, the hint line's key help fits in the message panel below it and the data panel
// keeps its `dataRoom`; high enough that the message panels below the scale strip (3 bar
// heights above the bottom) keep room for one line `lineHeight` pixels high.
unsigned MinimumLayoutWidth(unsigned hInc, unsigned dataRoom);
unsigned MinimumLayoutHeight(unsigned barHeight, unsigned lineHeight);
