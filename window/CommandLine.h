#pragma once

#include <vector>

#include "base/ByteString.h"
#include "settings/Settings.h"

// The handheld handed the program one command-line text with quoted paths. Here the text
// is rebuilt from the arguments, each in quotation marks, so that the same rule reads it.

// The arguments after the program's name (argv[first] ...), each quoted, separated by
// blanks; the program's own options are not part of it.
CByteString BuildCommandLine(int count, const char* const* arguments);

// The quoted arguments of a text that BuildCommandLine made, each with its quotation
// marks; any other text is one argument as it stands. Empty for an empty text.
std::vector<CByteString> SplitCommandLine(const CByteString& text);

// Each argument of the text (SplitCommandLine): one longer than five characters whose last
// five are ".gbk" and one more (the closing quotation mark) stores the text between its
// first and its last character as the book's path; ".pgn" and one more gives the path of a
// game to open, returned in gamePath.
void ApplyCommandLine(const CByteString& text, CSettings& settings, CByteString& gamePath);

inline constexpr char BookFileNameValue[] = "Bookfilename";
