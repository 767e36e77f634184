// A folder of the running test's own, for the files a test writes: under the test
// temporary folder, named after the test and the process (so that test runs of several
// build trees on one machine stay apart), emptied when first asked for and removed with the
// object.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ScratchFolder {
  public:
    ScratchFolder() = default;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }

    const std::string& Path() {
        if (path.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            path = ::testing::TempDir() + "gravity-" + std::to_string(::getpid()) + "-" +
                   info->test_suite_name() + "-" + info->name();
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        return path;
    }

  private:
    std::string path;
};
