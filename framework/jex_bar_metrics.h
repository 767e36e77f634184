// The tool-bar height and the text allowances the framework takes from the desktop's
// non-client metrics; windows and the headless renderer lay the drawing area out with them.
#pragma once

struct JexBarMetrics {
    int barHeight = 0; // px, tool-bar and status-bar height: the caption height
    int vInc = 0;      // px, vertical allowance: the status font's height
    int hInc = 0;      // px, horizontal allowance: 8/13 of vInc, plus one
};

// The metrics of the desktop now (SPI_GETNONCLIENTMETRICS).
JexBarMetrics DesktopBarMetrics();
