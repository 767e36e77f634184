// H.264 in MP4 and VP9 in WebM through FFmpeg's libraries: the pictures converted to 4:2:0
// BT.709, encoded, and muxed through an I/O context of our own onto the temporary file, so
// that every failed write is seen with its reason. The MP4 is fragmented, a fragment a second,
// so that a file cut short by a full disk still plays up to its last whole fragment.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "video/frame_writer.h"
#include "video/recording.h"

namespace {

constexpr int IO_BUFFER_BYTES = 1 << 16;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The library's version, for messages about what it lacks.
std::string CodecLibraryVersion() {
    const unsigned v = avcodec_version();
    return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." +
           std::to_string(v & 0xFF);
}

class VideoStream final : public FrameWriter {
  public:
    ~VideoStream() override;
    bool Open(const RecordingRequest& request, const std::string& path, std::string& why);

    int Workers() const override { return 1; }
    bool Write(int worker, const FrameBuffer& picture, int64_t first, int slots,
               std::string& why) override;
    bool End(std::string& why) override;
    void Salvage() override;

  private:
    // Sends a frame (null: the end) and writes every packet the encoder has ready.
    bool Send(const AVFrame* frame, std::string& why);
    // "cannot write FILE: reason": the system's reason when a write failed, else FFmpeg's.
    std::string WriteFailure(int code) const;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int WritePacket(void* opaque, const uint8_t* bytes, int size);
#else
    static int WritePacket(void* opaque, uint8_t* bytes, int size);
#endif
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    RecordingKind kind = RecordingKind::None;
    std::string path;
    int fd = -1;
    int ioErrno = 0; // errno of the first write that failed
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVIOContext* io = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
};

VideoStream::~VideoStream() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format)
        avformat_free_context(format);
    if (io) {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
    if (fd >= 0)
        close(fd);
}

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int VideoStream::WritePacket(void* opaque, const uint8_t* bytes, int size) {
#else
int VideoStream::WritePacket(void* opaque, uint8_t* bytes, int size) {
#endif
    auto* self = static_cast<VideoStream*>(opaque);
    if (self->ioErrno)
        return AVERROR(self->ioErrno);
    int done = 0;
    while (done < size) {
        const ssize_t n = write(self->fd, bytes + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            self->ioErrno = n < 0 ? errno : ENOSPC;
            return AVERROR(self->ioErrno);
        }
        done += static_cast<int>(n);
    }
    return size;
}

int64_t VideoStream::Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<VideoStream*>(opaque);
    if (whence & AVSEEK_SIZE) {
        const off_t end = lseek(self->fd, 0, SEEK_END);
        return end < 0 ? AVERROR(errno) : static_cast<int64_t>(end);
    }
    const off_t at = lseek(self->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

std::string VideoStream::WriteFailure(int code) const {
    return "cannot write " + path + ": " + (ioErrno ? std::strerror(ioErrno) : AvError(code));
}

bool VideoStream::Open(const RecordingRequest& request, const std::string& file, std::string& why) {
    kind = request.kind;
    path = request.target;
    const bool h264 = kind == RecordingKind::H264;
    const std::string encoderName =
        !request.encoder.empty() ? request.encoder : (h264 ? "libx264" : "libvpx-vp9");
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName.c_str());
    if (!encoder) {
        why = std::string("no ") + RecordingKindName(kind) + " encoder: this FFmpeg (libavcodec " +
              CodecLibraryVersion() + ") has no " + encoderName +
              "; install Debian's libavcodec, which has it";
        return false;
    }
    fd = open(file.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    int r = avformat_alloc_output_context2(&format, nullptr, h264 ? "mp4" : "webm", nullptr);
    codec = avcodec_alloc_context3(encoder);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (r < 0 || !format || !codec || !frame || !packet) {
        why =
            "cannot start the " + std::string(RecordingKindName(kind)) + " encoder: out of memory";
        return false;
    }
    codec->width = request.width;
    codec->height = request.height;
    codec->time_base = AVRational{1, request.fps};
    codec->framerate = AVRational{request.fps, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = request.fps; // a key frame, and so a fragment of the MP4, every second
    codec->thread_count = request.threads;
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (h264) {
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "crf", "20", 0);
        if (request.live)
            av_dict_set(&options, "tune", "zerolatency", 0); // no frames held back
    } else {
        av_dict_set(&options, "deadline", request.live ? "realtime" : "good", 0);
        av_dict_set(&options, "cpu-used", request.live ? "8" : "5", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "crf", "32", 0);
        av_dict_set(&options, "b", "0", 0);
        if (request.live)
            av_dict_set(&options, "lag-in-frames", "0", 0);
    }
    r = avcodec_open2(codec, encoder, &options);
    av_dict_free(&options);
    if (r < 0) {
        why = "cannot start the " + encoderName + " encoder: " + AvError(r);
        return false;
    }
    stream = avformat_new_stream(format, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
        why = "cannot start the " + std::string(RecordingKindName(kind)) + " stream";
        return false;
    }
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;

    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_BYTES));
    io = ioBuffer
             ? avio_alloc_context(ioBuffer, IO_BUFFER_BYTES, 1, this, nullptr, &WritePacket, &Seek)
             : nullptr;
    if (!io) {
        av_free(ioBuffer);
        why = "cannot start the " + std::string(RecordingKindName(kind)) + " file: out of memory";
        return false;
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* muxing = nullptr;
    if (h264)
        av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    r = avformat_write_header(format, &muxing);
    av_dict_free(&muxing);
    if (r < 0) {
        why = WriteFailure(r);
        return false;
    }

    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = request.width;
    frame->height = request.height;
    frame->colorspace = AVCOL_SPC_BT709;
    frame->color_range = AVCOL_RANGE_MPEG;
    scaler =
        sws_getContext(request.width, request.height, AV_PIX_FMT_BGR0, request.width,
                       request.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (av_frame_get_buffer(frame, 0) < 0 || !scaler) {
        why =
            "cannot start the " + std::string(RecordingKindName(kind)) + " encoder: out of memory";
        return false;
    }
    // Full-range RGB in, limited-range BT.709 out, as the stream says.
    sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    return true;
}

bool VideoStream::Send(const AVFrame* f, std::string& why) {
    int r = avcodec_send_frame(codec, f);
    if (r < 0) {
        why = std::string("the ") + RecordingKindName(kind) + " encoder failed: " + AvError(r);
        return false;
    }
    for (;;) {
        r = avcodec_receive_packet(codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0) {
            why = std::string("the ") + RecordingKindName(kind) + " encoder failed: " + AvError(r);
            return false;
        }
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        r = av_interleaved_write_frame(format, packet);
        av_packet_unref(packet);
        if (r < 0 || ioErrno) {
            why = WriteFailure(r);
            return false;
        }
    }
}

bool VideoStream::Write(int, const FrameBuffer& picture, int64_t first, int slots,
                        std::string& why) {
    // The encoder may still hold the last picture: a frame of its own to convert into.
    if (av_frame_make_writable(frame) < 0) {
        why = "out of memory for a frame";
        return false;
    }
    const uint8_t* source[1] = {picture.pixels.data()};
    const int stride[1] = {picture.width * 4};
    sws_scale(scaler, source, stride, 0, picture.height, frame->data, frame->linesize);
    for (int s = 0; s < slots; ++s) {
        frame->pts = first + s;
        if (!Send(frame, why))
            return false;
    }
    return true;
}

bool VideoStream::End(std::string& why) {
    if (!Send(nullptr, why))
        return false;
    const int r = av_write_trailer(format);
    avio_flush(io);
    if (r < 0 || ioErrno) {
        why = WriteFailure(r);
        return false;
    }
    if (fsync(fd) != 0) {
        why = "cannot flush " + path + " to disk: " + std::strerror(errno);
        return false;
    }
    return true;
}

void VideoStream::Salvage() {
    if (kind != RecordingKind::H264 || fd < 0)
        return;
    // The file's top-level boxes: ftyp, moov, then a moof and an mdat a fragment. It is cut
    // after the last whole mdat, so that a fragment half written is not left to confuse a
    // player. (A WebM cut anywhere plays up to its last whole block as it is.)
    const off_t end = lseek(fd, 0, SEEK_END);
    off_t at = 0;
    off_t keep = 0;
    while (at + 8 <= end) {
        unsigned char head[16];
        if (pread(fd, head, 16, at) < 8)
            break;
        uint64_t size = (uint64_t(head[0]) << 24) | (uint64_t(head[1]) << 16) |
                        (uint64_t(head[2]) << 8) | uint64_t(head[3]);
        if (size == 1 && at + 16 <= end) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | head[i];
        }
        if (size < 8 || static_cast<uint64_t>(end - at) < size)
            break; // cut short here
        at += static_cast<off_t>(size);
        if (std::memcmp(head + 4, "mdat", 4) == 0 || std::memcmp(head + 4, "moov", 4) == 0)
            keep = at;
    }
    if (keep < end && ftruncate(fd, keep) != 0)
        return;
}

} // namespace

std::unique_ptr<FrameWriter> OpenVideoStream(const RecordingRequest& request,
                                             const std::string& path, std::string& why) {
    auto stream = std::make_unique<VideoStream>();
    if (!stream->Open(request, path, why))
        return nullptr;
    return stream;
}
