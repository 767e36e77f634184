// Number and text conversions of the system file: std::to_chars and std::from_chars, so
// neither the writer nor the reader depends on the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/system_file_schema.h"

// Appends v in the shortest form that reads back to the same bits ("-0", "1e-05", "0.1").
void AppendNumber(std::string& out, double v);
void AppendNumber(std::string& out, float v);
void AppendNumber(std::string& out, int64_t v);
void AppendNumber(std::string& out, bool v); // 0 or 1

// Reads the whole of text into v. Returns what is wrong, named after `name` ("mass 'abc' is
// not a number"), or an empty string. A leading '+' is accepted; spaces are not (trim first).
std::string ReadNumber(std::string_view text, const char* name, double& v);
std::string ReadNumber(std::string_view text, const char* name, float& v);
std::string ReadNumber(std::string_view text, const char* name, int64_t& v);
std::string ReadNumber(std::string_view text, const char* name, bool& v);

// Reads a coded value by its name in t.
std::string ReadName(std::string_view text, const char* name, const NameTable& t, int& v);

// text without leading and trailing spaces and tabs.
std::string_view TrimBlanks(std::string_view text);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF) without NUL bytes.
bool IsValidUtf8(std::string_view text);

// text in single quotes for a message: at most 40 bytes of it, control characters as '?'.
std::string Quoted(std::string_view text);
