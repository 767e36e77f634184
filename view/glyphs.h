// Drawing of the bodies and text lines: glyphs, data lines, mass and speed texts and row
// placement, supplied to core's drawing seam (core/mass_view.h).
#pragma once

#include "core/mass.h"
#include "platform/api_types.h"

class JexMemDC;

inline constexpr int DATA_LINES_PER_PAGE = 48; // bodies listed on one data page
inline constexpr int DATA_LINE_CHARS = 120;    // buffer of one data line, terminator included
inline constexpr int DATA_LINE_SPACING = 14;   // px between data lines
inline constexpr int DATA_LABEL_MARK = 8;      // px, labelMark while a data line is drawn
// Frame y just below a page of data lines: each line's text starts DATA_LABEL_MARK px above its
// labelY and takes DATA_LINE_SPACING rows, the last one (row 0) at labelY 665.
inline constexpr int DATA_PAGE_BOTTOM =
    DATA_LINE_SPACING * (DATA_LINES_PER_PAGE + 1) - 7 - DATA_LABEL_MARK;

// Installs the functions below into core's seam; call once at start-up, before the first
// frame (idempotent).
void InstallMassPainters();

// Where a body's glyph lands in this frame's camera: projects the body and applies its kind's
// size rule and the window and far limits, as the drawing does. Not drawn: drawn is false.
struct GlyphPlace {
    bool drawn = false;
    int x = 0, y = 0; // px, centre in the frame
    int half = 0;     // px, half-size: the ellipse spans [x - half, x + half)
};
GlyphPlace PlaceGlyph(Mass& body);

// Glyph of a body of any of the four kinds (by body.kind), drawn on frame.hDC: projects
// the body, applies its kind's size rule, the window and far limits, and draws a filled
// ellipse in the body's colour. A body failing a test is not drawn this frame.
void DrawBodyGlyph(Mass& body, JexMemDC& frame);

// Data line of a body on the current page (id in [pageBase, pageBase + 48)): the text
// " %6u- %25s %9.3f, %9.3f, %9.3f" of id, speedText and pos, with a marker in the body's
// colour over its start. Bodies of other pages draw nothing.
void DrawBodyDataLine(Mass& body, JexMemDC& frame);

// The text of a Message at its pixel position pos.x, pos.y, in its own colours, on a
// transparent background.
void DrawMessageText(Message& line, JexMemDC& frame);

// Writes the mass (kg) and speed of `subject` into its speedText: m/s below 1 km/s,
// km/s below 2997.92458 km/s (1 % of light speed), else a fraction of light speed.
void WriteSpeedText(Mass& subject);

// Places the data line from id: labelX = hMargin + 2 * hinc, labelY = 14 * row - 7 for
// row = id % 48 in 1..47, 665 for row 0; labelMark = 2. A negative remainder leaves
// labelX and labelY at 0.
void PlaceDataLine(Mass& body);

// Formats body's data line (speedText as it stands) into `line`, cut to 119 characters;
// returns the length written.
int FormatDataLine(const Mass& body, char (&line)[DATA_LINE_CHARS]);

// Frame y where the data panel ends and the message panel below it begins: below the page's
// last line where the frame has room for it, never above the message panels' top (vMargin +
// 24) nor below the frame's bottom. The data lines are clipped to the panel above it.
int DataPanelBottom();

// Pixels right of hMargin that the data panel needs for a data line with its fields at their
// usual widths (a three-digit id, coordinates of three integer digits) in the label font, which
// the caller has selected into `dc`, with the framework's horizontal allowance `hInc`: the
// line's offset, its width, a margin and the border. Wider lines are cut at the border.
unsigned DataPanelRoom(HDC dc, unsigned hInc);
