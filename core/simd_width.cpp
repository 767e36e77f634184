// The processor's SIMD widths, asked once, and the width the fast passes run at.
#include "core/simd_width.h"

namespace {

// The widths this build and processor run, one bit each (1, 2, 4, 8). The processor is
// asked by a plain check rather than by an ifunc resolver: the dynamic loader runs resolvers
// before a sanitizer's runtime is ready, and ThreadSanitizer builds crashed there.
int SupportedLanes() {
    int lanes = 1;
#if defined(__x86_64__)
    __builtin_cpu_init();
    lanes |= 2;
    if (__builtin_cpu_supports("avx2"))
        lanes |= 4;
    if (__builtin_cpu_supports("avx512f"))
        lanes |= 8;
#endif
    return lanes;
}

int Supported() {
    static const int lanes = SupportedLanes();
    return lanes;
}

int forcedWidth = 0; // 0: the widest supported

} // namespace

bool ProcessorRunsLanes(int lanes) {
    const bool width = lanes == 1 || lanes == 2 || lanes == 4 || lanes == 8;
    return width && (Supported() & lanes) != 0;
}

int WidestLanes() {
    static const int widest = [] {
        for (int lanes = WIDEST_KERNEL_LANES; lanes > 1; lanes /= 2)
            if (ProcessorRunsLanes(lanes))
                return lanes;
        return 1;
    }();
    return widest;
}

bool FastPassWidthSupported(int lanes) {
    return ProcessorRunsLanes(lanes);
}

bool SetFastPassWidth(int lanes) {
    if (lanes != 0 && !FastPassWidthSupported(lanes))
        return false;
    forcedWidth = lanes;
    return true;
}

int FastPassWidth() {
    return forcedWidth ? forcedWidth : WidestLanes();
}
