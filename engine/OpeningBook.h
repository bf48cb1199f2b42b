#pragma once

#include <cstdint>
#include <functional>

#include "base/ByteString.h"
#include "settings/Settings.h"

// The engine call that names the book; the engine binding implements it with SetBook.
class CBookTarget {
  public:
    virtual ~CBookTarget() = default;
    virtual void SetBook(const char* path, std::int32_t mode) = 0;
};

// Tells the user something that needs an answer before the program goes on: the shell
// shows it in a message box captioned "Pawnwise light" with an OK button.
using UserMessage = std::function<void(const char* text)>;

inline constexpr char BookFileValue[] = "Bookfilename";
inline constexpr char DefaultBookPath[] = "\\My documents\\tbxbook.gbk";
inline constexpr std::int64_t MaxBookBytes = 60000;
// UTF-8, as all of the program's text.
inline constexpr char BookTooLargeMessage[] =
    "Pawnwise light can\xC2\xB4t handle books larger\nthan 60.000 bytes.\nBook is switched off "
    "now.";

// The book step before each search: the path from "Bookfilename" (the default path while it
// is missing), mapped from the handheld's folders to this machine's; a file above the size
// limit is reported and passed switched off. A missing file is not reported: the engine gets
// the path with bookMode and decides itself.
void SelectBook(const CSettings& settings, std::int32_t bookMode, CBookTarget& engine,
                const UserMessage& tellUser);
