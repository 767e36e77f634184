// The frames of a run of gravity-batch recorded: each drawn by the headless frame on the main
// thread while the recording encodes the ones before it on threads of its own.
#pragma once

#include <cstdio>
#include <memory>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "video/headless_frame.h"

class Recording;

class RecordedFrames final : public BatchFrames {
  public:
    RecordedFrames();
    ~RecordedFrames() override;
    // The surface laid out for o's size and the recording of o's video or frames started;
    // false, with the reason on `messages`, when either cannot be (nothing is left behind).
    bool Start(const BatchOptions& o, std::FILE* messages);

    bool Frame(MassList& list, const RunSettings& run) override;
    bool Finish(bool completed) override;
    int64_t FramesMade() const override { return made; }

  private:
    bool Report(const std::string& why); // the reason on the messages; false

    std::FILE* messages = nullptr;
    HeadlessFrame surface;
    std::unique_ptr<Recording> recording;
    bool buildHint = false; // a preset built as the File menu builds it
    int64_t made = 0;
};
