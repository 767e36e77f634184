// Decoding pictures (BMP, PNG, JPEG, and ICO for icons) from bytes, refusing broken ones.
#include "platform/image_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/gdi_internal.h"

namespace gdi {
namespace {

uint32_t U16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
uint32_t U32(const unsigned char* p) {
    return U16(p) | (U16(p + 2) << 16);
}

// Qt decodes a short BMP without complaint (the missing rows come out blank), so the pixel
// data its header announces must be there. Compressed (RLE) rows cannot be sized ahead.
bool BmpComplete(std::string_view data) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 26 || p[0] != 'B' || p[1] != 'M')
        return false;
    const uint32_t headerSize = U32(p + 14);
    int64_t width, height, bits, compression = 0;
    if (headerSize == 12) {
        width = U16(p + 18);
        height = U16(p + 20);
        bits = U16(p + 24);
    } else {
        if (headerSize < 40 || data.size() < 34)
            return false;
        width = static_cast<int32_t>(U32(p + 18));
        height = static_cast<int32_t>(U32(p + 22));
        bits = U16(p + 28);
        compression = U32(p + 30);
    }
    if (width < 0)
        width = -width;
    if (height < 0)
        height = -height;
    if (compression != 0 && compression != 3 && compression != 6)
        return true; // RLE: Qt checks
    const int64_t offset = std::max<int64_t>(U32(p + 10), 14 + static_cast<int64_t>(headerSize));
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    // Sizes past the decoded limit are refused later; avoid overflow meanwhile.
    if (width > (1 << 20) || height > (1 << 20))
        return true;
    return offset + rowBytes * height <= static_cast<int64_t>(data.size());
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
    const QSize size = reader.size();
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
