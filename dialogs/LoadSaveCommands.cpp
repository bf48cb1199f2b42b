// Load game and Save game: PGN files chosen in the file dialogs, read and written through
// CDatabase.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/FileReplace.h"

#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/GameLifecycle.h"
#include "database/Database.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogSupport.h"
#include "game/Game.h"
#include "pgn/PgnReader.h"
#include "platform/Paths.h"
#include "platform/ui/Services.h"
#include "platform/ui/WindowBase.h"

namespace {

// What both file dialogs share. The documents folder stands for the program's folder of the
// handheld: on a desktop the program's folder is usually not the user's to write into.
FileDialogOptions GameFileOptions(const CByteString& startFolder) {
    FileDialogOptions options;
    options.filterDescription = ".pgn file (*.pgn)";
    options.filterPattern = "*.pgn";
    options.defaultExtension = "pgn";
    options.startFolder = startFolder.c_str();
    return options;
}

// The text goes into the message as it is: a name is never a format.
CByteString CouldNotOpen(const CByteString& name, const char* after) {
    CByteString text("Could not open ");
    text += name;
    text += after;
    return text;
}

}  // namespace

CByteString ChooseGameFile(CWindowBase& window) {
    const CByteString folder = DocumentsFolder();
    FileDialogOptions options = GameFileOptions(folder);
    options.title = "Select file";
    options.mustExist = true;
    return ChooseDialogFile(&window, options);
}

std::intptr_t LoadGameCommand(CWindowBase& window) {
    const CByteString name = ChooseGameFile(window);
    if (name.IsEmpty()) return 0;

    // Without the window's shared database, one for this load.
    std::unique_ptr<CPgnReader> ownReader;
    std::unique_ptr<CDatabase> ownDatabase;
    CDatabase* database = DialogServices().sharedDatabase;
    if (database == nullptr) {
        ownReader = std::make_unique<CPgnReader>();
        ownDatabase = std::make_unique<CDatabase>(ownReader.get());
        database = ownDatabase.get();
    }

    bool opened;
    {
        CWaitCursor wait;
        opened = database->Open(name.c_str());
    }
    if (!opened) {
        ShowDialogMessage(&window, CouldNotOpen(name, "").c_str());
        return 0;
    }
    CGame* game = database->GameAt(0);
    if (game == nullptr) {
        // Nothing changes, and the user learns why.
        CByteString text;
        if (database->GetIndex().Count() == 0) {
            text = "No game in ";
            text += name;
        } else {
            text = "Could not read game 1 of ";
            text += name;
            text += ": ";
            CByteString why = database->ReadFailure();
            if (why.IsEmpty()) {
                std::int32_t code = 0;
                database->GetError(&code, &why);
            }
            text += why;
        }
        ShowDialogMessage(&window, text.c_str());
        return 0;
    }
    CTakeTimeStamps take;
    game->Walk(take);
    // The game left is kept in the autosave ring before the new one replaces it.
    Autosave();
    InstallGame(game);
    window.Invalidate(nullptr, true);
    return 0;
}

std::intptr_t SaveGameCommand(CWindowBase& window) {
    // The engine's move waits until the whole sequence is done.
    CDialogOpenScope open;
    const CByteString folder = DocumentsFolder();
    FileDialogOptions options = GameFileOptions(folder);
    options.title = "New file";
    options.save = true;
    options.confirmCreate = true;
    options.confirmOverwrite = true;
    const CByteString name = ChooseDialogFile(&window, options);
    if (name.IsEmpty()) return 0;

    // The new content is written beside the file and takes its place only once it is
    // complete and on the disk: until then (the details dialog, a crash, a full disk) the
    // old file stays as it was. Creating the temporary file first tells at once whether
    // the folder can take the file.
    CFileReplacement replacement;
    if (!replacement.Begin(name.c_str())) {
        CByteString text("Not a regular file ");
        text += name;
        if (replacement.Failure() != FileOpenFailure::NotRegular) text = CouldNotOpen(name, " ");
        ShowDialogMessage(&window, text.c_str());
        return 0;
    }

    // Whatever the user does with the details, the game is saved.
    GameDetailsCommand(window);

    CAppState& app = AppState();
    if (!app.game) return 0;
    CompleteTags(false);
    app.game->SetOptions(75, true, true, true, true, false);
    const bool written = app.game->ToFile(replacement.Stream());
    if (!written || !replacement.Commit()) {
        const int error = written ? replacement.Error() : errno;
        replacement.Abandon();
        CByteString text("Could not save the game to ");
        text += name;
        text += ": ";
        text += std::strerror(error != 0 ? error : EIO);
        ShowDialogMessage(&window, text.c_str());
        return 0;
    }

    // The shared database sees the new content when it has this file open.
    CDatabase* shared = DialogServices().sharedDatabase;
    if (shared != nullptr && shared->GetPath() == name) {
        CWaitCursor wait;
        shared->Open(name.c_str());
    }
    return 0;
}
