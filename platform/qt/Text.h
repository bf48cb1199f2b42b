#pragma once

// Text at the boundary to Qt: the program's 8-bit texts are UTF-8; bytes that are no valid
// UTF-8 (old files are often Latin-1) are widened one by one as Latin-1.

#include <QString>
#include <vector>

#include "base/ByteString.h"

// Widens the text. With offsets, offsets[i] becomes the UTF-16 position of byte i, for
// i = 0 .. length (the last one is the length of the result).
QString Widen(const char* text, std::vector<int>* offsets = nullptr);
CByteString Narrow(const QString& text);

// The UTF-16 text of a multi-line control: line ends of the form CR LF become one line break,
// and offsets[i] is where byte i of the text lands (i = 0 .. length).
QString WidenMultiLineText(const char* text, std::vector<int>& offsets);
// The byte of the program's text at a UTF-16 position of such a text, and back.
int ByteOffsetOfPosition(const std::vector<int>& offsets, int position);
int PositionOfByte(const std::vector<int>& offsets, int byteOffset);
