// What a body may be called: the rules of a body's name, which the system file, the presets
// and any dialog share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest name, in bytes of its UTF-8 text.
inline constexpr size_t MAX_BODY_NAME_BYTES = 32;

// What is wrong with name as a body's name, or an empty string when it is fine. A name is
// UTF-8 text of at most MAX_BODY_NAME_BYTES bytes without commas (it is a field of a CSV
// row), control characters (C0, DEL or C1) or a space at either end (the file's reader
// trims them); the empty name means the body is unnamed.
std::string BodyNameProblem(std::string_view name);
