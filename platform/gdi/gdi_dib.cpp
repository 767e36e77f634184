// GetDIBits: a bitmap's pixels copied out as a 32-bit device-independent bitmap.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

using namespace gdi;

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
    PlatBitmap* b = Usable<PlatBitmap>(bitmap);
    if (!DcOf(dc) || !b || !info || usage != DIB_RGB_COLORS)
        return 0;
    const QImage& image = b->image;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        h.biWidth = image.width();
        h.biHeight = image.height();
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(image.width()) * image.height() * 4;
        return 1;
    }
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
        image.format() != QImage::Format_RGB32)
        return 0;
    const int64_t rows = std::llabs(static_cast<int64_t>(h.biHeight));
    const bool topDown = h.biHeight < 0;
    const size_t stride = static_cast<size_t>(h.biWidth) * 4;
    const size_t copied = static_cast<size_t>(std::min<int64_t>(h.biWidth, image.width())) * 4;
    auto* out = static_cast<uint8_t*>(bits);
    int done = 0;
    for (int64_t r = start; r < static_cast<int64_t>(start) + lines && r < rows; ++r) {
        const int64_t y = topDown ? r : rows - 1 - r;
        uint8_t* into = out + static_cast<size_t>(r - start) * stride;
        if (y >= 0 && y < image.height()) {
            std::memcpy(into, image.constScanLine(static_cast<int>(y)), copied);
            ++done;
        }
    }
    return done;
}
