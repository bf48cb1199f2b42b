/*
 * Checks the two dialogs behind SetupBoard: one places the pieces, the next sets side to move,
 * castling rights and en passant file. Steps given to Then are used up in order, one for each
 * dialog opened, so a test lists as many steps as it expects dialogs. Edits go to
 * app->setupPosition; app->game is replaced only when both dialogs are confirmed, the composition
 * is legal and something has changed. A kept game is told from a new one by the game pointer, the
 * FEN tag and the autosave file.
 */
#include <filesystem>

#include "board/BoardGeometry.h"
#include "controller/Autosave.h"
#include "dialogs/DialogResources.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class SetupBoardTest : public DialogTest {
  protected:
    static Point SquarePoint(const char* square) {
        // The rectangle at origin 0, 0 already includes the board's margin: the a-file starts at x
        // = 16, so e5 begins at 16 + 4 * 24 = 112.
        return SquareCentre(SquareRect(SquareFromText(square), 0, 0, 24, false));
    }
    static void TapSquare(CDialog& dialog, const char* square) { Tap(dialog, SquarePoint(square)); }
    // A point inside the palette cell of a column (0 pawn .. 5 king) and row.
    static Point PalettePoint(int column, int row) {
        // Cells are 24 pixels square from (16, 214), White's row first. Column 1, row 1, the Black
        // knight, gives (45, 243), 5 pixels inside its cell.
        return Point{16 + 24 * column + 5, 214 + 24 * row + 5};
    }
    static void ChoosePiece(CDialog& dialog, int column, int row) {
        Tap(dialog, PalettePoint(column, row));
    }
    std::string SetupFen() { return Fen(*app->setupPosition); }
    bool Autosaved() { return std::filesystem::exists(AutosavePath().c_str()); }
    static void Confirm(CDialog& dialog) { Command(dialog, CommandOk); }
};

TEST_F(SetupBoardTest, ConfirmingBothDialogsUnchangedLeavesTheGameAlone) {
    Play({"e4"});
    // Kept to compare identity: an equal position in a new game object would still mean that the
    // game had been replaced.
    const CGame* game = app->game.get();
    const std::string fen = Fen(*app->gamePosition);
    // Play may have reported to the view already; clearing leaves only what SetupBoard itself
    // causes.
    view.back.clear();
    Then([&](CDialog& dialog) {
        EXPECT_TRUE(dialogOpenSeen);
        EXPECT_EQ(app->perGame.setupPiece, WhiteKing);
        EXPECT_EQ(SetupFen(), fen);
        dialog.UpdateNow();
        CDeviceContext dc = dialog.DeviceContext();
        // The chosen piece is framed in red; the board shows its squares at 24 pixels.
        EXPECT_EQ(dc.Pixel(16 + 24 * 5, 214), Rgb(255, 0, 0));
        EXPECT_EQ(dc.Pixel(16 + 24 * 5 + 23, 214 + 23), Rgb(255, 0, 0));
        EXPECT_NE(dc.Pixel(16 + 24 * 4, 214), Rgb(255, 0, 0));
        const Rect e5 = SquareRect(SquareFromText("e5"), 0, 0, 24, false);
        EXPECT_EQ(e5.left, 16 + 4 * 24);
        // e5 is empty after 1. e4, so the pixel near its corner comes from the square bitmap and
        // not from a piece.
        EXPECT_EQ(dc.Pixel(e5.left + 1, e5.top + 1), board->Bitmaps().squares.Pixel(31, 1));
        Help(dialog);
        Confirm(dialog);
    });
    Then([](CDialog& dialog) {
        EXPECT_EQ(dialog.GetText(IdEnPassantFile), "None");
        EXPECT_EQ(Entries(dialog, IdEnPassantFile),
                  (std::vector<std::string>{"None", "A", "B", "C", "D", "E", "F", "G", "H"}));
        EXPECT_TRUE(dialog.IsChecked(IdBlackToMove));
        EXPECT_FALSE(dialog.IsChecked(IdWhiteToMove));
        for (int id : {IdWhiteShort, IdWhiteLong, IdBlackShort, IdBlackLong}) {
            EXPECT_TRUE(dialog.IsControlEnabled(id));
            EXPECT_TRUE(dialog.IsChecked(id));
        }
        Confirm(dialog);
    });
    SetupBoard(*window);
    EXPECT_EQ(app->game.get(), game);
    EXPECT_EQ(Fen(*app->gamePosition), fen);
    EXPECT_FALSE(Autosaved());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(view.back.empty());
    EXPECT_EQ(helpAnchors, std::vector<std::string>{"SetupBoard"});
    EXPECT_FALSE(app->dialogOpen);
}

TEST_F(SetupBoardTest, TapsEmptyAndFillSquaresAndChoosePieces) {
    Then([&](CDialog& dialog) {
        TapSquare(dialog, "e2");  // a piece always goes, whatever is chosen
        EXPECT_EQ(app->setupPosition->board[SquareFromText("e2")], Empty);
        // Paints what the tap on e2 left pending, so the update rectangle after the next choice
        // holds only palette cells. It is the union of the king's cell, x 136 to 160 in the upper
        // row, and the knight's, x 40 to 64 in the lower: 40 to 160 by 214 to 262.
        dialog.UpdateNow();
        ChoosePiece(dialog, 1, 1);
        EXPECT_EQ(app->perGame.setupPiece, BlackKnight);
        // The old cell (the White king's) and the new one.
        EXPECT_EQ(dialog.UpdateRect(), (Rect{16 + 24, 214, 16 + 144, 262}));
        TapSquare(dialog, "e2");
        EXPECT_EQ(app->setupPosition->board[SquareFromText("e2")], BlackKnight);
        // Right of the king column, and the edges of the palette.
        Tap(dialog, Point{16 + 24 * 6 + 3, 220});
        // The sixth and last piece column ends at x = 160. The tap at 163 lies in a seventh column
        // that has no piece, and 184 = 16 + 7 * 24 is where that column ends; neither may alter
        // the choice.
        Tap(dialog, Point{184, 220});
        EXPECT_EQ(app->perGame.setupPiece, BlackKnight);
        Tap(dialog, Point{16 + 24 * 4, 262});  // the third row counts as White
        EXPECT_EQ(app->perGame.setupPiece, WhiteQueen);
        Tap(dialog, Point{16 + 24 * 4, 263});  // below the palette
        Tap(dialog, Point{15, 220});
        EXPECT_EQ(app->perGame.setupPiece, WhiteQueen);
        ChoosePiece(dialog, 0, 1);
        EXPECT_EQ(app->perGame.setupPiece, BlackPawn);
        dialog.UpdateNow();
        EXPECT_EQ(dialog.DeviceContext().Pixel(16, 238), Rgb(255, 0, 0));
        EXPECT_NE(dialog.DeviceContext().Pixel(16 + 24 * 4, 214), Rgb(255, 0, 0));
        // Undo goes back to the game's position.
        Command(dialog, IdSetupUndo);
        EXPECT_EQ(SetupFen(), Fen(*app->gamePosition));
        Confirm(dialog);
    });
    Then(Confirm);
    SetupBoard(*window);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(Autosaved());
}

TEST_F(SetupBoardTest, PiecesThatCannotStandKeepTheBoardDialogOpen) {
    Then([&](CDialog& dialog) {
        TapSquare(dialog, "e1");  // no White king
        Confirm(dialog);
        EXPECT_FALSE(dialog.IsEnded());
        Command(dialog, IdClear);
        EXPECT_EQ(SetupFen(), "8/8/8/8/8/8/8/8 w - - 0 1");
        Confirm(dialog);
        EXPECT_FALSE(dialog.IsEnded());
        // Reset brings back a full set of pieces, equal to the untouched game's position, so the
        // confirmation passes and no autosave is written.
        Command(dialog, IdReset);
        Confirm(dialog);
        EXPECT_TRUE(dialog.IsEnded());
    });
    Then(Confirm);
    SetupBoard(*window);
    // The two messages come from the missing White king and from the empty board. \xC2\xB4 is the
    // acute accent in UTF-8; the escape ends there because t is no hexadecimal digit.
    EXPECT_EQ(messages, (std::vector<std::string>{"The position isn\xC2\xB4t legal !",
                                                  "The position isn\xC2\xB4t legal !"}));
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(Autosaved());
}

TEST_F(SetupBoardTest, CastlingBoxesFollowTheKingsAndRooks) {
    Then([&](CDialog& dialog) {
        TapSquare(dialog, "h1");
        TapSquare(dialog, "a8");
        Confirm(dialog);
    });
    Then([](CDialog& dialog) {
        EXPECT_FALSE(dialog.IsControlEnabled(IdWhiteShort));
        EXPECT_FALSE(dialog.IsChecked(IdWhiteShort));
        EXPECT_TRUE(dialog.IsChecked(IdWhiteLong));
        EXPECT_TRUE(dialog.IsChecked(IdBlackShort));
        EXPECT_FALSE(dialog.IsControlEnabled(IdBlackLong));
        // Black could still castle short, but the right is given up by hand, while the removed
        // rooks have taken White's short and Black's long right: of KQkq only Q is left.
        dialog.SetChecked(IdBlackShort, false);
        Confirm(dialog);
    });
    SetupBoard(*window);
    EXPECT_EQ(app->game->GetTag("FEN"), "1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Q - 0 1");
    EXPECT_EQ(app->gamePosition->castling, CastleWhiteLong);
}

TEST_F(SetupBoardTest, AnEnPassantFileNeedsThePawnThatJustMoved) {
    Play({"e4", "c5"});
    Then([](CDialog& dialog) {
        Command(dialog, IdClear);
        ChoosePiece(dialog, 5, 0);
        TapSquare(dialog, "e1");
        ChoosePiece(dialog, 5, 1);
        TapSquare(dialog, "e8");
        ChoosePiece(dialog, 0, 0);
        TapSquare(dialog, "d5");
        Confirm(dialog);
    });
    Then([](CDialog& dialog) {
        EXPECT_EQ(dialog.GetText(IdEnPassantFile), "None");
        // Both kings stand on their home squares, but without rooks no right can be offered.
        for (int id : {IdWhiteShort, IdWhiteLong, IdBlackShort, IdBlackLong})
            EXPECT_FALSE(dialog.IsControlEnabled(id));
        dialog.SetChecked(IdWhiteToMove, true);
        // With White to move, file E means the target square e6, behind a Black pawn on e5.
        Choose(dialog, IdEnPassantFile, "E");
        Confirm(dialog);
    });
    // No Black pawn on e5: the whole composition is refused and both dialogs come again,
    // with the edits made so far.
    Then([this](CDialog& dialog) {
        EXPECT_EQ(SetupFen(), "4k3/8/8/3P4/8/8/8/4K3 w - e6 0 1");
        ChoosePiece(dialog, 0, 1);
        TapSquare(dialog, "e5");
        Confirm(dialog);
    });
    Then([](CDialog& dialog) {
        EXPECT_EQ(dialog.GetText(IdEnPassantFile), "E");
        EXPECT_TRUE(dialog.IsChecked(IdWhiteToMove));
        Confirm(dialog);
    });
    const CGame* old = app->game.get();
    view.back.clear();
    view.forward.clear();
    // Runs all four steps in one call: board, position, then both again after the refusal.
    SetupBoard(*window);
    EXPECT_EQ(messages, std::vector<std::string>{"The position isn\xC2\xB4t legal !"});
    ASSERT_NE(app->game.get(), old);
    EXPECT_TRUE(Autosaved());  // the game left is kept first
    EXPECT_EQ(app->game->GetTag("FEN"), "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1");
    EXPECT_EQ(app->gamePosition->enPassant, SquareFromText("e6"));
    // With White to move the root has ply -1, so that White's first move gets ply 0; with Black to
    // move, as in the next test, the root has 0 and the first move 1.
    EXPECT_EQ(app->game->Root()->ply, -1);
    EXPECT_EQ(app->cursor.CurrentNode(), app->game->Root());
    EXPECT_EQ(app->gamePosition->historyCount, 0u);
    EXPECT_EQ(view.back, std::vector<bool>{false});
    EXPECT_EQ(view.forward, std::vector<bool>{false});
    EXPECT_EQ(window->UpdateRect(), window->ClientRect());
}

TEST_F(SetupBoardTest, BlackToMoveStartsAGameWhoseFirstMoveIsBlacks) {
    Then(Confirm);
    Then([](CDialog& dialog) {
        // Neither side chosen: the dialog says so and stays open.
        dialog.SetChecked(IdWhiteToMove, false);
        Confirm(dialog);
        EXPECT_FALSE(dialog.IsEnded());
        dialog.SetChecked(IdBlackToMove, true);
        Confirm(dialog);
    });
    SetupBoard(*window);
    EXPECT_EQ(messages, std::vector<std::string>{"Please set side to move !"});
    EXPECT_EQ(app->game->GetTag("FEN"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(app->game->Root()->ply, 0);
    Play({"e5"});
    EXPECT_EQ(app->cursor.CurrentNode()->ply, 1);
    app->game->SetOptions(75, false, true, true, true, false);
    EXPECT_EQ(app->game->ToString(), "1.. e5 *\r\n\r\n");
}

TEST_F(SetupBoardTest, CancelInEitherDialogLeavesTheGameAsItWas) {
    // Cancel (also Escape and the close box) after edits, in the board dialog, also with
    // pieces that could not stand, and in the position dialog.
    struct Case {
        const char* name;
        // One step for each dialog the case reaches, in opening order.
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"board dialog", {[](CDialog& dialog) {
             TapSquare(dialog, "d1");
             Command(dialog, CommandCancel);
         }}},
        {"board dialog, pieces that cannot stand", {[](CDialog& dialog) {
             // Cancel has to end the dialog without the legality check that OK makes; an empty
             // board would otherwise keep it open.
             Command(dialog, IdClear);
             Command(dialog, CommandCancel);
             EXPECT_TRUE(dialog.IsEnded());
         }}},
        {"position dialog",
         {[](CDialog& dialog) {
              TapSquare(dialog, "d1");
              Confirm(dialog);
          },
          [](CDialog& dialog) {
              dialog.SetChecked(IdBlackToMove, true);
              Command(dialog, CommandCancel);
          }}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play({"e4"});
        const CGame* game = app->game.get();
        const std::string fen = Fen(*app->gamePosition);
        for (const Step& step : c.steps) Then(step);
        SetupBoard(*window);
        EXPECT_EQ(app->game.get(), game);
        EXPECT_EQ(Fen(*app->gamePosition), fen);
        EXPECT_EQ(app->game->GetTag("FEN"), "");
        EXPECT_FALSE(Autosaved());
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(app->dialogOpen);
        // Starts the program afresh, so that e4 can be played again in the next pass.
        Restart();
    }
}

TEST_F(SetupBoardTest, CancelInThePositionDialogKeepsSideRightsAndFile) {
    Play({"e4"});
    Then(Confirm);
    Then([](CDialog& dialog) {
        dialog.SetChecked(IdWhiteToMove, true);
        dialog.SetChecked(IdWhiteShort, false);
        // The changed boxes must not reach setupPosition, whose side stays 1, Black to move after
        // e4.
        Command(dialog, CommandCancel);
    });
    SetupBoard(*window);
    EXPECT_EQ(app->setupPosition->sideToMove, 1);
    EXPECT_EQ(app->game->GetTag("FEN"), "");
    EXPECT_FALSE(Autosaved());
}

}  // namespace
