// The backdrop, the background picture, the two text lines and the scene of one frame.
#include "view/scene_frame.h"

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "framework/jex_memdc.h"
#include "view/colours.h"
#include "view/scene.h"

void ComposeScene(JexMemDC& frame, HDC background, MassList& list, const RECT& client,
                  int barHeight, const FrameTexts& texts, SceneLayers* layers) {
    HDC dc = frame.hDC;
    SetBkColor(dc, backdrop);
    ExtTextOutA(dc, 0, barHeight, ETO_OPAQUE, &client, "", 0, nullptr);
    // The text lines are null between a discarded list and the next build's new lines.
    if (msgDisplay)
        msgDisplay->SetText(texts.status, backdrop, forecolor);
    if (msgStatus)
        msgStatus->SetText(texts.hint, shade[PANEL_COLOUR], backdrop);
    if (background)
        BitBlt(dc, client.left, client.top + barHeight, client.right, client.bottom - barHeight,
               background, 0, 0, SRCCOPY);
    list.DrawAll(frame, layers);
}
