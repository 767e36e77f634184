// The drawing cost of one simulator frame through the platform's GDI: background copy, about
// 1500 body ellipses, 100 data lines of text and the copy of the frame to the window; on
// surfaces of one device pixel per logical pixel and, as on a screen at a scale factor of 2,
// of two (the background a picture of logical pixels, shown as 2 x 2 blocks).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/api.h"
#include "platform/testing.h"

namespace {

constexpr int kWidth = 1366, kHeight = 728; // pixels: a laptop's work area

struct Surfaces {
    // `scale`: device pixels per logical pixel of the frame and the window.
    explicit Surfaces(int scale) {
        StartOffscreenApplication();
        frame = MemoryDc(kWidth, kHeight, scale);
        back = MemoryDc(1138, 640, 1);
        window = MemoryDc(kWidth, kHeight + 40, scale);
        for (int i = 0; i < 608; ++i) {
            pens.push_back(CreatePen(PS_SOLID, 0, RGB(i, i * 3, i * 7)));
            brushes.push_back(CreateSolidBrush(RGB(i * 5, i, i * 2)));
        }
    }
    static HDC MemoryDc(int width, int height, int scale) {
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, TestCreateScaledBitmap(width, height, scale));
        return dc;
    }
    HDC frame, back, window;
    std::vector<HPEN> pens;
    std::vector<HBRUSH> brushes;
};

Surfaces& Shared(int scale = 1) {
    static Surfaces one(1);
    if (scale == 1)
        return one;
    static Surfaces two(2);
    return two;
}

void Bodies(Surfaces& s) {
    for (int i = 0; i < 1500; ++i) {
        HGDIOBJ pen = SelectObject(s.frame, s.pens[i % 608]);
        HGDIOBJ brush = SelectObject(s.frame, s.brushes[i % 608]);
        const int x = (i * 37) % 950, y = (i * 53) % 580, h = 1 + i % 9;
        Ellipse(s.frame, x - h, y - h, x + h, y + h);
        SelectObject(s.frame, pen);
        SelectObject(s.frame, brush);
    }
}

// The data lines of one frame; `frame` moves the numbers, as a running simulation does, so
// that no line is drawn twice.
void DataLines(Surfaces& s, int frame = 0) {
    LOGFONTA lf{};
    GetObjectA(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    lf.lfHeight -= 2;
    HFONT label = CreateFontIndirectA(&lf);
    HGDIOBJ font = SelectObject(s.frame, label);
    char line[120];
    for (int i = 0; i < 100; ++i) {
        const int n = std::snprintf(line, sizeof line, " %6u- %25s %9.3f, %9.3f, %9.3f", i,
                                    "1.234e+03 kg 5.6 km/s", i * 1.5 + frame * 1e-3, i * 2.5,
                                    i * 3.5 - frame * 1e-3);
        const int y = 14 * (i % 48) + 7;
        TextOutA(s.frame, 970, y, line, n);
        Ellipse(s.frame, 969, y - 6, 981, y + 6);
    }
    SelectObject(s.frame, font);
    DeleteObject(label);
}

// Each benchmark takes the scale as its argument: /1 and /2.
void BM_GdiBodies(benchmark::State& state) {
    Surfaces& s = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state)
        Bodies(s);
}
BENCHMARK(BM_GdiBodies)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GdiDataLines(benchmark::State& state) {
    Surfaces& s = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state)
        DataLines(s);
}
BENCHMARK(BM_GdiDataLines)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GdiDataLinesMoving(benchmark::State& state) {
    Surfaces& s = Shared(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state)
        DataLines(s, ++frame);
}
BENCHMARK(BM_GdiDataLinesMoving)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GdiFrame(benchmark::State& state) {
    Surfaces& s = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        RECT all{0, 0, kWidth, kHeight};
        SetBkColor(s.frame, RGB(0, 0, 56));
        ExtTextOutA(s.frame, 0, 20, ETO_OPAQUE | ETO_CLIPPED, &all, "", 0, nullptr);
        BitBlt(s.frame, 0, 20, kWidth, kHeight - 20, s.back, 0, 0, SRCCOPY);
        Bodies(s);
        DataLines(s);
        BitBlt(s.window, 0, 20, kWidth, kHeight - 20, s.frame, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GdiFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
