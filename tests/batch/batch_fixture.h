// Shared pieces of the gravity-batch tests: a folder of the test's own, whole files, and
// a run of RunBatch in this process with its two streams captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "tests/scratch_folder.h"

class BatchTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A folder of this test's own, emptied first; path of `name` in it.
    std::string Path(const std::string& name);
    // The bytes of a file ("" when it cannot be read).
    static std::string Slurp(const std::string& path);
    // Names of the files in a folder, sorted.
    static std::vector<std::string> Names(const std::string& folder);

    struct Result {
        int code = -1;
        std::string out;      // the summary line
        std::string messages; // errors and the progress bar
    };
    // Parses words (as typed after the program's name) and runs them in this process, handing
    // the frames of a recorded run to `frames` when one is given.
    Result Run(std::vector<std::string> words, bool terminal = false,
               BatchFrames* frames = nullptr);

  private:
    ScratchFolder folder;
};
