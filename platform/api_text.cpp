// UTF-8 conversions of the API's narrow strings.
#include "platform/api_text.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

QString FromApiText(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString FromApiText(const char* text, qsizetype bytes) {
    return text && bytes > 0 ? QString::fromUtf8(text, bytes) : QString();
}

std::string ToApiString(const QString& text) {
    return text.toUtf8().toStdString();
}

int CopyApiText(const QString& text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const QByteArray bytes = text.toUtf8();
    qsizetype n = std::min<qsizetype>(bytes.size(), size - 1);
    // A continuation byte (10xxxxxx) right after the cut means the cut is inside a character.
    while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return static_cast<int>(n);
}
