// The convergence check's panel.
#include "view/convergence_panel.h"

#include "core/convergence_check.h"
#include "core/mass_list.h"
#include "framework/jex_memdc.h"
#include "view/text_panel.h"

void ConvergencePanel::OverDataLines(MassList& list, JexMemDC& frame) {
    DrawTextPanel(frame.hDC, ConvergenceLines(check, list.passes), SceneCorner::TOP_LEFT);
}
