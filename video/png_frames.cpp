// Numbered PNG pictures through FFmpeg's PNG encoder, one encoder a worker, each picture
// written whole into the recording's temporary folder. The same pixels give the same bytes.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "video/frame_writer.h"
#include "video/recording.h"

namespace {

// Workers when the request names no thread count: the machine's threads, at most this many,
// and no more than the pictures they convert fit into this many bytes.
constexpr int MOST_PNG_WORKERS = 16;
constexpr size_t WORKER_BYTES = size_t{512} << 20;

struct PngWorker {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
};

class PngFrames final : public FrameWriter {
  public:
    ~PngFrames() override;
    bool Open(const RecordingRequest& request, const std::string& folder, std::string& why);

    int Workers() const override { return static_cast<int>(workers.size()); }
    bool Write(int worker, const FrameBuffer& picture, int64_t first, int slots,
               std::string& why) override;
    bool End(std::string&) override { return true; }
    void Salvage() override {} // every picture in the folder is whole

  private:
    std::string folder; // the temporary folder
    std::string target; // the folder it becomes, for messages
    std::vector<PngWorker> workers;
};

PngFrames::~PngFrames() {
    for (PngWorker& w : workers) {
        avcodec_free_context(&w.codec);
        av_frame_free(&w.frame);
        av_packet_free(&w.packet);
    }
}

bool PngFrames::Open(const RecordingRequest& request, const std::string& into, std::string& why) {
    folder = into;
    target = request.target;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (!encoder) {
        why = "no PNG encoder in this FFmpeg";
        return false;
    }
    int count = request.threads > 0 ? request.threads
                                    : static_cast<int>(std::thread::hardware_concurrency());
    const size_t picture = static_cast<size_t>(request.width) * request.height * 3;
    const int fit = static_cast<int>(std::min<size_t>(MOST_PNG_WORKERS, WORKER_BYTES / picture));
    count = std::clamp(count, 1, std::max(1, fit));
    workers.resize(static_cast<size_t>(count));
    for (PngWorker& w : workers) {
        w.codec = avcodec_alloc_context3(encoder);
        w.frame = av_frame_alloc();
        w.packet = av_packet_alloc();
        if (!w.codec || !w.frame || !w.packet) {
            why = "cannot start the PNG encoder: out of memory";
            return false;
        }
        w.codec->width = request.width;
        w.codec->height = request.height;
        w.codec->pix_fmt = AV_PIX_FMT_RGB24;
        w.codec->time_base = AVRational{1, request.fps};
        w.codec->thread_count = 1;
        const int r = avcodec_open2(w.codec, encoder, nullptr);
        w.frame->format = AV_PIX_FMT_RGB24;
        w.frame->width = request.width;
        w.frame->height = request.height;
        if (r < 0 || av_frame_get_buffer(w.frame, 0) < 0) {
            why = "cannot start the PNG encoder";
            return false;
        }
    }
    return true;
}

// Writes bytes into the new file name; false with errno set.
bool WriteNewFile(const std::string& name, const uint8_t* bytes, size_t size) {
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            close(fd);
            unlink(name.c_str()); // never a picture cut short
            errno = error;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    if (close(fd) != 0) {
        const int error = errno;
        unlink(name.c_str());
        errno = error;
        return false;
    }
    return true;
}

bool PngFrames::Write(int worker, const FrameBuffer& picture, int64_t first, int slots,
                      std::string& why) {
    PngWorker& w = workers[static_cast<size_t>(worker)];
    if (av_frame_make_writable(w.frame) < 0) {
        why = "out of memory for a frame";
        return false;
    }
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* from = picture.Row(y);
        uint8_t* to = w.frame->data[0] + static_cast<ptrdiff_t>(y) * w.frame->linesize[0];
        for (int x = 0; x < picture.width; ++x, from += 4, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    int r = avcodec_send_frame(w.codec, w.frame);
    if (r >= 0)
        r = avcodec_receive_packet(w.codec, w.packet);
    if (r < 0) {
        why = "the PNG encoder failed";
        return false;
    }
    bool ok = true;
    for (int s = 0; s < slots && ok; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(first + s));
        if (!WriteNewFile(folder + "/" + name, w.packet->data,
                          static_cast<size_t>(w.packet->size))) {
            why = "cannot write " + target + "/" + name + ": " + std::strerror(errno);
            ok = false;
        }
    }
    av_packet_unref(w.packet);
    return ok;
}

} // namespace

std::unique_ptr<FrameWriter> OpenPngFrames(const RecordingRequest& request,
                                           const std::string& folder, std::string& why) {
    auto frames = std::make_unique<PngFrames>();
    if (!frames->Open(request, folder, why))
        return nullptr;
    return frames;
}
