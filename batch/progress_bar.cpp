// Drawing the progress bar with a carriage return over its own line.
#include "batch/progress_bar.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int BAR_CELLS = 30;
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);

std::string Fixed(double v, int decimals) {
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("?");
}

} // namespace

ProgressBar::ProgressBar(std::FILE* out, bool show, int64_t passes)
    : terminal(out), shown(show && out), total(passes) {}

std::string ProgressBar::Text(int64_t done, int64_t total, double seconds) {
    const double part = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
    const int filled = static_cast<int>(part * BAR_CELLS);
    std::string t = "[";
    t.append(static_cast<size_t>(filled), '#');
    t.append(static_cast<size_t>(BAR_CELLS - filled), '-');
    t += "] ";
    t += std::to_string(static_cast<int>(part * 100.0)); // 100% only when done
    t += '%';
    if (done > 0 && seconds > 0.0) {
        const double rate = double(done) / seconds;
        t += "  ";
        t += Fixed(rate, rate < 100.0 ? 1 : 0);
        t += " passes/s  ";
        t += Fixed(double(total - done) / rate, 0);
        t += " s left";
    }
    return t;
}

void ProgressBar::Update(int64_t done) {
    if (!shown)
        return;
    const Clock::time_point now = Clock::now();
    if (now - lastDrawn < REDRAW_EVERY && done < total)
        return;
    lastDrawn = now;
    const std::string t = Text(done, total, std::chrono::duration<double>(now - start).count());
    // Pad over a longer text drawn before.
    std::fprintf(terminal, "\r%s%*s", t.c_str(),
                 int(lastWidth > t.size() ? lastWidth - t.size() : 0), "");
    lastWidth = std::max(lastWidth, t.size());
    std::fflush(terminal);
}

void ProgressBar::Finish() {
    if (!shown || lastWidth == 0)
        return;
    std::fprintf(terminal, "\r%*s\r", int(lastWidth), "");
    std::fflush(terminal);
}
