// A run's frames drawn and handed to the recording.
#include "video/batch_frames.h"

#include "video/recording.h"

RecordedFrames::RecordedFrames() = default;
RecordedFrames::~RecordedFrames() = default;

bool RecordedFrames::Report(const std::string& why) {
    std::fprintf(messages, "gravity-batch: %s\n", why.c_str());
    return false;
}

bool RecordedFrames::Start(const BatchOptions& o, std::FILE* to) {
    messages = to;
    buildHint = o.file.empty() && (o.preset == PRESET_SOLAR || o.preset == PRESET_J2000);
    RecordingRequest request;
    request.kind = o.video.empty() ? RecordingKind::PngFrames : VideoKindOfName(o.video);
    request.target = o.video.empty() ? o.frames : o.video;
    request.width = o.width;
    request.height = o.height;
    request.fps = o.fps;
    std::string why;
    // The target is checked before the surface is made, so a bad one is told at once.
    if (std::string problem = TargetProblem(request.kind, request.target); !problem.empty())
        return Report(problem);
    if (!surface.Open(o.width, o.height, why))
        return Report("cannot draw the frames: " + why);
    recording = Recording::Start(request, why);
    if (!recording)
        return Report(why);
    return true;
}

bool RecordedFrames::Frame(MassList& list, const RunSettings& run) {
    FrameBuffer* buffer = recording ? recording->Buffer(true) : nullptr;
    if (!buffer)
        return Report(recording ? recording->Failure() : "the recording is not started");
    surface.Compose(list, run, buildHint ? surface.BuildHint() : surface.StartHint());
    if (!surface.Read(*buffer)) {
        recording->Return(buffer);
        return Report("cannot read the frame back");
    }
    recording->Submit(buffer);
    ++made;
    return true;
}

bool RecordedFrames::Finish(bool completed) {
    if (!recording)
        return completed;
    std::string why;
    const bool ok = recording->Finish(false, why);
    recording.reset();
    if (completed && !ok)
        return Report(why);
    return ok && completed;
}
