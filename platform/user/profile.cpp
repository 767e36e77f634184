// Profile files (INI settings) on QSettings, MoveFileExA and GetLastError.
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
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

// Whether the file at `path` can be read as a profile, before Qt's INI reader sees it (Qt
// would block on a pipe, read a device without end, and take any bytes for keys); its bytes
// into `bytes`.
// A section name Qt reads otherwise than it is written: one that starts or ends with a group
// step ("[/switches]" reads as "[switches]" once rewritten, "[/t]" cannot be written back) or
// holds an empty one ("[a//b]").
bool RewrittenSectionName(QByteArray name) {
    name = name.trimmed();
    const auto step = [](char c) { return c == '/' || c == '\\'; };
    if (name.isEmpty())
        return false;
    if (step(name.front()) || step(name.back()))
        return true;
    for (qsizetype i = 1; i < name.size(); ++i)
        if (step(name[i - 1]) && step(name[i]))
            return true;
    return false;
}

// True when a line of `bytes` opens a section whose name Qt would change.
bool HoldsRewrittenSection(const QByteArray& bytes) {
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith('['))
            continue;
        const qsizetype end = line.indexOf(']');
        if (end > 0 && RewrittenSectionName(line.mid(1, end - 1)))
            return true;
    }
    return false;
}

DWORD CheckFile(const QString& path, QByteArray* bytes) {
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
    *bytes = file.read(MAX_PROFILE_BYTES + 1);
    if (bytes->size() > MAX_PROFILE_BYTES || bytes->contains('\0') || HoldsRewrittenSection(*bytes))
        return ERROR_INVALID_DATA;
    return ERROR_SUCCESS;
}

// `bytes` read by Qt's INI reader from a private copy under a name of its own: Qt parses a
// path again only when its size or time differ from the copy it keeps of the last parse, so
// the file itself could give a changed file's old values, or a malformed file's verdict only
// once. The copy is parsed exactly as checked. Sets `verdict`.
std::unique_ptr<QSettings> ParsedCopy(const QByteArray& bytes, DWORD* verdict) {
    static QTemporaryDir folder; // 0700, removed at exit
    static quint64 copies = 0;
    const QString name = folder.filePath(QString::number(++copies) + ".ini");
    QFile copy(name);
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) ||
        copy.write(bytes) != bytes.size()) {
        *verdict = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    copy.close();
    auto settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
    QFile::remove(name); // read at construction
    switch (settings->status()) {
    case QSettings::NoError:
        *verdict = ERROR_SUCCESS;
        return settings;
    case QSettings::FormatError:
        *verdict = ERROR_INVALID_DATA;
        return nullptr;
    default:
        *verdict = ERROR_ACCESS_DENIED;
        return nullptr;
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
    QByteArray bytes;
    lastError = CheckFile(QFile::decodeName(fileName), &bytes);
    if (lastError != ERROR_SUCCESS)
        return false;
    *out = ParsedCopy(bytes, &lastError);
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
    // Qt parses a file's sections as they are asked for, and looks for a key only in the
    // nearest section name before it: "folders/y" is looked for in "[folders/t]" and not in
    // "[folders]". Every section is parsed first.
    (void)settings->allKeys();
    const QString name = QString::fromUtf8(section) + '/' + QString::fromUtf8(key);
    if (!settings->contains(name))
        return false;
    *out = ValueText(settings->value(name)).toUtf8();
    return true;
}

// The groups of `settings` below its current one, each as a path from there ("start",
// "start/x") closed by a NUL, depth first. Qt may list a group of no name ("[]"), which is the
// one it is in: it is not entered, and no path goes deeper than a file could mean.
void GroupNames(QSettings& settings, const QString& prefix, QByteArray& names, int depth = 0) {
    constexpr int DEEPEST = 64;
    for (const QString& group : settings.childGroups()) {
        if (group.isEmpty())
            continue;
        names += (prefix + group).toUtf8() + '\0';
        if (depth + 1 >= DEEPEST)
            continue;
        settings.beginGroup(group);
        GroupNames(settings, prefix + group + '/', names, depth + 1);
        settings.endGroup();
    }
}

// `list` (names each closed by a NUL) into buffer as the profile calls hand lists out: one
// more NUL at the end, cut to the buffer with its last two bytes NUL. Returns the bytes
// copied without the last NUL.
DWORD CopyList(const QByteArray& list, LPSTR buffer, DWORD size) {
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

// The names of the section's keys, each closed by a NUL, and one more NUL; cut to `size`
// with the last two bytes NUL. Returns the bytes copied without the last NUL.
DWORD KeyList(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    QByteArray list;
    if (!section) {
        // Every section as Qt reads the file: "[a/b]" (or "a\\b=" keys in "[a]") is a
        // section "a/b" below "a".
        QByteArray bytes;
        lastError = fileName && *fileName ? CheckFile(QFile::decodeName(fileName), &bytes)
                                          : ERROR_INVALID_PARAMETER;
        std::unique_ptr<QSettings> settings =
            lastError == ERROR_SUCCESS ? ParsedCopy(bytes, &lastError) : nullptr;
        if (settings)
            GroupNames(*settings, QString(), list);
        return CopyList(list, buffer, size);
    }
    std::unique_ptr<QSettings> settings;
    if (OpenForReading(section, fileName, &settings)) {
        settings->beginGroup(QString::fromUtf8(section));
        for (const QString& key : settings->childKeys())
            list += key.toUtf8() + '\0';
    }
    return CopyList(list, buffer, size);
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

namespace {

// Nothing of the group is left: no key in it, and no section of its path listed.
bool Gone(QSettings& settings, const QString& group) {
    settings.beginGroup(group);
    const bool empty = settings.allKeys().isEmpty();
    settings.endGroup();
    QByteArray names;
    GroupNames(settings, QString(), names);
    return empty && !names.split('\0').contains(group.toUtf8());
}

// A group read below a section ("start/x"), removed through a private copy of the file that Qt
// parses afresh: Qt keeps one parse of each path while its size and time stay, and that parse
// may name the group otherwise than a fresh one does (bytes that are no UTF-8), so a removal
// on the file's own path can miss it. The result replaces the file whole, under the lock
// file QSettings writes under.
BOOL RemoveNestedGroup(const QString& path, const QByteArray& checked, const QString& group) {
    static QTemporaryDir folder; // 0700, removed at exit
    static quint64 copies = 0;
    QLockFile lock(path + ".lock");
    QByteArray bytes = checked;
    DWORD state = lock.lock() ? CheckFile(path, &bytes) : ERROR_ACCESS_DENIED;
    if (state == ERROR_FILE_NOT_FOUND) {
        lastError = ERROR_SUCCESS; // nothing to remove
        return TRUE;
    }
    const QString name = folder.filePath("removal-" + QString::number(++copies) + ".ini");
    QByteArray result;
    bool removed = false;
    if (state == ERROR_SUCCESS && folder.isValid()) {
        QFile copy(name);
        if (copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size()) {
            copy.close();
            QSettings settings(name, QSettings::IniFormat);
            (void)settings.allKeys(); // see WritePrivateProfileStringA
            settings.remove(group);
            settings.sync();
            if (settings.status() == QSettings::NoError && copy.open(QIODevice::ReadOnly)) {
                result = copy.readAll();
                removed = true;
            }
        }
        QFile::remove(name);
    }
    QSaveFile file(path);
    const bool written =
        removed && (result == bytes || (file.open(QIODevice::WriteOnly) &&
                                        file.write(result) == result.size() && file.commit()));
    QByteArray now;
    DWORD verdict = written ? CheckFile(path, &now) : ERROR_ACCESS_DENIED;
    std::unique_ptr<QSettings> fresh =
        verdict == ERROR_SUCCESS ? ParsedCopy(now, &verdict) : nullptr;
    const bool done = fresh && Gone(*fresh, group);
    lastError = done ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    return done ? TRUE : FALSE;
}

} // namespace

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    // A section whose name holds "/" or "\\" can only be removed, whole.
    const bool removal = !key && !value && section && *section;
    if (!fileName || !*fileName || !(PlainName(section) || removal) || (key && !PlainName(key))) {
        lastError = ERROR_INVALID_PARAMETER;
        return FALSE;
    }
    const QString path = QFile::decodeName(fileName);
    QByteArray bytes;
    DWORD state = CheckFile(path, &bytes);
    if (state == ERROR_SUCCESS)
        ParsedCopy(bytes, &state); // left as it is when it is no INI file: it would be guessed at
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
    // Qt reads "\\" in a section's name as "/": a step into a group.
    const QString group = QString::fromUtf8(section).replace('\\', '/');

    const QString name = key ? group + '/' + QString::fromUtf8(key) : QString();
    {
        QSettings settings(path, QSettings::IniFormat);
        // Qt's removal takes only the keys it has looked at: a group whose keys the file holds
        // in another section ("[start/x]" beside "[start]", "x\\y" keys of "[General]") would
        // keep them through the merge with the file, so every key is looked at first.
        if (!value)
            (void)settings.allKeys();
        if (!key)
            settings.remove(group);
        else if (!value)
            settings.remove(name);
        else
            settings.setValue(name, QString::fromUtf8(value));
        settings.sync();
        if (settings.status() == QSettings::AccessError) {
            lastError = ERROR_ACCESS_DENIED;
            return FALSE;
        }
    }
    // Qt may also complain of lines it dropped while merging (a "#" line), and then says
    // nothing of a failure: the file read back tells whether it holds the change.
    QByteArray now;
    DWORD verdict = CheckFile(path, &now);
    std::unique_ptr<QSettings> written =
        verdict == ERROR_SUCCESS ? ParsedCopy(now, &verdict) : nullptr;
    const bool done =
        written && (!key     ? Gone(*written, group)
                    : !value ? !written->contains(name)
                             : ValueText(written->value(name)) == QString::fromUtf8(value));
    // A group below a section that Qt's own parse of the path named otherwise: once more,
    // through a parse afresh.
    if (!done && written && !PlainName(section))
        return RemoveNestedGroup(path, now, group);
    lastError = done ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    return done ? TRUE : FALSE;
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
