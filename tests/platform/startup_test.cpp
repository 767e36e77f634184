// Process start: without a display the platform says so instead of aborting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/api.h"

namespace {

// Runs in a child process that has no application yet: starts the platform with every way
// to a display taken away, and reports what it said.
[[noreturn]] void StartWithoutDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    // No desktop session of the person running the tests may be found either.
    std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("no_session_" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    static char name[] = "gravity";
    static char* argv[] = {name, nullptr};
    bool ok = PlatformInit(1, argv);
    std::fprintf(stderr, "init=%d error=%s\n", ok ? 1 : 0, PlatformInitError());
    std::filesystem::remove_all(empty);
    std::_Exit(ok ? 0 : 3);
}

TEST(PlatformStartup, NoDisplayIsReportedNotAborted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts the program afresh
    EXPECT_EXIT(StartWithoutDisplay(), ::testing::ExitedWithCode(3),
                "init=0 error=cannot open display");
}

} // namespace
