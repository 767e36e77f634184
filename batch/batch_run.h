// One run of gravity-batch: build or open the system, run its passes with the progress
// bar and the snapshots, write the final system, print the summary line.
#pragma once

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

// Runs o (already parsed and checked). Messages go to `messages`, the summary line to
// `out`; the progress bar goes to `messages` only when `terminal` is true. Returns an
// EXIT_* code.
int RunBatch(const BatchOptions& o, std::FILE* out, std::FILE* messages, bool terminal);
