// Fixture of the settings tests: a scratch folder per test process holding the settings file,
// what a run reports on its error stream, and the file's values read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/api.h"

// A stream standing in for stderr, read back as lines.
class ReportStream {
  public:
    ReportStream() : stream(open_memstream(&buffer, &size)) {}
    ~ReportStream() {
        std::fclose(stream);
        std::free(buffer);
    }
    ReportStream(const ReportStream&) = delete;
    ReportStream& operator=(const ReportStream&) = delete;

    std::FILE* Stream() const { return stream; }
    std::vector<std::string> Lines() {
        std::fflush(stream);
        std::vector<std::string> lines;
        const std::string text(buffer, size);
        for (size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos;
             start = nl + 1)
            lines.push_back(text.substr(start, nl - start));
        return lines;
    }

  private:
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* stream;
};

class SettingsFolder {
  public:
    SettingsFolder()
        : root(std::filesystem::temp_directory_path() / ("settings_" + std::to_string(::getpid()))),
          path((root / "gravity" / "gravity.ini").string()) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~SettingsFolder() { std::filesystem::remove_all(root); }

    // A value of the file, "<none>" when it is not there.
    std::string Value(const char* section, const char* key) const {
        char text[4200];
        GetPrivateProfileStringA(section, key, "<none>", text, sizeof text, path.c_str());
        return text;
    }
    // The file written as given (its folder made first).
    void Write(const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Bytes(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const std::filesystem::path root;
    const std::string path; // root/gravity/gravity.ini
};
