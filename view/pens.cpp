// The pens and brushes of the 608 body colours, their creation with its checks, and their deletion.
#include "view/pens.h"

#include <cstdio>

HPEN pen[BODY_COLOURS] = {};
HBRUSH brush[BODY_COLOURS] = {};
LOGBRUSH kb[BODY_COLOURS] = {};

namespace {

void ReportFailure(const char* text) {
    MessageBoxA(nullptr, text, GDI_FAILURE_CAPTION, MB_OK);
}

// A missing pen or brush, then the brush read back as a solid LOGBRUSH.
void CheckPair(int i, const DrawingObjectMakers& makers) {
    char text[64];
    if (!pen[i] || !brush[i]) {
        std::snprintf(text, sizeof text, "pen or brush creation failed at index [%d]", i);
        ReportFailure(text);
    }
    const int got = makers.getObject(brush[i], static_cast<int>(sizeof(LOGBRUSH)), &kb[i]);
    if (got == static_cast<int>(sizeof(LOGBRUSH))) {
        if (kb[i].lbStyle != BS_SOLID) {
            std::snprintf(text, sizeof text, "not .lbStyle = BS_SOLID brush[%d]", i);
            ReportFailure(text);
        }
    } else {
        ReportFailure("GetObject failed");
    }
}

} // namespace

void CreatePensAndBrushes(const DrawingObjectMakers& makers) {
    pen[0] = makers.createPen(PS_SOLID, 0, shade[0]);
    kb[0] = LOGBRUSH{BS_SOLID, shade[0], 0};
    brush[0] = makers.createBrushIndirect(&kb[0]);
    for (int i = 1; i < BODY_COLOURS; ++i) {
        kb[i] = LOGBRUSH{BS_SOLID, shade[i], 0};
        pen[i] = makers.createPen(PS_SOLID, 0, shade[i]);
        brush[i] = makers.createSolidBrush(shade[i]);
        CheckPair(i, makers);
    }
}

void DeletePensAndBrushes() {
    for (int i = 0; i < BODY_COLOURS; ++i) {
        if (pen[i])
            DeleteObject(pen[i]);
        if (brush[i])
            DeleteObject(brush[i]);
        pen[i] = nullptr;
        brush[i] = nullptr;
    }
}
