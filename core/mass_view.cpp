// The installed drawing functions of the view seam.
#include "core/mass_view.h"

namespace {
MassView installed{};
} // namespace

void SetMassView(const MassView& v) {
    installed = v;
}
void ClearMassView() {
    installed = MassView{};
}
const MassView& CurrentMassView() {
    return installed;
}
