// The status line's text and the method names it shows.
#include "view/status_line.h"

#include <cstdio>

#include "core/mass_list.h"
#include "core/method_table.h"
#include "core/system_state.h"
#include "core/units.h"

// The status text prints the step count with "%ld", so long must hold all of it.
static_assert(sizeof(long) >= sizeof(int64_t), "long cannot hold the step count");

namespace {

constexpr int BODIES_A_PAGE = 48; // data lines on one page

} // namespace

const char* MethodShownName(int m) {
    return MethodOf(m).statusName; // any other value integrates as Euler, and says so
}

void FormatStatusText(char* text, size_t size, int64_t totalSteps, double secondsPerUnit,
                      int massCount) {
    if (!text || size == 0)
        return;
    std::snprintf(text, size, "T >> %ld, T=%-gs, %-7.3ekm/su, <Masses> %d, <page> %d, dvOpt - %s",
                  static_cast<long>(totalSteps), secondsPerUnit, cnv, massCount,
                  pageBase / BODIES_A_PAGE + 1, MethodShownName(method));
}
