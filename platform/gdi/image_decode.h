// Decoding pictures (BMP, PNG, JPEG, and ICO for icons) from bytes, refusing broken ones.
#pragma once

#include <QByteArray>
#include <QImage>

namespace gdi {

// The decoded picture, or a null image when the bytes are not a complete picture of an
// accepted format, or when it would take more than kMaxImageBytes decoded. The declared size
// is checked before anything is decoded.
QImage DecodePicture(const QByteArray& bytes, bool icon);

// The picture in a regular file (read whole, at most twice the decoded limit), or null.
QImage ReadPictureFile(const char* path, bool icon);

} // namespace gdi
