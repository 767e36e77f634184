// The API's narrow strings are UTF-8: every text the program hands the platform (titles,
// message boxes, dialog and menu texts, file names, drawn text) and every text it reads back.
#pragma once

#include <QString>

#include <string>

// A text from the program; null reads as empty, bytes that are not UTF-8 as U+FFFD.
QString FromApiText(const char* text);
QString FromApiText(const char* text, qsizetype bytes);
// A text for the program, as UTF-8.
std::string ToApiString(const QString& text);
// Copies `text` as UTF-8 into `buffer` of `size` bytes with its NUL, cut before the first
// character that does not fit whole (never inside one); returns the bytes copied before
// the NUL (0 when size <= 0, which writes nothing).
int CopyApiText(const QString& text, char* buffer, int size);
