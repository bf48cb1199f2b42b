/*
 * Joins the program's arguments into one line of quoted texts, then looks at how that line ends to
 * either store a book's name in the settings or hand back a game's path.
 */
#include "shell/CommandLine.h"

#include <cstring>

namespace {

// The text without its first and its last character.
CByteString Inner(const CByteString& text) {
    CByteString inner;
    // Written as i + 1 because length - 1 would wrap around for an empty text.
    for (std::uint32_t i = 1; i + 1 < text.length; ++i) inner += text.data[i];
    return inner;
}

}  // namespace

CByteString BuildCommandLine(int count, const char* const* arguments) {
    CByteString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += '"';
        text += arguments[i];
        text += '"';
    }
    return text;
}

void ApplyCommandLine(const CByteString& text, CSettings& settings, CByteString& gamePath) {
    if (text.length <= 5) return;
    // For "a.pgn" in quotes, 7 characters, this points at index 2: four characters of ending, then
    // the closing quote, which is not compared.
    const char* ending = text.data + text.length - 5;
    if (std::memcmp(ending, ".gbk", 4) == 0) {
        settings.SetString(BookFileNameValue, Inner(text).c_str());
    } else if (std::memcmp(ending, ".pgn", 4) == 0) {
        gamePath = Inner(text);
    }
}
