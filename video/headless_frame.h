// The frame the main window would draw of a system, composed without a display: the same
// composition (view/scene_frame.h) on a frame bitmap of its own, laid out as the window lays
// out a client area of width x (height + tool bar) pixels, and read back as pixels.
#pragma once

#include <memory>
#include <string>

#include "core/vectors.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"

class MassList;
struct FrameBuffer;
struct RunSettings;

class HeadlessFrame {
  public:
    HeadlessFrame() = default;
    ~HeadlessFrame();
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;

    // After PlatformInit and RegisterGravityResources: the glyph painters, the run-time
    // colours, the pens and brushes, the layout, the frame bitmap and the background picture.
    // A size below the smallest the window is laid out for takes that layout, of which the
    // frame shows the top left, as a window on a smaller screen does. False with `why`.
    bool Open(int width, int height, std::string& why);

    int Width() const { return frameWidth; }
    int Height() const { return frameHeight; }
    // Where the window puts the hint line of a system opened or started with this layout,
    // and of a system built (a preset of the File menu).
    JexPoint StartHint() const;
    JexPoint BuildHint() const;

    // The frame of `list` with the status line of `run` (its steps and seconds per unit, the
    // bodies of the system, the page, the method) and the key help on the hint line, which
    // is put at `hint` for the frame and back where it was after it.
    void Compose(MassList& list, const RunSettings& run, const JexPoint& hint);
    // The frame's pixels into `into` (Width() x Height()).
    bool Read(FrameBuffer& into) const;

  private:
    int frameWidth = 0, frameHeight = 0;   // px, of the pictures
    int layoutWidth = 0, layoutHeight = 0; // px, of the client area laid out
    int barHeight = 0;                     // px, the tool bar's height
    int statusTextX = 0;                   // px, where the status texts start
    HDC screen = nullptr;
    HBITMAP bitmap = nullptr;
    HBITMAP background = nullptr;
    std::unique_ptr<JexMemDC> frame;
    std::unique_ptr<JexMemDC> back;
};
