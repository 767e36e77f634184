// The texts of a frame's two text lines as the window shows them: the status line built for
// each frame and the key help of the hint line. The window and the headless renderer both
// compose their frames with them.
#pragma once

#include <cstddef>
#include <cstdint>

// The hint line's text while the pointer is over neither tool-bar button.
inline constexpr const char KEY_HELP_TEXT[] =
    "pg-data ; [^][shift]<-> ; F5,F6 +- ; F7/F8 z ; Home ; <SP> Pause/Step ; <CR> resume ; "
    "<ctrl>'q' quit";

// The name of an integrator as the status line shows it ("Euler", "Heun", ...); any value
// that names no method integrates as Euler and is shown so.
const char* MethodShownName(int method);

// "T >> %ld, T=%-gs, %-7.3ekm/su, <Masses> %d, <page> %d, dvOpt - %s" into `text` (cut short
// rather than overrun): the step count, the seconds per time unit, the km per distance unit
// (cnv), the bodies of the system, the data page of pageBase and the method's name.
void FormatStatusText(char* text, size_t size, int64_t totalSteps, double secondsPerUnit,
                      int massCount);
