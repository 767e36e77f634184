// The program's settings file, through the platform's profile calls, with the checks that keep
// a bad file from changing the start: every value read is checked against its range and a bad
// one gives the default; a file that cannot be read gives the defaults; what was wrong is told
// in one line on stderr, and a file that cannot be written is reported once.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class SettingsFile {
  public:
    static constexpr int VERSION = 1; // [gravity] version of the files this program writes

    // `path`: the file (empty: none; nothing is read or written); `report`: where the lines
    // about a bad file go.
    explicit SettingsFile(std::string path, std::FILE* report = stderr);
    // $XDG_CONFIG_HOME/gravity/gravity.ini, or $HOME/.config/gravity/gravity.ini when
    // XDG_CONFIG_HOME is unset or not absolute; "" when neither gives an absolute folder.
    static std::string DefaultPath();

    const std::string& Path() const { return path; }

    // Looks at the file before anything is read. A section whose name holds "/" or "\\" is
    // set aside as a bad value is: noted, never read, removed by the run's first write. Missing:
    // all defaults, nothing said. Not
    // readable: all defaults, noted. No settings file (malformed, or without a version): all
    // defaults, noted, and set aside as <path>.bad; the run's writes, or Finish, start a new one.
    // Written by a later version: all defaults, noted, and left alone (never written).
    void Open();

    // A whole number in [lowest, highest] from section/key; `fallback` when it is missing or
    // bad (not a whole number, or out of range: noted).
    int Int(const char* section, const char* key, int lowest, int highest, int fallback);
    // 0 or 1.
    bool Flag(const char* section, const char* key, bool fallback);
    // One of `names` (its index); `fallback` when missing or none of them (noted).
    int Choice(const char* section, const char* key, const std::vector<const char*>& names,
               int fallback);
    // A text of at most `longest` bytes; `fallback` when missing or longer (noted).
    std::string Text(const char* section, const char* key, size_t longest,
                     const std::string& fallback);
    // The names of the section's keys.
    std::vector<std::string> Keys(const char* section);
    // Notes a value that was read but could not be used, with why ("cannot be loaded").
    void Refuse(const char* section, const char* key, const std::string& why);

    // The one line about what was wrong, when anything was; then forgets it.
    void ReportProblems();

    // Writes section/key = value unless the file already holds that value. A value that was
    // missing is written only when it differs from `missingAs`, the default the reader used.
    void Write(const char* section, const char* key, const std::string& value,
               const std::string& missingAs);
    // Removes the section (when the file has it).
    void RemoveSection(const char* section);
    // Removes the values found bad that no Write has replaced, and the sections set aside, so
    // they are not reported again.
    void RemoveBadValues();
    // The end of a run's writes: RemoveBadValues, and a file set aside at Open gets its new
    // file (with the version) even when nothing else was written.
    void Finish();

  private:
    // What the file held for each key read (absent: missing or bad).
    struct Held {
        bool present = false;
        std::string text;
    };

    std::string path;
    std::FILE* report;
    bool readable = false;       // Open found a settings file of this version
    bool writable = true;        // false for a later version's file, and after a write failed
    bool versionWritten = false; // this run wrote the version key (before its first value)
    bool setAside = false;       // Open moved a file that held no settings to <path>.bad
    std::map<std::string, Held> held;
    std::map<std::string, std::pair<std::string, std::string>> bad; // name -> section, key
    std::vector<std::string> problems;
    // Sections of the file whose names hold "/" or "\\": never read, noted, and removed before
    // the first write.
    std::vector<std::string> foreignSections;

    bool Read(const char* section, const char* key, std::string* text); // false: missing
    void Note(const char* section, const char* key, const std::string& what);
    bool WriteRaw(const char* section, const char* key, const char* value);
    // The keys of section, or with a null section the sections, as the profile calls list them.
    std::vector<std::string> NameList(const char* section) const;
    void NoteForeignSections(bool said = true); // said: each goes into the report
    bool RemoveForeignSections();               // false when a removal failed (reported)
};
