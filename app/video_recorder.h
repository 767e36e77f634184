// Recording what the window shows: File > Record Video... asks for a file through the save
// chooser (.mp4: H.264, .webm: VP9, a name without an extension: a new folder of numbered PNG
// frames) and records the scene and its overlays below the tool bar, at the window's size,
// until the item, which then reads "Stop Recording", is chosen again or the program ends.
// Frames are taken at a steady rate (the frames a second of the settings, 30 by default)
// whatever the tick speed: at each instant of that rate the frame composed last is taken, so
// frames composed between two instants are dropped and a frame stays for as many instants as
// pass before the next (repeated, which a paused view is). A red dot and the elapsed time show
// right of the status line while it records, on the window only. The encoding runs on threads
// of the recording; a full disk or a failing encoder stops it with a message, keeps what was
// written playable and never stops the simulation.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/run_host.h"
#include "platform/api.h"

class JexRecentFolders;
class Recording;

constexpr UINT_PTR RECORD_TIMER_ID = 113; // takes the frames due while a recording is on

class VideoRecorder {
  public:
    VideoRecorder(RunHost& host, JexRecentFolders& folders);
    // A recording still on is finished (its file named); a failure is told on stderr.
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // CMD_RECORD_VIDEO: the chooser and a new recording, or the recording on finished.
    void Toggle();
    bool On() const { return recording != nullptr; }

    // A recording into `path`, the kind by its name: false, with the reason in a box, when it
    // cannot start (nothing is then left behind).
    bool Start(const std::string& path);
    // Finishes the recording: the file gets its name; a failure is told in a box.
    void Stop();

    // The recording timer's work at `now`: the frames due, a failure noticed (the recording
    // stops with its message), the indicator's time when its second changed.
    void Tick(std::chrono::steady_clock::time_point now);
    // The red dot and the elapsed time on `dc`, a context of the window whose frame has just
    // been drawn; nothing while no recording is on.
    void DrawIndicator(HDC dc) const;

    int FramesPerSecond() const { return fps; }
    std::chrono::steady_clock::time_point Begun() const { return begun; } // instant 0
    // Frames of the recording on so far, each instant of its rate counted once, and the
    // pictures taken for them (one for each run of instants that saw a new take).
    int64_t FramesTaken() const { return framesTaken; }
    int64_t PicturesTaken() const { return picturesTaken; }
    // The size of its frames: the window's frame below the tool bar when it started, made even
    // for H.264.
    int Width() const;
    int Height() const;

  private:
    // The frame the window shows now, as the next `slots` frames; when every buffer is still
    // being encoded none is taken, and the next take covers those instants too.
    void Take(int64_t slots);
    // Stops the recording; with `why` (a failure) a box says it and where the frames are.
    void End(const std::string& why);
    void ShowItem(bool on); // the menu item's text
    int ElapsedSeconds(std::chrono::steady_clock::time_point now) const;

    RunHost& host;
    JexRecentFolders& folders;
    std::unique_ptr<Recording> recording;
    std::string target;                          // the file or folder recorded into
    int fps = 30;                                // frames a second of the recording
    std::chrono::steady_clock::time_point begun; // when it started
    int64_t framesTaken = 0;                     // instants covered so far
    int64_t picturesTaken = 0;                   // pictures handed to the recording
    int secondShown = -1;                        // the indicator's elapsed seconds
    HDC reader = nullptr;                        // a memory context for reading the frame
    HBRUSH dotBrush = nullptr;                   // the red dot
    HPEN dotPen = nullptr;
};
