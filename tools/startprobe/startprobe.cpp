// startprobe FRAMEBUFFER PROGRAM [ARGS...]: starts PROGRAM and reports how long it takes
// until its first frame is on the screen, then waits for it to end and reports its peak
// memory. FRAMEBUFFER is the screen file of a virtual X server started with -fbdir (an
// XWD image that the server keeps up to date), read directly, so the measurement asks
// nothing of the program and adds no round trip to the X server.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The layout of the server's XWD screen file: big-endian header fields, then the colour
// map, then the pixel rows.
struct Screen {
    uint32_t width = 0, height = 0, bitsPerPixel = 0, bytesPerLine = 0; // pixels, bytes
    size_t pixelOffset = 0;                                             // bytes
};

uint32_t Big32(const std::vector<uint8_t>& b, size_t field) {
    size_t at = field * 4;
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

bool ParseHeader(const std::vector<uint8_t>& b, Screen* s) {
    if (b.size() < 100)
        return false;
    s->width = Big32(b, 4);
    s->height = Big32(b, 5);
    s->bitsPerPixel = Big32(b, 11);
    s->bytesPerLine = Big32(b, 12);
    s->pixelOffset = size_t(Big32(b, 0)) + size_t(Big32(b, 19)) * 12;
    return s->bitsPerPixel == 32 &&
           s->pixelOffset + size_t(s->bytesPerLine) * s->height <= b.size();
}

// Distinct colours among the pixels that differ from the screen before the start, on a
// grid of every second pixel, and how many pixels differ. A frame shows hundreds of
// colours (the star field); an empty window or a menu bar shows a few dozen.
struct Change {
    size_t changed = 0, colours = 0;
};

Change Compare(const Screen& s, const std::vector<uint8_t>& before,
               const std::vector<uint8_t>& now) {
    Change c;
    std::unordered_set<uint32_t> colours;
    for (uint32_t y = 0; y < s.height; y += 2) {
        const uint8_t* a = before.data() + s.pixelOffset + size_t(y) * s.bytesPerLine;
        const uint8_t* b = now.data() + s.pixelOffset + size_t(y) * s.bytesPerLine;
        for (uint32_t x = 0; x < s.width; x += 2) {
            uint32_t pa = a[x * 4] | a[x * 4 + 1] << 8 | a[x * 4 + 2] << 16;
            uint32_t pb = b[x * 4] | b[x * 4 + 1] << 8 | b[x * 4 + 2] << 16;
            if (pa != pb) {
                ++c.changed;
                colours.insert(pb);
            }
        }
    }
    c.colours = colours.size();
    return c;
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startprobe FRAMEBUFFER PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string fb = argv[1];
    std::vector<uint8_t> before, now;
    Screen screen;
    if (!ReadFile(fb, &before) || !ParseHeader(before, &screen)) {
        std::fprintf(stderr, "startprobe: %s is not a 32-bit XWD screen file (Xvfb -fbdir)\n",
                     fb.c_str());
        return 2;
    }
    const size_t frameColours = 256;

    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child < 0) {
        std::perror("startprobe: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("startprobe: cannot start the program");
        _exit(127);
    }

    // Poll the screen every millisecond. The first frame begins to show when the changed
    // part holds a picture's worth of colours; it is complete when the screen then stays
    // still for 300 ms (the program starts paused). The time of the last change counts.
    double firstFrame = -1, complete = -1, lastChange = -1;
    std::vector<uint8_t> previous = before;
    int status = 0;
    bool ended = false;
    while (Ms(start, Clock::now()) < 30000) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        double t = Ms(start, Clock::now());
        if (ReadFile(fb, &now) && now.size() == before.size()) {
            if (firstFrame < 0 && Compare(screen, before, now).colours >= frameColours)
                firstFrame = t;
            if (now != previous) {
                lastChange = t;
                previous.swap(now);
            }
        }
        if (firstFrame >= 0 && t - lastChange >= 300) {
            complete = lastChange;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (firstFrame >= 0)
        std::printf("first frame begins: %.0f ms\n", firstFrame);
    else
        std::printf("first frame: none seen\n");
    if (complete >= 0)
        std::printf("first frame complete: %.0f ms\n", complete);
    std::fflush(stdout);

    if (!ended && waitpid(child, &status, 0) != child) {
        std::perror("startprobe: waitpid");
        return 2;
    }
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0); // ru_maxrss is in KiB
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("exit code: %d\n", code);
    return complete >= 0 && code == 0 ? 0 : 1;
}
