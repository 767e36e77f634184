// Profile files (INI settings) on QSettings, MoveFileExA and GetLastError.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/api.h"

namespace {

DWORD lastError = ERROR_SUCCESS;

// Larger files are not settings files: they are refused before anything is parsed.
constexpr qint64 MAX_PROFILE_BYTES = 1 << 20;

// A section or key name QSettings keeps as one name (it reads "/" and "\" as group steps).
bool PlainName(LPCSTR name) {
    return name && *name && !std::strchr(name, '/') && !std::strchr(name, '\\');
}

// Whether the file at `path` can be read as a profile, before Qt's INI reader sees it: Qt
// would block on a pipe, read a device without end, and take any bytes for keys.
DWORD CheckFile(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return info.isSymLink() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    if (!info.isFile())
        return ERROR_ACCESS_DENIED;
    if (info.size() > MAX_PROFILE_BYTES)
        return ERROR_INVALID_DATA;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ERROR_ACCESS_DENIED;
    const QByteArray bytes = file.read(MAX_PROFILE_BYTES + 1);
    if (bytes.size() > MAX_PROFILE_BYTES || bytes.contains('\0'))
        return ERROR_INVALID_DATA;
    return ERROR_SUCCESS;
}

// The INI reader's verdict on the file once CheckFile has let it through. Qt parses a file
// only when its size or time differs from the copy it keeps from the last QSettings on that
// path, and says FormatError only at that parse: a malformed file is remembered here, by the
// size and time Qt saw, so it stays refused until it changes.
DWORD CheckSettings(const QString& path, const QSettings& settings) {
    struct Seen {
        qint64 size;
        QDateTime modified;
    };
    static std::map<QString, Seen> malformed;
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    switch (settings.status()) {
    case QSettings::NoError: {
        auto found = malformed.find(key);
        if (found == malformed.end())
            return ERROR_SUCCESS;
        if (found->second.size == info.size() && found->second.modified == info.lastModified())
            return ERROR_INVALID_DATA;
        malformed.erase(found);
        return ERROR_SUCCESS;
    }
    case QSettings::FormatError:
        malformed[key] = Seen{info.size(), info.lastModified()};
        return ERROR_INVALID_DATA;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

// Makes the missing folders of `folder` with mode 0700 (settings are the user's own).
bool MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The text of a value as the file holds it: Qt reads an unquoted "a,b" as a list.
QString ValueText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(',');
    return value.toString();
}

// Opens the file for reading and sets lastError; false when it cannot be read as a profile.
bool OpenForReading(LPCSTR section, LPCSTR fileName, std::unique_ptr<QSettings>* out) {
    if (!fileName || !*fileName || !PlainName(section)) {
        lastError = ERROR_INVALID_PARAMETER;
        return false;
    }
    const QString path = QFile::decodeName(fileName);
    lastError = CheckFile(path);
    if (lastError != ERROR_SUCCESS)
        return false;
    *out = std::make_unique<QSettings>(path, QSettings::IniFormat);
    lastError = CheckSettings(path, **out);
    return lastError == ERROR_SUCCESS;
}

// Reads the value of section/key into `out`; false when it is missing or cannot be read.
bool ReadValue(LPCSTR section, LPCSTR key, LPCSTR fileName, QByteArray* out) {
    if (!PlainName(key)) {
        lastError = ERROR_INVALID_PARAMETER;
        return false;
    }
    std::unique_ptr<QSettings> settings;
    if (!OpenForReading(section, fileName, &settings))
        return false;
    const QString name = QString::fromUtf8(section) + '/' + QString::fromUtf8(key);
    if (!settings->contains(name))
        return false;
    *out = ValueText(settings->value(name)).toUtf8();
    return true;
}

// The names of the section's keys, each closed by a NUL, and one more NUL; cut to `size`
// with the last two bytes NUL. Returns the bytes copied without the last NUL.
DWORD KeyList(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    QByteArray list;
    std::unique_ptr<QSettings> settings;
    if (OpenForReading(section, fileName, &settings)) {
        settings->beginGroup(QString::fromUtf8(section));
        for (const QString& key : settings->childKeys())
            list += key.toUtf8() + '\0';
    }
    if (!buffer || size < 2) {
        if (buffer && size == 1)
            buffer[0] = '\0';
        return 0;
    }
    if (static_cast<DWORD>(list.size()) > size - 1) {
        std::memcpy(buffer, list.constData(), size - 2);
        buffer[size - 2] = buffer[size - 1] = '\0';
        return size - 2;
    }
    std::memcpy(buffer, list.constData(), list.size());
    buffer[list.size()] = '\0';
    if (list.isEmpty() && size > 1)
        buffer[1] = '\0';
    return static_cast<DWORD>(list.size());
}

// Leading blanks, a sign and decimal digits; nearest 32-bit value beyond the range; 0 when
// no digit follows.
INT DecimalValue(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<INT>(value);
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName) {
    if (!key)
        return KeyList(section, buffer, size, fileName);
    QByteArray value;
    if (!ReadValue(section, key, fileName, &value))
        value = QByteArray(defaultValue ? defaultValue : "");
    if (!buffer || size == 0)
        return 0;
    const DWORD length = std::min<DWORD>(static_cast<DWORD>(value.size()), size - 1);
    std::memcpy(buffer, value.constData(), length);
    buffer[length] = '\0';
    return length;
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    QByteArray value;
    if (!ReadValue(section, key, fileName, &value))
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(DecimalValue(value.constData()));
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    if (!fileName || !*fileName || !PlainName(section) || (key && !PlainName(key))) {
        lastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    const QString path = QFile::decodeName(fileName);
    const DWORD state = CheckFile(path);
    if (state == ERROR_ACCESS_DENIED || state == ERROR_INVALID_DATA) {
        lastError = state;
        return FALSE;
    }
    if (state == ERROR_FILE_NOT_FOUND) {
        if (!MakeFolders(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString())) {
            lastError = ERROR_ACCESS_DENIED;
            return FALSE;
        }
    }
    QSettings settings(path, QSettings::IniFormat);
    if (CheckSettings(path, settings) == ERROR_INVALID_DATA) {
        lastError = ERROR_INVALID_DATA; // left as it is: its contents would be guessed at
        return FALSE;
    }
    const QString group = QString::fromUtf8(section);
    if (!key)
        settings.remove(group);
    else if (!value)
        settings.remove(group + '/' + QString::fromUtf8(key));
    else
        settings.setValue(group + '/' + QString::fromUtf8(key), QString::fromUtf8(value));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        lastError = ERROR_ACCESS_DENIED;
        return FALSE;
    }
    lastError = ERROR_SUCCESS;
    return TRUE;
}

BOOL MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
    if (!existingName || !*existingName || !newName || !*newName) {
        lastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    struct stat info {};
    if (::lstat(existingName, &info) != 0) {
        lastError = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
        return FALSE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::lstat(newName, &info) == 0) {
        lastError = ERROR_ALREADY_EXISTS;
        return FALSE;
    }
    if (std::rename(existingName, newName) != 0) {
        lastError = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
        return FALSE;
    }
    lastError = ERROR_SUCCESS;
    return TRUE;
}

DWORD GetLastError() {
    return lastError;
}
