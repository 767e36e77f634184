// Decoding pictures (BMP, PNG, JPEG, and ICO for icons) from bytes, refusing broken ones.
#include "platform/gdi/image_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

uint32_t U16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
uint32_t U32(const unsigned char* p) {
    return U16(p) | (U16(p + 2) << 16);
}

// What the headers of a BMP declare about its pixel data.
struct BmpLayout {
    int64_t width = 0, height = 0; // pixels, signs dropped
    int64_t bits = 0;              // per pixel
    int64_t compression = 0;       // 0 none, 1 RLE8, 2 RLE4, 3 and 6 bit fields
    int64_t dataStart = 0;         // byte where the file says the pixel data starts
    int64_t headersEnd = 0;        // first byte after the headers, masks and colour table
};

// The layout of a BMP's headers, or false when the bytes are too short to hold them.
bool ReadBmpLayout(std::string_view data, BmpLayout& layout) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const int64_t size = static_cast<int64_t>(data.size());
    if (size < 26 || p[0] != 'B' || p[1] != 'M')
        return false;
    const int64_t headerSize = U32(p + 14);
    int64_t colours = 0, entryBytes = 4, masks = 0;
    if (headerSize == 12) {
        layout.width = U16(p + 18);
        layout.height = U16(p + 20);
        layout.bits = U16(p + 24);
        entryBytes = 3;
    } else {
        if (headerSize < 40 || size < 54)
            return false;
        layout.width = static_cast<int32_t>(U32(p + 18));
        layout.height = static_cast<int32_t>(U32(p + 22));
        layout.bits = U16(p + 28);
        layout.compression = U32(p + 30);
        colours = U32(p + 46);
        // Behind the short header come the colour masks that the longer ones hold inside.
        if (headerSize == 40 && layout.compression == 3)
            masks = 12;
        else if (headerSize == 40 && layout.compression == 6)
            masks = 16;
    }
    layout.width = std::abs(layout.width);
    layout.height = std::abs(layout.height);
    if (layout.bits <= 8 && colours == 0)
        colours = int64_t{1} << layout.bits;
    if (layout.bits > 8)
        colours = 0; // a table there is optional and never read
    layout.dataStart = U32(p + 10);
    layout.headersEnd = 14 + headerSize + masks + colours * entryBytes;
    return true;
}

// RLE data has no size ahead of it: walk its runs, and it is complete when the end-of-bitmap
// marker comes within the file. A pair with a count draws a run; a zero count escapes: 0 ends
// the row, 1 the bitmap, 2 jumps by the next two bytes, 3 and more is that many pixels given
// one by one (a byte each in RLE8, two in a byte in RLE4), padded to an even length.
bool RleComplete(std::string_view data, int64_t at, bool fourBits) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const int64_t size = static_cast<int64_t>(data.size());
    while (at + 2 <= size) {
        const int64_t count = p[at], code = p[at + 1];
        at += 2;
        if (count != 0 || code == 0)
            continue;
        if (code == 1)
            return true;
        const int64_t bytes = code == 2 ? 2 : fourBits ? (code + 1) / 2 : code;
        at += bytes + (bytes & 1);
    }
    return false;
}

// Qt decodes a short BMP without complaint (the missing rows come out blank, a missing RLE
// end as if it were there) and reads pixels from wherever its headers end, so the pixel data
// the headers announce must start after them and be there in full.
bool BmpComplete(std::string_view data) {
    BmpLayout bmp;
    if (!ReadBmpLayout(data, bmp) || bmp.dataStart < bmp.headersEnd)
        return false;
    switch (bmp.compression) {
    case 0:
    case 3:
    case 6: {
        const int64_t rowBytes = (bmp.width * bmp.bits + 31) / 32 * 4;
        const int64_t available = static_cast<int64_t>(data.size()) - bmp.dataStart;
        // rowBytes * height <= available, without the product's overflow.
        return available >= 0 && (bmp.height == 0 || rowBytes <= available / bmp.height);
    }
    case 1:
        return bmp.bits == 8 && RleComplete(data, bmp.dataStart, false);
    case 2:
        return bmp.bits == 4 && RleComplete(data, bmp.dataStart, true);
    default:
        return false; // embedded JPEG or PNG and unknown kinds: not decoded here
    }
}

// A cut PNG lacks its closing IEND chunk; a cut JPEG lacks the end-of-image marker after its
// last scan (Qt would fill the missing part with grey and report success).
bool PngComplete(std::string_view data) {
    return data.rfind("IEND") != std::string_view::npos;
}

bool JpegComplete(std::string_view data) {
    const size_t scan = data.rfind("\xFF\xDA");
    return scan != std::string_view::npos &&
           data.find("\xFF\xD9", scan + 2) != std::string_view::npos;
}

} // namespace

QImage DecodePicture(const QByteArray& bytes, bool icon) {
    if (bytes.isEmpty())
        return {};
    QImageReader::setAllocationLimit(static_cast<int>(kMaxImageBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const std::string_view data(bytes.constData(), static_cast<size_t>(bytes.size()));
    bool complete = false;
    if (format == "bmp")
        complete = BmpComplete(data);
    else if (format == "png")
        complete = PngComplete(data);
    else if (format == "jpeg" || format == "jpg")
        complete = JpegComplete(data);
    else if (format == "ico")
        complete = icon;
    if (!complete)
        return {};
    // The icon reader does not announce sizes; Qt's own allocation limit still applies.
    QSize size = reader.size();
    if (format == "bmp") // a top-down BMP declares its height negative, and Qt passes it on
        size.setHeight(std::abs(size.height()));
    if (format != "ico" && (!size.isValid() || size.isEmpty()))
        return {};
    if (size.isValid() && static_cast<int64_t>(size.width()) * size.height() * 4 > kMaxImageBytes)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image;
}

QImage ReadPictureFile(const char* path, bool icon) {
    if (!path || !*path)
        return {};
    // The path's bytes are used as they are: a name in any encoding opens.
    // Only regular files: reading a FIFO or a device could block or never end.
    std::error_code error;
    const std::filesystem::path fsPath(path);
    if (!std::filesystem::is_regular_file(fsPath, error))
        return {};
    const auto fileSize = std::filesystem::file_size(fsPath, error);
    if (error || fileSize == 0 || fileSize > static_cast<uintmax_t>(2 * kMaxImageBytes))
        return {};
    std::ifstream file(fsPath, std::ios::binary);
    QByteArray bytes(static_cast<qsizetype>(fileSize), Qt::Uninitialized);
    if (!file.read(bytes.data(), bytes.size()))
        return {};
    return DecodePicture(bytes, icon);
}

} // namespace gdi
