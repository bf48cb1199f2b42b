#include "window/CommandLine.h"

#include <cstring>

namespace {

// The text without its first and its last character.
CByteString Inner(const CByteString& text) {
    CByteString inner;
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

std::vector<CByteString> SplitCommandLine(const CByteString& text) {
    std::vector<CByteString> parts;
    if (text.IsEmpty()) return parts;
    if (text.data[0] != '"') {
        parts.push_back(text);
        return parts;
    }
    // Arguments hold no quotation marks (the program refuses such paths), so each ends
    // at a quotation mark followed by a blank and the next one's opening mark.
    CByteString part;
    for (std::uint32_t i = 0; i < text.length; ++i) {
        if (text.data[i] == '"' && i + 2 < text.length && text.data[i + 1] == ' ' &&
            text.data[i + 2] == '"' && part.length > 0) {
            part += '"';
            parts.push_back(part);
            part = "";
            ++i;  // the blank
            continue;
        }
        part += text.data[i];
    }
    if (!part.IsEmpty()) parts.push_back(part);
    return parts;
}

void ApplyCommandLine(const CByteString& text, CSettings& settings, CByteString& gamePath) {
    for (const CByteString& argument : SplitCommandLine(text)) {
        if (argument.length <= 5) continue;
        const char* ending = argument.data + argument.length - 5;
        if (std::memcmp(ending, ".gbk", 4) == 0) {
            settings.SetString(BookFileNameValue, Inner(argument).c_str());
        } else if (std::memcmp(ending, ".pgn", 4) == 0) {
            gamePath = Inner(argument);
        }
    }
}
