// The progress bar of gravity-batch on a terminal: done and total passes, passes per
// second and the time left, redrawn in place at most ten times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ProgressBar {
  public:
    // Draws nothing when `shown` is false.
    ProgressBar(std::FILE* terminal, bool shown, int64_t total);
    // After `done` of the total passes.
    void Update(int64_t done);
    // Clears the bar's line.
    void Finish();

    // The bar's text: "[#####-----]  50%  1200 passes/s  3 s left".
    static std::string Text(int64_t done, int64_t total, double seconds);

  private:
    using Clock = std::chrono::steady_clock;
    std::FILE* terminal = nullptr;
    bool shown = false;
    int64_t total = 0;
    Clock::time_point start = Clock::now();
    Clock::time_point lastDrawn{};
    size_t lastWidth = 0; // characters of the last text drawn
};
