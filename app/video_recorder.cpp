// The window's recordings: the chooser, the frames taken at the recording's rate, the
// indicator, the end.
#include "app/video_recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

#include "app/settings_file.h"
#include "core/mass.h"
#include "core/system_state.h"
#include "framework/jex_recent_folders.h"
#include "framework/jex_winobject.h"
#include "resources/resource_ids.h"
#include "video/recording.h"
#include "view/colours.h"
#include "view/scene.h"

extern SettingsFile*
    programSettings; // the program's settings (app/gravity_window.h); null in tests

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char FOLDER_KIND[] = "video"; // the chooser's folder kept by this name
constexpr const char CHOOSER_FILTER[] = "H.264 video (*.mp4)\0*.mp4\0VP9 video (*.webm)\0*.webm\0"
                                        "PNG frames, into a new folder\0*\0";
constexpr int LIVE_ENCODER_THREADS = 4; // beside the window's own thread and the passes'
constexpr COLORREF DOT_COLOUR = RGB(230, 30, 30);
constexpr int INDICATOR_GAP = 12; // px between the status line and the dot

// The recorder whose timer is set: the platform's timer procedure has nothing else to go by.
VideoRecorder* timed = nullptr;

void RecordTick(HWND, UINT, UINT_PTR, DWORD) {
    if (timed)
        timed->Tick(Clock::now());
}

// The last part of a path has a dot (".hidden" aside): it names an extension.
bool HasExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.rfind('.');
    return dot != std::string::npos && dot > 0;
}

} // namespace

VideoRecorder::VideoRecorder(RunHost& runHost, JexRecentFolders& recent)
    : host(runHost), folders(recent) {}

VideoRecorder::~VideoRecorder() {
    if (timed == this)
        timed = nullptr;
    if (!recording)
        return;
    std::string why;
    if (!recording->Finish(true, why))
        std::fprintf(stderr, "gravity: the recording into %s: %s\n", target.c_str(), why.c_str());
    recording.reset();
    if (reader)
        DeleteDC(reader);
    if (dotBrush)
        DeleteObject(dotBrush);
    if (dotPen)
        DeleteObject(dotPen);
}

int VideoRecorder::Width() const {
    return recording ? recording->Request().width : 0;
}

int VideoRecorder::Height() const {
    return recording ? recording->Request().height : 0;
}

void VideoRecorder::Toggle() {
    if (On()) {
        Stop();
        return;
    }
    char path[JEX_FILE_BYTES] = "recording.mp4";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = host.Window();
    ofn.hInstance = host.Instance();
    ofn.lpstrFilter = CHOOSER_FILTER;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrInitialDir = folders.Folder(FOLDER_KIND);
    ofn.lpstrTitle = "Record Video";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameA(&ofn)) {
        if (const DWORD code = CommDlgExtendedError()) {
            char text[80];
            std::snprintf(text, sizeof text, "The file chooser failed (error %u).",
                          static_cast<unsigned>(code));
            MessageBoxA(host.Window(), text, host.Caption(), MB_OK | MB_ICONWARNING);
        }
        return;
    }
    folders.Remember(FOLDER_KIND, path);
    Start(path);
}

bool VideoRecorder::Start(const std::string& path) {
    if (On())
        return false;
    RecordingRequest request;
    request.kind = VideoKindOfName(path);
    if (request.kind == RecordingKind::None && !HasExtension(path))
        request.kind = RecordingKind::PngFrames;
    request.target = path;
    request.fps = programSettings
                      ? programSettings->Int("recording", "fps", FEWEST_FPS, MOST_FPS, DEFAULT_FPS)
                      : DEFAULT_FPS;
    RECT client{};
    GetClientRect(host.Window(), &client);
    request.width = std::min<int>(client.right - client.left, MOST_FRAME_WIDTH);
    request.height =
        std::min<int>(client.bottom - client.top - host.ToolBarHeight(), MOST_FRAME_HEIGHT);
    if (request.kind == RecordingKind::H264) {
        request.width &= ~1; // 4:2:0 pictures: whole 2 x 2 blocks
        request.height &= ~1;
    }
    request.live = true;
    request.threads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, LIVE_ENCODER_THREADS);
    std::string why;
    if (request.kind == RecordingKind::None)
        why = path + ": a recording is an .mp4 file (H.264), a .webm file (VP9), or a name "
                     "without an extension for a new folder of PNG frames";
    else
        recording = Recording::Start(request, why);
    if (!recording) {
        MessageBoxA(host.Window(), ("Cannot record.\n" + why).c_str(), host.Caption(),
                    MB_OK | MB_ICONWARNING);
        return false;
    }
    target = path;
    fps = request.fps;
    reader = CreateCompatibleDC(nullptr);
    dotBrush = CreateSolidBrush(DOT_COLOUR);
    dotPen = CreatePen(PS_SOLID, 0, DOT_COLOUR);
    begun = Clock::now();
    framesTaken = 0;
    picturesTaken = 0;
    secondShown = -1;
    timed = this;
    // Twice a frame's time: an instant is never missed by more than half a frame.
    SetTimer(host.Window(), RECORD_TIMER_ID, static_cast<UINT>(std::max(1, 500 / fps)),
             &RecordTick);
    ShowItem(true);
    Tick(begun);
    return true;
}

void VideoRecorder::Stop() {
    End({});
}

void VideoRecorder::End(const std::string& failure) {
    if (!recording)
        return;
    KillTimer(host.Window(), RECORD_TIMER_ID);
    if (timed == this)
        timed = nullptr;
    std::unique_ptr<Recording> ended = std::move(recording);
    std::string why;
    const bool finished = ended->Finish(true, why);
    const int64_t written = ended->FramesWritten();
    ended.reset();
    DeleteDC(reader);
    DeleteObject(dotBrush);
    DeleteObject(dotPen);
    reader = nullptr;
    dotBrush = nullptr;
    dotPen = nullptr;
    ShowItem(false);
    host.StillRedraw(); // a paused view without the indicator
    if (finished && failure.empty())
        return;
    const std::string reason = failure.empty() ? why : failure;
    const std::string text = "The recording stopped: " + reason + "\n\nThe " +
                             std::to_string(written) + " frames written before are kept in " +
                             target + ".";
    // The box runs a loop of its own, in which the motion goes on.
    MessageBoxA(host.Window(), text.c_str(), host.Caption(), MB_OK | MB_ICONWARNING);
}

int VideoRecorder::ElapsedSeconds(Clock::time_point now) const {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now - begun).count());
}

void VideoRecorder::Tick(Clock::time_point now) {
    if (!recording)
        return;
    if (recording->Failed()) {
        End(recording->Failure());
        return;
    }
    // Instant i of the recording falls at begun + i / fps.
    const auto since = std::chrono::duration<double>(now - begun).count();
    const int64_t due = static_cast<int64_t>(since * fps) + 1;
    if (due > framesTaken)
        Take(due - framesTaken);
    const int seconds = ElapsedSeconds(now);
    if (seconds != secondShown) {
        secondShown = seconds;
        HDC dc = GetDC(host.Window());
        DrawIndicator(dc);
        ReleaseDC(host.Window(), dc);
    }
}

void VideoRecorder::Take(int64_t slots) {
    FrameBuffer* buffer = recording->Buffer(false);
    if (!buffer)
        return; // every buffer is being encoded: the next take covers these instants
    const int w = buffer->width;
    const int h = buffer->height;
    HBITMAP frame = host.FrameBitmap();
    BITMAP size{};
    const bool whole = frame && GetObjectA(frame, sizeof size, &size) == sizeof size &&
                       size.bmWidth >= w && size.bmHeight >= h;
    if (!whole) {
        // A window grown since the start, or a frame not made yet: the backdrop where the
        // frame has no pixels.
        const uint8_t pixel[4] = {GetBValue(backdrop), GetGValue(backdrop), GetRValue(backdrop),
                                  0xFF};
        for (size_t i = 0; i < buffer->pixels.size(); i += 4)
            std::copy(pixel, pixel + 4, buffer->pixels.begin() + static_cast<ptrdiff_t>(i));
    }
    if (frame) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        GetDIBits(reader, frame, 0, static_cast<UINT>(h), buffer->pixels.data(), &info,
                  DIB_RGB_COLORS);
    }
    const int64_t most = std::numeric_limits<int>::max();
    recording->Submit(buffer, static_cast<int>(std::min(slots, most)));
    framesTaken += slots;
    ++picturesTaken;
}

void VideoRecorder::DrawIndicator(HDC dc) const {
    if (!recording || !msgDisplay || !dc)
        return;
    const HFONT font = MakeLabelFont();
    const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SIZE status{};
    if (msgDisplay->text)
        GetTextExtentPoint32A(
            dc, msgDisplay->text,
            static_cast<int>(strnlen(msgDisplay->text, static_cast<size_t>(msgDisplay->textSize))),
            &status);
    const int seconds = std::max(0, ElapsedSeconds(Clock::now()));
    char text[32];
    std::snprintf(text, sizeof text, "REC %d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
    const int x = msgDisplay->pos.x + status.cx + INDICATOR_GAP;
    const int y = host.ToolBarHeight() + msgDisplay->pos.y;
    const int dot = std::max(6, static_cast<int>(extent.cy) - 4);
    const RECT area{x, y, x + dot + 4 + extent.cx, y + std::max<int>(extent.cy, dot)};
    const COLORREF oldBack = SetBkColor(dc, backdrop);
    const COLORREF oldText = SetTextColor(dc, forecolor);
    ExtTextOutA(dc, x, y, ETO_OPAQUE, &area, "", 0, nullptr);
    const HGDIOBJ oldPen = SelectObject(dc, dotPen);
    const HGDIOBJ oldBrush = SelectObject(dc, dotBrush);
    const int top = y + (area.bottom - area.top - dot) / 2;
    Ellipse(dc, x, top, x + dot, top + dot);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x + dot + 4, y, text, static_cast<int>(std::strlen(text)));
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (font) {
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
}

void VideoRecorder::ShowItem(bool on) {
    if (HMENU menu = GetMenu(host.Window()))
        ModifyMenuA(menu, CMD_RECORD_VIDEO, MF_BYCOMMAND | MF_STRING, CMD_RECORD_VIDEO,
                    on ? STOP_RECORDING_ITEM : RECORD_VIDEO_ITEM);
}
