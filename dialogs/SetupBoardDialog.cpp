// Setup board: the board dialog, where pieces are put on and taken off a small board, then
// the position dialog with the castling rights, the side to move and the en-passant file.
// A new game starts from the composed position when it is legal and differs from the game's.

#include <cstring>

#include "board/BoardGeometry.h"
#include "board/BoardView.h"
#include "controller/AppState.h"
#include "controller/Autosave.h"
#include "controller/ControllerView.h"
#include "controller/GameLifecycle.h"
#include "controller/SearchControl.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogResources.h"
#include "dialogs/DialogSupport.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "platform/ui/DeviceContext.h"

namespace {

constexpr int SetupSquareSize = 24;
// The palette under the board: White's pieces in the upper row, Black's in the lower, in the
// order of the piece strip (pawn, knight, bishop, rook, queen, king).
constexpr int PaletteLeft = 16;
constexpr int PaletteTop = 214;
constexpr int PaletteBlackTop = 237;
constexpr int PaletteWidth = 6 * SetupSquareSize;
constexpr int PaletteHitRight = 184;
constexpr int PaletteHitBottom = 262;
constexpr Colour FrameColour = Rgb(255, 0, 0);

const std::uint8_t PaletteColumnPiece[6] = {WhitePawn, WhiteKnight, WhiteBishop,
                                            WhiteRook, WhiteQueen,  WhiteKing};

struct CFen {
    char text[FenBufferSize];
};

CFen FenOf(const CPosition& position) {
    CFen fen{};
    position.GetFen(fen.text);
    return fen;
}

// The palette cell of a piece: its column, and y 214 or, for Black, 24 further down.
Rect PaletteCell(std::uint8_t piece) {
    const int cell = PieceStripIndex(piece);
    const int column = cell < 0 ? 0 : cell % 6;
    const int top = PaletteTop + (piece >= BlackKing ? SetupSquareSize : 0);
    const int left = PaletteLeft + SetupSquareSize * column;
    return Rect{left, top, left + SetupSquareSize, top + SetupSquareSize};
}

void PaintSetupBoard(const Message& message) {
    CBoardView* view = DialogServices().boardView;
    if (view == nullptr || message.context == nullptr) return;
    CDeviceContext& dc = *message.context;
    CAppState& app = AppState();
    view->PaintBoard(dc, 0, 0, 8 * SetupSquareSize, 8 * SetupSquareSize, SetupSquareSize,
                     app.setupPosition->board, NoSquare, false, message.updateRect);
    view->DrawCoordinates(dc, SetupSquareSize, false);
    const CBitmap& pieces = view->Bitmaps().smallPieces;
    dc.CopyTransparent(PaletteLeft, PaletteTop, PaletteWidth, SetupSquareSize, pieces, 0, 0);
    dc.CopyTransparent(PaletteLeft, PaletteBlackTop, PaletteWidth, SetupSquareSize, pieces,
                       PaletteWidth, 0);
    const Rect frame = PaletteCell(app.perGame.setupPiece);
    const Pen oldPen = dc.SelectPen(Pen{FrameColour, 1, Pen::Style::Solid});
    const Brush oldBrush = dc.SelectBrush(Brush{White, Brush::Style::None});
    dc.Rectangle(frame);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

// A tap on a square empties it, or puts the chosen piece on an empty one; a tap on the
// palette chooses a piece.
void BoardTapped(CDialog& dialog, Point point) {
    CAppState& app = AppState();
    const std::uint8_t square = SquareFromPoint(point.x, point.y, 0, 0, SetupSquareSize, false);
    if (square != NoSquare) {
        std::uint8_t& code = app.setupPosition->board[square];
        code = code == Empty ? app.perGame.setupPiece : std::uint8_t{Empty};
        dialog.Invalidate(SquareRect(square, 0, 0, SetupSquareSize, false), false);
        return;
    }
    if (point.x < PaletteLeft || point.x > PaletteHitRight || point.y < PaletteTop ||
        point.y > PaletteHitBottom)
        return;
    const int column = (point.x - PaletteLeft) / SetupSquareSize;
    const int row = (point.y - PaletteTop) / SetupSquareSize;
    if (column > 5) return;
    const std::uint8_t piece = ColouredPiece(PaletteColumnPiece[column], row == 1);
    if (piece == app.perGame.setupPiece) return;
    dialog.Invalidate(PaletteCell(app.perGame.setupPiece), true);
    dialog.Invalidate(PaletteCell(piece), false);
    app.perGame.setupPiece = piece;
}

std::intptr_t BoardProcedure(CDialog& dialog, const Message& message) {
    CAppState& app = AppState();
    switch (message.kind) {
        case MessageKind::InitDialog:
            app.perGame.setupPiece = WhiteKing;
            dialog.Invalidate(nullptr, false);
            return 1;
        case MessageKind::Paint:
            PaintSetupBoard(message);
            return 1;
        case MessageKind::StylusUp:
            BoardTapped(dialog, message.point);
            return 1;
        case MessageKind::Help:
            ShowDialogHelp(SetupBoardHelpAnchor);
            return 1;
        case MessageKind::Command:
            switch (message.id) {
                case IdClear:
                    app.setupPosition->Clear();
                    dialog.Invalidate(nullptr, false);
                    return 1;
                case IdReset:
                    app.setupPosition->SetStartPosition();
                    dialog.Invalidate(nullptr, false);
                    return 1;
                case IdSetupUndo:
                    app.setupPosition->SetFromFen(FenOf(*app.gamePosition).text);
                    dialog.Invalidate(nullptr, false);
                    return 1;
                case CommandOk:
                    if (BoardAcceptable()) {
                        dialog.EndDialog(message.id);
                    } else {
                        ShowDialogMessage(&dialog, IllegalPositionMessage);
                    }
                    return 1;
                case CommandCancel:
                    // Cancel, Escape and the close box leave the game as it was, whatever
                    // stands on the board.
                    dialog.EndDialog(CommandCancel);
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

// A castling box, the right it stands for and the pieces that must stand at home for it.
struct CCastlingBox {
    int id;
    std::uint8_t right;
    std::uint8_t king, kingSquare;
    std::uint8_t rook, rookSquare;
};
const CCastlingBox CastlingBoxes[] = {
    {IdWhiteShort, CastleWhiteShort, WhiteKing, SquareE1, WhiteRook, SquareH1},
    {IdWhiteLong, CastleWhiteLong, WhiteKing, SquareE1, WhiteRook, SquareA1},
    {IdBlackShort, CastleBlackShort, BlackKing, SquareE8, BlackRook, SquareH8},
    {IdBlackLong, CastleBlackLong, BlackKing, SquareE8, BlackRook, SquareA8},
};

void InitPosition(CDialog& dialog) {
    const CPosition& position = *AppState().setupPosition;
    for (const char* entry : EnPassantEntries) dialog.ComboAdd(IdEnPassantFile, entry);
    const int file = position.enPassant != 0 && IsOnBoard(position.enPassant)
                         ? FileOf(position.enPassant) + 1
                         : 0;
    dialog.ComboSelect(IdEnPassantFile, file);
    for (const CCastlingBox& box : CastlingBoxes) {
        const bool home = position.board[box.kingSquare] == box.king &&
                          position.board[box.rookSquare] == box.rook;
        dialog.EnableControl(box.id, home);
        dialog.SetChecked(box.id, home && (position.castling & box.right) != 0);
    }
    const bool blackToMove = position.sideToMove == 1;
    dialog.SetChecked(IdBlackToMove, blackToMove);
    dialog.SetChecked(IdWhiteToMove, !blackToMove);
}

// False when no side to move is chosen: the dialog then stays open.
bool ApplyPosition(CDialog& dialog) {
    CPosition& position = *AppState().setupPosition;
    std::uint8_t side;
    if (dialog.IsChecked(IdWhiteToMove)) {
        side = 0;
    } else if (dialog.IsChecked(IdBlackToMove)) {
        side = 1;
    } else {
        ShowDialogMessage(&dialog, NoSideToMoveMessage);
        return false;
    }
    position.sideToMove = side;
    const int chosen = dialog.ComboSelection(IdEnPassantFile);
    // The square behind the pawn that just made its double step: rank 6 when White is to
    // move, rank 3 when Black is.
    position.enPassant = chosen > 0 ? SquareAt(chosen - 1, side == 0 ? 5 : 2) : 0;
    std::uint8_t castling = 0;
    for (const CCastlingBox& box : CastlingBoxes)
        if (dialog.IsChecked(box.id)) castling |= box.right;
    position.castling = castling;
    return true;
}

std::intptr_t PositionProcedure(CDialog& dialog, const Message& message) {
    switch (message.kind) {
        case MessageKind::InitDialog:
            InitPosition(dialog);
            return 1;
        case MessageKind::Help:
            ShowDialogHelp(SetupBoardHelpAnchor);
            return 1;
        case MessageKind::Command:
            if (message.id == CommandOk) {
                if (ApplyPosition(dialog)) dialog.EndDialog(CommandOk);
                return 1;
            }
            if (message.id == CommandCancel) {
                dialog.EndDialog(CommandCancel);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

// The game starts again from the composed position.
void StartFromPosition(const CFen& after) {
    CAppState& app = AppState();
    Autosave();
    DiscardSearch();
    GlobalSearchInfo().Reset();
    NewGame();
    // The same position object, so that every view of it stays valid; reading a FEN empties
    // its history.
    app.game->SetTag("FEN", after.text);
    app.cursor.Start(app.game->Root(), after.text);
    // The move number of the FEN plays no part: the first move is White's or Black's.
    app.game->Root()->ply = app.gamePosition->sideToMove == 0 ? -1 : 0;
    if (HasEngineThread() && EngineThread().HasEngine())
        EngineThread().Entries()->ClearHashtables();
    ControllerView().EnableBack(false);
    ControllerView().EnableForward(false);
}

}  // namespace

bool BoardAcceptable() {
    CPosition trial;
    trial.SetFromFen(FenOf(*AppState().setupPosition).text);
    trial.castling = 0;
    trial.enPassant = 0;
    trial.sideToMove = 0;
    if (trial.IsLegalPosition()) return true;
    trial.sideToMove = 1;
    return trial.IsLegalPosition();
}

std::intptr_t SetupBoard(CWindowBase& window) {
    CAppState& app = AppState();
    const CFen before = FenOf(*app.gamePosition);
    app.setupPosition->SetFromFen(before.text);
    for (;;) {
        bool done = false;
        {
            CDialogOpenScope open;
            done = RunProgramDialog(&window, SetupBoardTemplate, BoardProcedure, nullptr) ==
                       CommandOk &&
                   RunProgramDialog(&window, SetupPositionTemplate, PositionProcedure, nullptr) ==
                       CommandOk;
        }
        // Only Done in both dialogs applies the composition.
        if (!done) return 0;
        if (app.setupPosition->IsLegalPosition()) break;
        // The edits made so far remain for the next round.
        ShowDialogMessage(&window, IllegalPositionMessage);
    }
    const CFen after = FenOf(*app.setupPosition);
    if (std::strcmp(after.text, before.text) == 0) return 0;
    StartFromPosition(after);
    window.Invalidate(nullptr, true);
    return 0;
}
