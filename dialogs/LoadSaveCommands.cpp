// Load game and Save game: PGN files chosen in the file dialogs, read and written through
// CDatabase.

#include <sys/stat.h>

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
#include "dialogs/GameFile.h"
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

CByteString FileName(const CByteString& path) {
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    return CByteString(slash != nullptr ? slash + 1 : text);
}

}  // namespace

CDatabase& GameFileDatabase() {
    if (CDatabase* shared = DialogServices().sharedDatabase) return *shared;
    // Without the window's shared database, one of the commands' own that outlives the loads.
    static CPgnReader reader;
    static CDatabase database(&reader);
    return database;
}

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

    LoadFromGameFile(window, GameFileDatabase(), name);
    return 0;
}

namespace {

// Adds the current game at the end of the file; the bytes already there stay as they are.
bool AppendToFile(CWindowBase& window, const CByteString& name) {
    // A last game without a line end would run into the new game's first tag.
    std::FILE* file = std::fopen(name.c_str(), "rb");
    bool needsLineEnd = false;
    if (file != nullptr) {
        if (std::fseek(file, -1, SEEK_END) == 0) needsLineEnd = std::fgetc(file) != '\n';
        std::fclose(file);
    }
    CPgnReader reader;
    CDatabase target(&reader);
    CAppState& app = AppState();
    bool written = true;
    if (needsLineEnd) {
        std::FILE* out = std::fopen(name.c_str(), "ab");
        written = out != nullptr && std::fputs("\n\n", out) >= 0;
        if (out != nullptr) written = std::fclose(out) == 0 && written;
    }
    written = written && target.AppendGame(name.c_str(), *app.game);
    if (!written) {
        std::int32_t code = 0;
        CByteString why;
        target.GetError(&code, &why);
        CByteString text("Could not add the game to ");
        text += name;
        if (!why.IsEmpty()) {
            text += ": ";
            text += why;
        }
        ShowDialogMessage(&window, text.c_str());
    }
    return written;
}

}  // namespace

std::intptr_t SaveGameCommand(CWindowBase& window) {
    // The engine's move waits until the whole sequence is done.
    CDialogOpenScope open;
    const CByteString folder = DocumentsFolder();
    FileDialogOptions options = GameFileOptions(folder);
    options.title = "New file";
    options.save = true;
    options.confirmCreate = true;
    // An existing file is asked about below, with adding to it beside replacing it.
    options.confirmOverwrite = false;
    const CByteString name = ChooseDialogFile(&window, options);
    if (name.IsEmpty()) return 0;

    bool append = false;
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        CByteString question(FileName(name));
        question += " already exists. Add the game to its games, or replace the file by it?";
        const int answer =
            AskDialogChoice(&window, question.c_str(), {AddToFileText, ReplaceFileText, "Cancel"});
        if (answer != 0 && answer != 1) return 0;
        append = answer == 0;
    }

    // The new content is written beside the file and takes its place only once it is
    // complete and on the disk: until then (the details dialog, a crash, a full disk) the
    // old file stays as it was. Creating the temporary file first tells at once whether
    // the folder can take the file.
    CFileReplacement replacement;
    if (!append && !replacement.Begin(name.c_str())) {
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
    if (append) {
        if (!AppendToFile(window, name)) return 0;
    } else {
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
    }

    // The shared database sees the new content when it has this file open.
    CDatabase* shared = DialogServices().sharedDatabase;
    if (shared != nullptr && shared->GetPath() == name) {
        CWaitCursor wait;
        shared->Open(name.c_str());
    }
    return 0;
}

void LoadDroppedFile(CWindowBase& window, const char* path) {
    if (path == nullptr || *path == '\0') return;
    LoadFromGameFile(window, GameFileDatabase(), CByteString(path));
}
