// The system file (".gravity"): a SystemDescription as UTF-8 text, "# key = value" header
// lines, then a header row and one CSV row per object in list order. Numbers are written in
// the shortest form that reads back to the same bits and read without the locale, so a
// system saved and opened again continues exactly as the one never saved.
// docs/system-file.md describes the format.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/system_description.h"
#include "core/whole_file.h"

// Larger files are refused whole: room for the most bodies a system holds (10^6) with long
// rows, names and a merge log. A file is read a piece at a time, never held whole.
inline constexpr size_t MAX_SYSTEM_FILE_BYTES = size_t{1} << 30;
inline constexpr size_t MAX_SYSTEM_LINE_BYTES = 4096; // longest line, line break excluded

// Why a file was not read or written: the file, the line (0 when the whole file is
// concerned) and what is wrong.
struct SystemFileError {
    std::string file;
    long line = 0;
    std::string what;

    // "FILE:LINE: what", or "FILE: what" without a line.
    std::string Text() const;
};

// Reads and checks a whole file into out; out is left alone unless the file is good.
// Refused: anything but a regular file (folder, pipe, device), more than
// MAX_SYSTEM_FILE_BYTES, a file that changes size while it is read, and every file
// ParseSystemText refuses. maxBodies: the most bodies accepted (text lines not counted).
bool ReadSystemFile(const std::string& path, size_t maxBodies, SystemDescription& out,
                    SystemFileError& error);

// The same for text already in memory; `name` is what error.file says.
bool ParseSystemText(std::string_view text, const std::string& name, size_t maxBodies,
                     SystemDescription& out, SystemFileError& error);

// The file's text for d (written as it is; WriteSystemFile checks first).
std::string FormatSystemText(const SystemDescription& d);
// The same text handed to sink a piece of about a megabyte at a time, each ending with a
// line; false when the sink refused a piece.
bool WriteSystemText(const SystemDescription& d, const ByteSink& sink);

// Checks d and writes it to path whole or not at all: a temporary file in the same
// folder, flushed to disk, then renamed over path. On failure nothing is left behind and
// path keeps what it held.
bool WriteSystemFile(const std::string& path, const SystemDescription& d, SystemFileError& error);
