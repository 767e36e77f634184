// The bar height and allowances from the desktop's non-client metrics.
#include "framework/jex_bar_metrics.h"

#include "platform/api.h"

JexBarMetrics DesktopBarMetrics() {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(NONCLIENTMETRICS);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICS), &metrics, 0);
    JexBarMetrics m;
    m.barHeight = metrics.iCaptionHeight;
    m.vInc = -metrics.lfStatusFont.lfHeight;
    m.hInc = (m.vInc * 8) / 13 + 1;
    return m;
}
