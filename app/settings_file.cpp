// The settings file: where it is, typed and checked reads, writes of what changed, reports.
#include "app/settings_file.h"

#include <cstdlib>
#include <cstring>

#include "framework/user_folders.h"
#include "platform/api.h"

namespace {

constexpr const char* GRAVITY_SECTION = "gravity";
constexpr const char* VERSION_KEY = "version";
// Stands for a missing key: a value read from a file never holds a control character of 1.
constexpr const char* MISSING = "\x01";
constexpr DWORD LONGEST_VALUE = 8192; // bytes; a longer value is too long for any setting

// A text for the one-line report: control characters as '?', at most 60 bytes.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 60))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return text.size() > 60 ? out + "..." : out;
}

// "-12", "7": an optional minus and one to ten digits, nothing else.
bool WholeNumber(const std::string& text, long long* value) {
    const size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
    if (digits == 0 || digits > 10)
        return false;
    for (size_t i = text.size() - digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    *value = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

const char* WhyNot(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return "not writable";
    case ERROR_INVALID_DATA:
        return "not a settings file";
    default:
        return "not a usable file name";
    }
}

} // namespace

SettingsFile::SettingsFile(std::string filePath, std::FILE* reportTo)
    : path(std::move(filePath)), report(reportTo) {}

std::string SettingsFile::DefaultPath() {
    std::string folder = AbsoluteEnvFolder("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::string home = AbsoluteEnvFolder("HOME");
        if (home.empty())
            return "";
        folder = home + "/.config";
    }
    return folder + "/gravity/gravity.ini";
}

void SettingsFile::Open() {
    readable = false;
    writable = true;
    versionWritten = false;
    setAside = false;
    held.clear();
    if (path.empty()) {
        writable = false;
        return;
    }
    const int version =
        static_cast<int>(GetPrivateProfileIntA(GRAVITY_SECTION, VERSION_KEY, 0, path.c_str()));
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND)
        return;
    if (error == ERROR_SUCCESS && version == VERSION) {
        readable = true;
        NoteForeignSections();
        return;
    }
    if (error == ERROR_SUCCESS && version > VERSION) {
        writable = false;
        problems.push_back("written by a later version of the program, left as it is");
        return;
    }
    if (error == ERROR_SUCCESS || error == ERROR_INVALID_DATA) {
        const std::string aside = path + ".bad";
        const char* what =
            error == ERROR_SUCCESS ? "holds no settings of this program" : "is not a settings file";
        if (MoveFileExA(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            problems.push_back(std::string(what) + ", set aside as " + Printable(aside));
            setAside = true;
        } else
            problems.push_back(what);
        return;
    }
    problems.push_back("cannot be read");
}

void SettingsFile::NoteForeignSections(bool said) {
    foreignSections.clear();
    for (const std::string& name : NameList(nullptr)) {
        // A section read below another one ("[start/x]", "[switches\\trails]"): none of this
        // program's, and its values would be read and written with the other one's.
        if (name.find('/') == std::string::npos)
            continue;
        if (said)
            problems.push_back("[" + Printable(name) + "] is no section of this program");
        foreignSections.push_back(name);
    }
}

bool SettingsFile::RemoveForeignSections() {
    std::vector<std::string> left;
    left.swap(foreignSections); // before the writes, which come back here
    for (const std::string& name : left)
        if (!WriteRaw(name.c_str(), nullptr, nullptr))
            return false;
    return true;
}

bool SettingsFile::Read(const char* section, const char* key, std::string* text) {
    const std::string name = std::string(section) + "/" + key;
    if (!readable) {
        held[name] = Held{};
        return false;
    }
    std::string buffer(LONGEST_VALUE + 2, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, MISSING, buffer.data(),
                                                  LONGEST_VALUE + 2, path.c_str());
    buffer.resize(length);
    if (buffer == MISSING) {
        held[name] = Held{};
        return false;
    }
    held[name] = Held{true, buffer};
    *text = buffer;
    return true;
}

void SettingsFile::Note(const char* section, const char* key, const std::string& what) {
    problems.push_back(std::string(section) + "/" + key + " " + what);
    bad[std::string(section) + "/" + key] = {section, key};
}

int SettingsFile::Int(const char* section, const char* key, int lowest, int highest, int fallback) {
    std::string text;
    if (!Read(section, key, &text))
        return fallback;
    long long value = 0;
    if (WholeNumber(text, &value) && value >= lowest && value <= highest)
        return static_cast<int>(value);
    Note(section, key,
         "= " + Printable(text) + " is not a whole number from " + std::to_string(lowest) + " to " +
             std::to_string(highest));
    return fallback;
}

bool SettingsFile::Flag(const char* section, const char* key, bool fallback) {
    return Int(section, key, 0, 1, fallback ? 1 : 0) == 1;
}

int SettingsFile::Choice(const char* section, const char* key,
                         const std::vector<const char*>& names, int fallback) {
    std::string text;
    if (!Read(section, key, &text))
        return fallback;
    for (size_t i = 0; i < names.size(); ++i)
        if (text == names[i])
            return static_cast<int>(i);
    std::string all;
    for (const char* name : names)
        all += (all.empty() ? "" : ", ") + std::string(name);
    Note(section, key, "= " + Printable(text) + " is none of " + all);
    return fallback;
}

std::string SettingsFile::Text(const char* section, const char* key, size_t longest,
                               const std::string& fallback) {
    std::string text;
    if (!Read(section, key, &text))
        return fallback;
    if (text.size() <= longest)
        return text;
    Note(section, key, "is longer than " + std::to_string(longest) + " bytes");
    return fallback;
}

std::vector<std::string> SettingsFile::NameList(const char* section) const {
    std::vector<std::string> names;
    std::string buffer(1 << 16, '\0');
    const DWORD length = GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), path.c_str());
    for (size_t at = 0; at < length;) {
        const size_t end = buffer.find('\0', at);
        if (end == std::string::npos || end == at)
            break;
        names.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

std::vector<std::string> SettingsFile::Keys(const char* section) {
    if (!readable)
        return {};
    return NameList(section);
}

void SettingsFile::Refuse(const char* section, const char* key, const std::string& why) {
    Note(section, key, why);
}

void SettingsFile::ReportProblems() {
    if (problems.empty())
        return;
    std::string line = "gravity: settings " + Printable(path) + ":";
    for (size_t i = 0; i < problems.size(); ++i)
        line += (i == 0 ? " " : "; ") + problems[i];
    std::fprintf(report, "%s; the defaults are used instead\n", line.c_str());
    std::fflush(report);
    problems.clear();
}

bool SettingsFile::WriteRaw(const char* section, const char* key, const char* value) {
    if (!writable)
        return false;
    // The sections set aside go first: the profile calls would mix their values with those of
    // the section they seem to lie in.
    if (!foreignSections.empty() && !RemoveForeignSections())
        return false;
    if (WritePrivateProfileStringA(section, key, value, path.c_str()))
        return true;
    const DWORD error = GetLastError();
    writable = false; // once: the rest of this run's settings would fail alike
    std::fprintf(report,
                 "gravity: cannot write the settings to %s (%s); this run's settings are "
                 "not kept\n",
                 Printable(path).c_str(), WhyNot(error));
    std::fflush(report);
    return false;
}

void SettingsFile::Write(const char* section, const char* key, const std::string& value,
                         const std::string& missingAs) {
    if (!writable || path.empty())
        return;
    const std::string name = std::string(section) + "/" + key;
    const Held before = held.count(name) ? held[name] : Held{};
    if (!bad.count(name) && (before.present ? before.text == value : value == missingAs))
        return;
    if (!versionWritten) {
        if (!WriteRaw(GRAVITY_SECTION, VERSION_KEY, std::to_string(VERSION).c_str()))
            return;
        versionWritten = true;
    }
    if (WriteRaw(section, key, value.c_str())) {
        held[name] = Held{true, value};
        bad.erase(name);
    }
}

void SettingsFile::RemoveBadValues() {
    if (writable && !foreignSections.empty())
        RemoveForeignSections();
    for (const auto& [name, where] : bad)
        if (held.count(name) && held[name].present && writable)
            WriteRaw(where.first.c_str(), where.second.c_str(), nullptr);
    bad.clear();
}

void SettingsFile::Finish() {
    RemoveBadValues();
    // The file as this run's writes left it: a section whose name the profile calls wrote in a
    // spelling of their own (bytes that are no UTF-8) may read back below another one; such a
    // leftover goes too, without a word, so that the next run finds nothing to say.
    if (writable && (readable || versionWritten)) {
        NoteForeignSections(false);
        RemoveForeignSections();
    }
    // A file set aside is followed by a new one, even when this run changed nothing.
    if (setAside && writable && !versionWritten &&
        WriteRaw(GRAVITY_SECTION, VERSION_KEY, std::to_string(VERSION).c_str()))
        versionWritten = true;
    setAside = false;
}

void SettingsFile::RemoveSection(const char* section) {
    if (!writable || path.empty() || Keys(section).empty())
        return;
    const std::string prefix = std::string(section) + "/";
    for (auto it = held.begin(); it != held.end();)
        it = it->first.rfind(prefix, 0) == 0 ? held.erase(it) : std::next(it);
    for (auto it = bad.begin(); it != bad.end();)
        it = it->first.rfind(prefix, 0) == 0 ? bad.erase(it) : std::next(it);
    WriteRaw(section, nullptr, nullptr);
}
