// AddLight: a buffer of light added onto a DC's bitmap, channel by channel, saturating.
#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

namespace {

// p + q channel by channel (blue, green, red), each at most 255; the alpha of p kept.
inline uint32_t AddSaturating(uint32_t p, uint32_t q) {
    uint32_t out = p & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((p >> shift) & 0xFFu) + ((q >> shift) & 0xFFu);
        out |= (sum > 0xFFu ? 0xFFu : sum) << shift;
    }
    return out;
}

} // namespace

BOOL AddLight(HDC dc, int x, int y, int width, int height, const DWORD* light) {
    PlatDC* d = DcOf(dc);
    if (!d || width < 0 || height < 0 || (!light && width > 0 && height > 0))
        return FALSE;
    const Surface s = SurfaceOf(d);
    if (!s.bits)
        return FALSE;
    const int logicalWidth = s.width / s.scale, logicalHeight = s.height / s.scale;
    // The rows and columns of the buffer that fall on the bitmap.
    const int64_t top = std::max<int64_t>(0, -static_cast<int64_t>(y));
    const int64_t bottom = std::min<int64_t>(height, static_cast<int64_t>(logicalHeight) - y);
    const int64_t left = std::max<int64_t>(0, -static_cast<int64_t>(x));
    const int64_t right = std::min<int64_t>(width, static_cast<int64_t>(logicalWidth) - x);
    for (int64_t r = top; r < bottom; ++r) {
        const DWORD* row = light + r * width;
        for (int64_t c = left; c < right; ++c) {
            const uint32_t q = row[c] & 0x00FFFFFFu;
            if (q == 0)
                continue;
            // The logical pixel: a block of scale x scale device pixels.
            const int64_t dx = (x + c) * s.scale, dy = (y + r) * s.scale;
            for (int j = 0; j < s.scale; ++j) {
                uint32_t* p = s.bits + (dy + j) * s.stride + dx;
                for (int i = 0; i < s.scale; ++i)
                    p[i] = AddSaturating(p[i], q);
            }
        }
    }
    return TRUE;
}
