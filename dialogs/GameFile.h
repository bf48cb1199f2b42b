#pragma once

#include <cstdint>

#include "base/ByteString.h"

class CWindowBase;
class CDatabase;

// The file that Load game opened last, and the game of it that is the current game: Next
// game and Previous game step through its games without the list.

// Opens the file in database and loads from it: the only game at once, or, when the file
// holds more than one, the game the user chooses in the list "Games - NAME". The file is
// indexed on a worker thread; the list shows the rows indexed so far with the progress.
void LoadFromGameFile(CWindowBase& window, CDatabase& database, const CByteString& path);

// The database Load game opens files in: the window's shared one, else one of its own.
CDatabase& GameFileDatabase();

// The last file's path (empty before the first load) and the number of its current game.
const CByteString& LastGameFile();
std::int32_t LastGameNumber();
// Forgets the last file (a new database, the tests).
void ForgetLastGameFile();

// How long a load waits for the index before it shows the list with its progress: a small
// file never shows the list unless it holds several games.
inline constexpr unsigned ListDelayMilliseconds = 300;
