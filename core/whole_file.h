// Whole files in one go: reading a regular file of bounded size, and replacing a file
// atomically so that readers see the old bytes or the new ones, never a part.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The bytes of path, which must be a regular file (not a folder, pipe, socket or device)
// of at most maxBytes bytes that does not change size while it is read. Opening never
// blocks. On failure `why` says what is wrong ("is a folder, not a regular file").
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why);

// A regular file read piece by piece, with the checks of ReadWholeFile: what it is, its size,
// and that the size does not change while it is read. Closed when destroyed.
class FileReader {
  public:
    FileReader() = default;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader();

    // Opens path (never blocking) and checks it as ReadWholeFile does.
    bool Open(const std::string& path, size_t maxBytes, std::string& why);
    // Appends the next bytes of the file, at most `most` of them, to out. Appends nothing at
    // the end of a file of the size it had when opened; false, with `why`, when it cannot be
    // read or has grown or been cut short meanwhile.
    bool Append(std::string& out, size_t most, std::string& why);
    size_t Size() const { return size; } // bytes when opened

  private:
    int fd = -1;
    size_t size = 0; // when opened
    size_t got = 0;  // read so far
};

// Writes one piece of a file's bytes; false when it could not be written.
using ByteSink = std::function<bool(std::string_view)>;

// Writes bytes to a new temporary file in path's folder, flushes it to disk and renames it
// over path. An existing path keeps its permissions; on failure path is untouched, the
// temporary file is removed and `why` says what went wrong. Only a regular file is replaced:
// a path that is a folder, a device, a pipe or a socket is refused and left as it is; a
// symbolic link is written through (the regular file it leads to is replaced, in that file's
// folder, and the link stays), and one that leads to anything else or to nothing is refused.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes, std::string& why);
// The same with the bytes made piece by piece: fill hands each piece to the sink it is given,
// and returns false when a piece could not be written (the sink said so) or it gave up.
bool ReplaceWholeFileFrom(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                          std::string& why);

// Removes the temporary files of the replacements under way, so that a program ended by a
// signal leaves none behind. Async-signal-safe: for a signal handler, which then ends the
// program (the replacements do not go on).
void RemoveTemporariesUnderWay();
