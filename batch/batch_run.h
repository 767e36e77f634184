// One run of gravity-batch: build or open the system, run its passes with the progress
// bar and the snapshots, write the final system, print the summary line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_options.h"

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_RUN_FAILED = 1; // an output file could not be written, or no memory
inline constexpr int EXIT_BAD_ARGUMENTS = 2;
inline constexpr int EXIT_BAD_INPUT = 3; // the input file was refused
// A pass would have left a value infinite or not a number, or beyond what a system file
// holds: the run stops before it, and --out gets the last state.
inline constexpr int EXIT_NOT_FINITE = 4;

// The summary line's pairs, in order; printed as "key=value key=value ...".
using Summary = std::vector<std::pair<std::string, std::string>>;
std::string SummaryLine(const Summary& s);

class MassList;
struct RunSettings;

// Where a recorded run hands its frames (gravity-render: the frame drawn and encoded): the
// system as it starts, then after every o.every passes (every pass when 0). Each call says
// whether the recording goes on; when one says no it has put its reason on the messages, and
// the run stops with EXIT_RUN_FAILED.
class BatchFrames {
  public:
    virtual ~BatchFrames() = default;
    virtual bool Frame(MassList& list, const RunSettings& run) = 0;
    // After the last frame: `completed` when every pass ran (or a pass was refused and the
    // frames up to it are kept); false when the run stopped on a failure, and what was written
    // is removed.
    virtual bool Finish(bool completed) = 0;
    virtual int64_t FramesMade() const = 0;
};

// The processes of a run split over several (gravity-batch-mpi, batch/mpi/): every one builds
// the same system and runs the same passes; one of them writes the files.
class BatchPeers {
  public:
    virtual ~BatchPeers() = default;
    // After the system is built, with this process's EXIT_* code: the run's, EXIT_DONE only
    // when every process built it, so that all of them go on or stop together.
    virtual int Agree(int code) = 0;
    // This process writes the files: the final system and the snapshots.
    virtual bool Writes() const = 0;
    // Adds the pairs of the split run to the summary line.
    virtual void Summarise(Summary& summary) const = 0;
};

// Runs o (already parsed and checked). Messages go to `messages`, the summary line to
// `out`; the progress bar goes to `messages` only when `terminal` is true. Returns an
// EXIT_* code.
// With `frames`, hands it the run's frames and adds frames and frames_per_s (frames over the
// seconds of the whole run, drawing and encoding included) to the summary.
// With `peers`, the run is one process's of a split run.
int RunBatch(const BatchOptions& o, std::FILE* out, std::FILE* messages, bool terminal,
             BatchFrames* frames = nullptr, BatchPeers* peers = nullptr);
