// The window's frame composition on a surface of its own.
#include "video/headless_frame.h"

#include <algorithm>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_description.h"
#include "core/system_state.h"
#include "framework/jex_bar_metrics.h"
#include "framework/jex_memdc.h"
#include "resources/resource_ids.h"
#include "video/frame_buffer.h"
#include "view/colours.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/pens.h"
#include "view/scene.h"
#include "view/scene_frame.h"
#include "view/status_line.h"

namespace {

constexpr int STATUS_TEXT_CHARS = 300; // as the window's text slot

} // namespace

HeadlessFrame::~HeadlessFrame() {
    frame.reset();
    back.reset();
    if (bitmap)
        DeleteObject(bitmap);
    if (background)
        DeleteObject(background);
    if (screen)
        ReleaseDC(nullptr, screen);
}

bool HeadlessFrame::Open(int width, int height, std::string& why) {
    frameWidth = width;
    frameHeight = height;
    const JexBarMetrics bars = DesktopBarMetrics();
    barHeight = bars.barHeight;
    // The window never lays its drawing area out smaller than this, and leaves its data panel
    // room for whole data lines.
    const unsigned dataRoom = [&bars] {
        const LabelMeasure measure;
        return measure.Dc() ? DataPanelRoom(measure.Dc(), static_cast<unsigned>(bars.hInc)) : 0u;
    }();
    layoutWidth = std::max(width, static_cast<int>(MinimumLayoutWidth(bars.hInc, dataRoom)));
    layoutHeight = std::max(height + barHeight,
                            static_cast<int>(MinimumLayoutHeight(bars.barHeight, bars.vInc)));
    statusTextX = layoutWidth / 6;
    LayoutStartup(static_cast<unsigned>(layoutWidth), static_cast<unsigned>(layoutHeight),
                  static_cast<unsigned>(bars.hInc), static_cast<unsigned>(bars.vInc),
                  static_cast<unsigned>(barHeight));
    LayoutForClient(static_cast<unsigned>(layoutWidth), static_cast<unsigned>(layoutHeight),
                    dataRoom);

    InstallMassPainters();
    SetRunTimeColours();
    // One set of pens and brushes serves the process (a window in it has made them already).
    if (!pen[0])
        CreatePensAndBrushes();
    screen = GetDC(nullptr);
    if (!screen) {
        why = "no surface to draw on";
        return false;
    }
    bitmap = CreateCompatibleBitmap(screen, layoutWidth, layoutHeight - barHeight);
    if (!bitmap) {
        why = "no memory for a frame of " + std::to_string(layoutWidth) + "x" +
              std::to_string(layoutHeight - barHeight) + " pixels";
        return false;
    }
    frame = std::make_unique<JexMemDC>(nullptr, screen);
    frame->SaveOrgBM(bitmap);
    SetTextColor(frame->hDC, forecolor);
    SetBkColor(frame->hDC, backdrop);
    back = std::make_unique<JexMemDC>(nullptr, screen);
    background = LoadBitmapA(GetModuleHandleA(nullptr), BACKGROUND_PICTURE);
    if (background)
        SelectObject(back->hDC, background);
    return true;
}

JexPoint HeadlessFrame::StartHint() const {
    return JexPoint(statusTextX - 100, layoutHeight - 5 * barHeight, 0);
}

JexPoint HeadlessFrame::BuildHint() const {
    return JexPoint(statusTextX, layoutHeight - 4 * barHeight, 0);
}

void HeadlessFrame::Compose(MassList& list, const RunSettings& run, const JexPoint& hint) {
    char status[STATUS_TEXT_CHARS];
    FormatStatusText(status, sizeof status, run.totalSteps, run.secondsPerUnit, StarCount);
    // The text lines stand where the window puts them for this layout; the run's own
    // positions (which a system file keeps) are put back after the frame.
    const JexPoint statusWas = msgDisplay ? msgDisplay->pos : JexPoint();
    const JexPoint hintWas = msgStatus ? msgStatus->pos : JexPoint();
    if (msgDisplay)
        msgDisplay->pos = JexPoint(5, 5, 0);
    if (msgStatus)
        msgStatus->pos = hint;
    const RECT client{0, 0, layoutWidth, layoutHeight};
    ComposeScene(*frame, back->hDC, list, client, barHeight, FrameTexts{status, KEY_HELP_TEXT},
                 nullptr);
    if (msgDisplay)
        msgDisplay->pos = statusWas;
    if (msgStatus)
        msgStatus->pos = hintWas;
}

bool HeadlessFrame::Read(FrameBuffer& into) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = frameWidth;
    info.bmiHeader.biHeight = -frameHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    into.width = frameWidth;
    into.height = frameHeight;
    into.pixels.resize(static_cast<size_t>(frameWidth) * frameHeight * 4);
    return GetDIBits(frame->hDC, bitmap, 0, static_cast<UINT>(frameHeight), into.pixels.data(),
                     &info, DIB_RGB_COLORS) == frameHeight;
}
