// The main window's one-time set-up: run settings, the start-up cluster (or the system file
// named on the command line), the two text lines and every drawing object kept for the whole
// run.
#include <ctime>

#include "app/gravity_window.h"
#include "build/presets.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/pens.h"

namespace {

constexpr int START_PERIOD = 50; // ms
constexpr int START_BODIES = 336;

PALETTEENTRY EntryOf(COLORREF c) {
    return PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), PC_RESERVED};
}

} // namespace

void GravityWindow::SetUpJexWindow() {
    // Run settings: 50 ms period, one pass per tick, 336 bodies.
    timerInterval = START_PERIOD;
    loopsPerTick = 1;
    massCount = START_BODIES;

    // The start-up cluster (a random star at the origin and random bodies up to 336, in the
    // unit system in force: planetary), then the status line and the hint line at the head
    // of the list.
    InstallMassPainters();
    massList = new MassList();
    BuildStartupSystem(*massList, massCount, static_cast<unsigned>(std::time(nullptr)),
                       StartHintPosition());
    massCount = StarCount;

    // The run-time colours, copied into the palette and animated.
    HDC dc = GetDC(hWnd);
    SetRunTimeColours();
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 44, 45, 46, 47})
        ape[i] = EntryOf(shade[i]);
    HPALETTE palette = GetPaletteHndl();
    AnimatePalette(palette, 0, 2, &ape[0]);
    AnimatePalette(palette, 44, 3, &ape[44]);

    // Frame surfaces: the frame bitmap in frameDC; backDC gets the background below.
    aDCBitMap =
        CreateCompatibleBitmap(dc, static_cast<int>(width), static_cast<int>(height) - barHeight);
    frameDC = new JexMemDC(hWnd, dc);
    frameDC->SaveOrgBM(aDCBitMap);
    backDC = new JexMemDC(hWnd, dc);

    // The stock fixed font on the window's context, when there is one.
    hFixed = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    if (hFixed)
        oldFont = static_cast<HFONT>(SelectObject(dc, hFixed));

    // Button pictures and the built-in background.
    hPauseBmp = LoadBitmapA(hInstance, PAUSE_PICTURE);
    hPauseInvBmp = LoadBitmapA(hInstance, PAUSE_PRESSED_PICTURE);
    hResumeBmp = LoadBitmapA(hInstance, RESUME_PICTURE);
    hResumeInvBmp = LoadBitmapA(hInstance, RESUME_PRESSED_PICTURE);
    backgrounds[DEFAULT_BACKGROUND] = LoadBitmapA(hInstance, BACKGROUND_PICTURE);
    backgroundIndex = DEFAULT_BACKGROUND;
    if (backgrounds[DEFAULT_BACKGROUND])
        SelectObject(backDC->hDC, backgrounds[DEFAULT_BACKGROUND]);

    // Tool-bar layout: the pause button covers x 6..32, the resume button 33..59.
    buttonLeft = 6;
    buttonWidth = 27;
    buttonHeight = barHeight - 2;
    pauseButtonNo = 1;
    buttonPressed = 0;
    pauseHot = 0;
    resumeHot = 0;

    // One pen and one brush per body colour; pen 0 and brush 0 on the window's context.
    CreatePensAndBrushes();
    if (pen[0])
        orgPen = static_cast<HPEN>(SelectObject(dc, pen[0]));
    if (brush[0])
        orgBrush = static_cast<HBRUSH>(SelectObject(dc, brush[0]));

    // Text colours of the window's context and of the frame.
    SetTextColor(dc, forecolor);
    SetBkColor(dc, backdrop);
    SetTextColor(frameDC->hDC, forecolor);
    SetBkColor(frameDC->hDC, backdrop);

    totalSteps = 0;
    ReleaseDC(hWnd, dc);

    // A system file named on the command line takes the cluster's place, whole or not at all.
    run.Files().OpenAtStart(cmdLine);
    run.SystemReplaced();
}
