#pragma once

#include "base/ByteString.h"

class CWindowBase;

// The options of the file dialogs. Texts are UTF-8; null means none.
struct FileDialogOptions {
    const char* title = nullptr;
    const char* filterDescription = nullptr;  // ".pgn file (*.pgn)"
    const char* filterPattern = nullptr;      // "*.pgn"; several patterns separated by blanks
    const char* defaultExtension = nullptr;   // "pgn": added to a name typed without one
    const char* startFolder = nullptr;
    bool save = false;              // a save dialog; otherwise an open dialog
    bool mustExist = false;         // open: only existing files can be chosen
    bool confirmCreate = false;     // save: ask before a file that does not exist is created
    bool confirmOverwrite = false;  // save: ask before an existing file is replaced
};

// Runs a modal file dialog (never the desktop's native one, so that it behaves the same
// everywhere) and returns the chosen path as UTF-8, or the empty text when the user cancelled.
CByteString ChooseFile(CWindowBase* owner, const FileDialogOptions& options);
