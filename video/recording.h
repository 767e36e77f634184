// A recording in progress: pictures handed in by the thread that draws them, encoded and
// written on threads of its own into a temporary file (a video) or folder (PNG frames), which
// gets its name when the recording is finished. The encoders are FFmpeg's: libx264 for H.264
// in MP4, libvpx for VP9 in WebM, FFmpeg's PNG encoder for the frames.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "video/frame_buffer.h"
#include "video/recording_target.h"

class FrameWriter;

struct RecordingRequest {
    RecordingKind kind = RecordingKind::None;
    std::string target; // the video file, or the folder of the PNG frames
    int width = 0;      // px, of every frame
    int height = 0;     // px
    int fps = DEFAULT_FPS;
    // For a window recording as it is shown: encoder settings that keep up in real time and
    // hold few frames back, so that stopping is quick.
    bool live = false;
    int threads = 0;     // encoder threads; 0: as many as the machine has
    std::string encoder; // FFmpeg's name of the video encoder; empty: libx264 or libvpx-vp9
};

class Recording {
  public:
    // Checks the request and its target, makes the temporary file or folder and opens the
    // encoder. Null, with `why` saying what is wrong, when any of that fails; nothing is then
    // left behind.
    static std::unique_ptr<Recording> Start(const RecordingRequest& request, std::string& why);
    // An unfinished recording is abandoned: its threads stop and its temporary is removed.
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    const RecordingRequest& Request() const { return request; }
    // A buffer of the recording's size to fill with the next picture. Null when the recording
    // has failed, or, unless `wait`, when every buffer is still being encoded.
    FrameBuffer* Buffer(bool wait);
    // Hands a buffer from Buffer in: its picture becomes the next `slots` frames (a picture
    // held while the clock went on). After a failure it is only taken back.
    void Submit(FrameBuffer* buffer, int slots = 1);
    // Gives a buffer back unused.
    void Return(FrameBuffer* buffer);

    bool Failed() const { return failed.load(); }
    std::string Failure() const; // why it failed, "" while it has not
    int64_t FramesHandedIn() const { return framesHandedIn.load(); }
    int64_t FramesWritten() const { return framesWritten.load(); }

    // Waits for every frame handed in, ends the file and gives it its name. False, with `why`,
    // when that or an earlier write failed: what was written is then kept under the name
    // (made whole as far as it goes: a video plays up to its last whole second) when
    // `keepOnFailure`, else removed. Called once; later calls return the first answer.
    bool Finish(bool keepOnFailure, std::string& why);

  private:
    struct Job {
        FrameBuffer* buffer;
        int64_t first; // index of its first frame
        int slots;
    };

    Recording() = default;
    void Work(int worker);
    void Fail(const std::string& why);

    RecordingRequest request;
    std::string temporary; // where it is written until it is finished
    std::unique_ptr<FrameWriter> writer;
    std::vector<std::unique_ptr<FrameBuffer>> buffers;

    mutable std::mutex lock;
    std::condition_variable work;  // a job is queued, or the recording ends
    std::condition_variable freed; // a buffer came back
    std::vector<FrameBuffer*> free;
    std::deque<Job> queue;
    bool ending = false;
    int64_t nextFrame = 0;
    std::string failure;
    std::atomic<bool> failed{false};
    std::atomic<int64_t> framesHandedIn{0};
    std::atomic<int64_t> framesWritten{0};
    std::vector<std::thread> workers;

    bool finished = false;
    bool finishAnswer = false;
    std::string finishWhy;
};
