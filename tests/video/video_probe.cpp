// Reading recordings back: the demuxer and the decoder over the whole file.
#include "tests/video/video_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace {

// Receives every frame the decoder has ready; false on an error.
bool Drain(AVCodecContext* decoder, AVFrame* frame, int64_t& decoded) {
    for (;;) {
        const int r = avcodec_receive_frame(decoder, frame);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        ++decoded;
        av_frame_unref(frame);
    }
}

} // namespace

VideoFacts ProbeVideo(const std::string& path) {
    VideoFacts facts;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return facts;
    }
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return facts;
    }
    AVStream* stream = format->streams[index];
    facts.codec = avcodec_get_name(stream->codecpar->codec_id);
    facts.width = stream->codecpar->width;
    facts.height = stream->codecpar->height;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = decoder && avcodec_parameters_to_context(decoder, stream->codecpar) >= 0 &&
              avcodec_open2(decoder, codec, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t first = INT64_MAX, end = INT64_MIN;
    int r = 0;
    while (ok && (r = av_read_frame(format, packet)) >= 0) {
        if (packet->stream_index == index) {
            ++facts.packets;
            if (packet->pts != AV_NOPTS_VALUE) {
                first = std::min(first, packet->pts);
                end = std::max(end, packet->pts + packet->duration);
            }
            ok = avcodec_send_packet(decoder, packet) >= 0 && Drain(decoder, frame, facts.decoded);
        }
        av_packet_unref(packet);
    }
    const bool readToEnd = r == AVERROR_EOF;
    if (ok) {
        avcodec_send_packet(decoder, nullptr);
        ok = Drain(decoder, frame, facts.decoded);
    }
    if (first != INT64_MAX)
        facts.seconds = static_cast<double>(end - first) * av_q2d(stream->time_base);
    facts.clean = ok && readToEnd;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return facts;
}

Picture DecodePng(const std::string& path) {
    Picture picture;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return picture;
    avformat_find_stream_info(format, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (format->nb_streams == 1 &&
        avcodec_parameters_to_context(decoder, format->streams[0]->codecpar) >= 0 &&
        avcodec_open2(decoder, codec, nullptr) >= 0 && av_read_frame(format, packet) >= 0 &&
        avcodec_send_packet(decoder, packet) >= 0 && avcodec_receive_frame(decoder, frame) >= 0 &&
        frame->format == AV_PIX_FMT_RGB24) {
        picture.width = frame->width;
        picture.height = frame->height;
        for (int y = 0; y < frame->height; ++y) {
            const uint8_t* row = frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0];
            for (int x = 0; x < frame->width; ++x)
                picture.pixels.push_back((uint32_t(row[3 * x]) << 16) |
                                         (uint32_t(row[3 * x + 1]) << 8) | row[3 * x + 2]);
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return picture;
}
