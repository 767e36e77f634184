// What writes a recording's frames: the video stream (an encoder and a muxer over one file)
// and the PNG frames (a folder of pictures), each opened on the recording's temporary name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "video/frame_buffer.h"

struct RecordingRequest;

class FrameWriter {
  public:
    virtual ~FrameWriter() = default;
    // Threads that may call Write at once, each with its own worker number.
    virtual int Workers() const = 0;
    // Writes `picture` as the frames first .. first + slots - 1. Frames reach a writer of one
    // worker in order. False, with `why`, when they cannot be written.
    virtual bool Write(int worker, const FrameBuffer& picture, int64_t first, int slots,
                       std::string& why) = 0;
    // After the last Write: ends the output (the encoder's last frames, the file's index) and
    // puts it on disk. False, with `why`, when it cannot.
    virtual bool End(std::string& why) = 0;
    // After a failure: makes what was written whole as far as it goes, to be kept.
    virtual void Salvage() = 0;
};

// The video of request.kind (H.264 in MP4, VP9 in WebM) into the new file `path`; null with
// `why` when its encoder is missing or cannot be opened.
std::unique_ptr<FrameWriter> OpenVideoStream(const RecordingRequest& request,
                                             const std::string& path, std::string& why);
// Numbered PNG pictures (frame-000000.png, ...) into the new folder `folder`.
std::unique_ptr<FrameWriter> OpenPngFrames(const RecordingRequest& request,
                                           const std::string& folder, std::string& why);
