// Whole files in one go: reading a regular file of bounded size, and replacing a file
// atomically so that readers see the old bytes or the new ones, never a part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bytes of path, which must be a regular file (not a folder, pipe, socket or device)
// of at most maxBytes bytes that does not change size while it is read. Opening never
// blocks. On failure `why` says what is wrong ("is a folder, not a regular file").
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why);

// Writes bytes to a new temporary file in path's folder, flushes it to disk and renames it
// over path. An existing path keeps its permissions; on failure path is untouched, the
// temporary file is removed and `why` says what went wrong. Only a regular file is replaced:
// a path that is a folder, a device, a pipe or a socket is refused and left as it is; a
// symbolic link is written through (the regular file it leads to is replaced, in that file's
// folder, and the link stays), and one that leads to anything else or to nothing is refused.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes, std::string& why);

// Removes the temporary files of the replacements under way, so that a program ended by a
// signal leaves none behind. Async-signal-safe: for a signal handler, which then ends the
// program (the replacements do not go on).
void RemoveTemporariesUnderWay();
