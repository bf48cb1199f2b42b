// Copy position, Copy game and Paste: the clipboard holds FEN or PGN text.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/GameLifecycle.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogSupport.h"
#include "game/Game.h"
#include "pgn/PgnReader.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WindowBase.h"
#include "rules/Position.h"

namespace {

// The fields of a FEN, as far as its shape goes: eight ranks of pieces and digits that fill
// eight files each, the side to move, castling rights and an en-passant square; the two
// counters may be left out.
bool LooksLikeFen(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > at) fields.push_back(text.substr(at, end - at));
        at = end;
    }
    if (fields.size() != 4 && fields.size() != 6) return false;
    int ranks = 1;
    int files = 0;
    for (char c : fields[0]) {
        if (c == '/') {
            if (files != 8) return false;
            ++ranks;
            files = 0;
        } else if (c >= '1' && c <= '8') {
            files += c - '0';
        } else if (std::strchr("pnbrqkPNBRQK", c) != nullptr) {
            ++files;
        } else {
            return false;
        }
        if (files > 8) return false;
    }
    if (ranks != 8 || files != 8) return false;
    if (fields[1] != "w" && fields[1] != "b") return false;
    if (fields[2] != "-" && fields[2].find_first_not_of("KQkq") != std::string::npos) return false;
    const std::string& ep = fields[3];
    if (ep != "-" &&
        !(ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h' && (ep[1] == '3' || ep[1] == '6')))
        return false;
    for (std::size_t i = 4; i < fields.size(); ++i)
        if (fields[i].empty() || fields[i].size() > 9 ||
            fields[i].find_first_not_of("0123456789") != std::string::npos)
            return false;
    return true;
}

// Reads the first game of PGN text; null with the reason when it cannot be read.
CGame* ReadPgnText(const std::string& text, CByteString* why) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        *why = "no temporary file";
        return nullptr;
    }
    CGame* game = nullptr;
    if (std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
        std::fseek(file, 0, SEEK_SET) == 0) {
        CPgnReader reader;
        std::int64_t end = 0;
        if (!reader.ReadGame(file, 0, &end, &game)) {
            delete game;
            game = nullptr;
            *why = reader.LastFailure();
        }
    } else {
        *why = "no room for the text";
    }
    std::fclose(file);
    return game;
}

// Whether the PGN reader made something of the text: a tag that is not the new game's
// own empty roster, or a move.
bool HoldsAGame(CGame& game, const std::string& text) {
    return game.Root()->childCount > 0 || text.find('[') != std::string::npos;
}

void InstallPasted(CWindowBase& window, CGame* game) {
    CTakeTimeStamps take;
    game->Walk(take);
    // As with Load game, the game left goes into the autosave ring first.
    Autosave();
    InstallGame(game);
    window.Invalidate(nullptr, true);
}

}  // namespace

std::intptr_t CopyPositionCommand(CWindowBase&) {
    CAppState& app = AppState();
    char fen[FenBufferSize];
    app.gamePosition->GetFen(fen);
    SetClipboardText(fen);
    return 0;
}

std::intptr_t CopyGameCommand(CWindowBase&) {
    CAppState& app = AppState();
    if (!app.game) return 0;
    app.game->SetOptions(75, true, true, true, true, false);
    SetClipboardText(app.game->ToString().c_str());
    return 0;
}

std::intptr_t PasteCommand(CWindowBase& window) {
    std::string text = ClipboardText().c_str();
    // Blanks and line ends around the text are no part of it.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (text.empty()) {
        ShowDialogMessage(&window, "The clipboard holds no text");
        return 0;
    }

    if (text.find('\n') == std::string::npos && LooksLikeFen(text)) {
        CPosition position;
        position.SetFromFen(text.c_str());
        if (!position.IsLegalPosition()) {
            ShowDialogMessage(&window, "The position on the clipboard is not legal");
            return 0;
        }
        char fen[FenBufferSize];
        position.GetFen(fen);
        std::string pgn = "[SetUp \"1\"]\n[FEN \"";
        pgn += fen;
        pgn += "\"]\n\n*\n";
        CByteString why;
        CGame* game = ReadPgnText(pgn, &why);
        if (game == nullptr) {
            CByteString message("The position on the clipboard cannot be set up: ");
            message += why;
            ShowDialogMessage(&window, message.c_str());
            return 0;
        }
        InstallPasted(window, game);
        return 0;
    }

    CByteString why;
    CGame* game = ReadPgnText(text + "\n", &why);
    if (game != nullptr && !HoldsAGame(*game, text)) {
        delete game;
        game = nullptr;
    }
    if (game == nullptr) {
        CByteString message("The clipboard holds neither a FEN position nor a PGN game");
        if (!why.IsEmpty() && (text[0] == '[' || (text[0] >= '0' && text[0] <= '9'))) {
            message += " (";
            message += why;
            message += ")";
        }
        ShowDialogMessage(&window, message.c_str());
        return 0;
    }
    InstallPasted(window, game);
    return 0;
}
