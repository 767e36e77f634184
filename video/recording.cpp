// The recording's queue of pictures, its encoding threads, and its temporary name.
#include "video/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "video/frame_writer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Buffers besides one for each worker: pictures waiting while the workers encode.
constexpr int SPARE_BUFFERS = 3;
// Bytes all the buffers of a recording may take: large frames get fewer (at least two).
constexpr size_t BUFFER_BYTES = size_t{512} << 20;

// Makes the temporary file or folder beside the target; "" on success, else why not.
std::string MakeTemporary(RecordingKind kind, const std::string& target, std::string& name) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryNameFor(target, serial++);
        int made = -1;
        if (kind == RecordingKind::PngFrames) {
            made = mkdir(name.c_str(), 0777);
        } else {
            made = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (made >= 0)
                close(made);
        }
        if (made >= 0)
            return {};
        if (errno != EEXIST)
            break;
    }
    return target + ": cannot write in its folder: " + std::strerror(errno);
}

void RemoveTemporary(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove_all(name, ignored);
}

// The name reaches the disk with its folder.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

std::unique_ptr<Recording> Recording::Start(const RecordingRequest& request, std::string& why) {
    // The libraries' own notes would repeat, in their words, what the messages here say.
    av_log_set_level(AV_LOG_FATAL);
    if (request.kind == RecordingKind::None) {
        why = request.target + ": a video is an .mp4 (H.264) or a .webm (VP9) file";
        return nullptr;
    }
    why = FrameSizeProblem(request.kind, request.width, request.height);
    if (why.empty())
        why = FpsProblem(request.fps);
    if (why.empty())
        why = TargetProblem(request.kind, request.target);
    if (!why.empty())
        return nullptr;

    std::unique_ptr<Recording> r(new Recording());
    r->request = request;
    why = MakeTemporary(request.kind, request.target, r->temporary);
    if (!why.empty()) {
        r->finished = true; // the names tried are not ours to remove
        return nullptr;
    }
    r->writer = request.kind == RecordingKind::PngFrames
                    ? OpenPngFrames(request, r->temporary, why)
                    : OpenVideoStream(request, r->temporary, why);
    if (!r->writer) {
        RemoveTemporary(r->temporary);
        r->finished = true;
        return nullptr;
    }
    const int workers = r->writer->Workers();
    const size_t bytes = static_cast<size_t>(request.width) * request.height * 4;
    const size_t fit = std::max<size_t>(2, BUFFER_BYTES / bytes);
    const int count = static_cast<int>(std::min<size_t>(workers + SPARE_BUFFERS, fit));
    for (int i = 0; i < count; ++i) {
        auto buffer = std::make_unique<FrameBuffer>();
        buffer->width = request.width;
        buffer->height = request.height;
        buffer->pixels.assign(bytes, 0);
        r->free.push_back(buffer.get());
        r->buffers.push_back(std::move(buffer));
    }
    for (int i = 0; i < workers; ++i)
        r->workers.emplace_back(&Recording::Work, r.get(), i);
    return r;
}

Recording::~Recording() {
    if (!finished) {
        {
            std::lock_guard<std::mutex> hold(lock);
            ending = true;
            failed = true; // nothing more is written
        }
        work.notify_all();
        for (std::thread& t : workers)
            t.join();
        writer.reset();
        RemoveTemporary(temporary);
    }
}

FrameBuffer* Recording::Buffer(bool wait) {
    std::unique_lock<std::mutex> hold(lock);
    if (wait)
        freed.wait(hold, [this] { return !free.empty() || failed.load() || ending; });
    if (free.empty() || failed.load() || ending)
        return nullptr;
    FrameBuffer* b = free.back();
    free.pop_back();
    return b;
}

void Recording::Submit(FrameBuffer* buffer, int slots) {
    if (!buffer)
        return;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (failed.load() || ending || slots < 1) {
            free.push_back(buffer);
            freed.notify_all();
            return;
        }
        queue.push_back(Job{buffer, nextFrame, slots});
        nextFrame += slots;
    }
    framesHandedIn += slots;
    work.notify_one();
}

void Recording::Return(FrameBuffer* buffer) {
    if (!buffer)
        return;
    std::lock_guard<std::mutex> hold(lock);
    free.push_back(buffer);
    freed.notify_all();
}

std::string Recording::Failure() const {
    std::lock_guard<std::mutex> hold(lock);
    return failure;
}

void Recording::Fail(const std::string& why) {
    std::lock_guard<std::mutex> hold(lock);
    if (!failed.load())
        failure = why;
    failed = true;
    freed.notify_all();
}

void Recording::Work(int worker) {
    for (;;) {
        Job job{};
        {
            std::unique_lock<std::mutex> hold(lock);
            work.wait(hold, [this] { return !queue.empty() || ending; });
            if (queue.empty())
                return;
            job = queue.front();
            queue.pop_front();
        }
        if (!failed.load()) {
            std::string why;
            if (writer->Write(worker, *job.buffer, job.first, job.slots, why))
                framesWritten += job.slots;
            else
                Fail(why);
        }
        Return(job.buffer);
    }
}

bool Recording::Finish(bool keepOnFailure, std::string& why) {
    if (finished) {
        why = finishWhy;
        return finishAnswer;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        ending = true;
    }
    work.notify_all();
    freed.notify_all();
    for (std::thread& t : workers)
        t.join();
    workers.clear();
    std::string endWhy;
    if (!failed.load() && !writer->End(endWhy))
        Fail(endWhy);
    const bool ok = !failed.load();
    if (!ok)
        writer->Salvage();
    writer.reset(); // closes the file
    finished = true;
    finishWhy = Failure();
    if (ok || keepOnFailure) {
        if (rename(temporary.c_str(), request.target.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            RemoveTemporary(temporary);
            finishWhy = (ok ? "" : finishWhy + "; ") + request.target +
                        ": cannot give the recording its name: " + reason;
            finishAnswer = false;
            why = finishWhy;
            return false;
        }
        SyncFolderOf(request.target);
    } else {
        RemoveTemporary(temporary);
    }
    finishAnswer = ok;
    why = finishWhy;
    return ok;
}
