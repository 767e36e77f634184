// Qt writes BMP files of 24 bits from an opaque 32-bit image, and of 8 or 4 bits from an
// indexed image whose palette holds more than 16 or at most 16 colours.
#include "picture_file.h"

#include <QImageWriter>

#include <cstring>

#include "palette.h"

namespace {

// Qt copies an indexed image's rows to the file with the bytes that align them to 4, which
// conversion leaves uninitialised: zero them, or the file would differ from run to run.
void ClearRowEnds(QImage& indexed) {
    for (int y = 0; y < indexed.height(); ++y)
        std::memset(indexed.scanLine(y) + indexed.width(), 0,
                    size_t(indexed.bytesPerLine() - indexed.width()));
}

bool Write(const QString& path, const QImage& image, const char* format) {
    QImageWriter writer(path, format);
    return writer.write(image);
}

} // namespace

QImage CanvasImage(const Canvas& c) {
    const std::vector<uint8_t> bytes = c.ToBytes();
    QImage image(c.Width(), c.Height(), QImage::Format_RGB32);
    for (int y = 0; y < c.Height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < c.Width(); ++x) {
            const uint8_t* p = &bytes[(size_t(y) * c.Width() + x) * 3];
            row[x] = qRgb(p[0], p[1], p[2]);
        }
    }
    return image;
}

bool SaveBmp(const QString& path, const Canvas& c, int bits) {
    if (bits != 24 && bits != 8 && bits != 4)
        return false;
    QImage image = CanvasImage(c);
    if (bits != 24) {
        image = image.convertToFormat(QImage::Format_Indexed8, MedianCutPalette(image, 1 << bits));
        ClearRowEnds(image);
    }
    return Write(path, image, "bmp");
}

bool SavePng(const QString& path, const Canvas& c) {
    return Write(path, CanvasImage(c), "png");
}
