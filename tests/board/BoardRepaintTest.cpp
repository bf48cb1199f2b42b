/*
 * Checks which parts of the board are marked for repainting when moves are shown, taken back or
 * have their arrow erased, and which sounds go with them. The view is called directly and the
 * fixture collects the rectangles in invalidated; Repainted() turns them into square names and
 * empties the list, so each call reports only what happened since the one before. The moves are
 * built by hand and not played on the position.
 */
#include <algorithm>
#include <set>
#include <string>

#include "BoardFixture.h"

namespace {

// What a move repaints: the names of the squares invalidated, and larger rectangles named by
// their top-left and bottom-right squares.
class BoardRepaint : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        state->options.animationSpeed = AnimationOff;
        // Cleared last, so that rectangles recorded during the fixture's own set-up do not count
        // in a test's first result.
        invalidated.clear();
    }
    // The result is a set, so a square invalidated twice appears once and the order of the calls
    // does not matter.
    std::set<std::string> Repainted() {
        std::set<std::string> names;
        for (const Rect& r : invalidated) {
            if (r.Width() == 30 && r.Height() == 30) {
                // The top-left point is turned back into a square with the current orientation, so
                // boardFlipped must not change between the invalidation and this call.
                std::uint8_t s =
                    SquareFromPoint(r.left, r.top, 0, 0, 30, state->options.boardFlipped);
                char name[3] = {char('a' + (s >> 4)), char('1' + (s & 15)), 0};
                names.insert(name);
            } else {
                std::uint8_t a =
                    SquareFromPoint(r.left, r.top, 0, 0, 30, state->options.boardFlipped);
                // Right and bottom are exclusive, hence the - 1. A rectangle over e4 to e2 is
                // {120, 120, 150, 210} with White at the bottom; its last point (149, 209) is in
                // e2, while (150, 210) would be in f1. The name becomes "e4:e2".
                std::uint8_t b = SquareFromPoint(r.right - 1, r.bottom - 1, 0, 0, 30,
                                                 state->options.boardFlipped);
                char name[6] = {char('a' + (a >> 4)), char('1' + (a & 15)), ':',
                                char('a' + (b >> 4)), char('1' + (b & 15)), 0};
                names.insert(name);
            }
        }
        invalidated.clear();
        return names;
    }
};

EngineMove Move(const char* from, std::uint8_t piece, const char* to, std::uint8_t flags) {
    return EngineMove{SquareFromText(from), piece, SquareFromText(to), flags};
}

TEST_F(BoardRepaint, MovesAndTakeBacksRepaintWhatTheyChange) {
    struct Case {
        const char* name;
        EngineMove move;
        std::set<std::string> squares;
    };
    // The captured piece travels in the flags too, so the cases below add the pawn to this. The
    // pawn taken en passant stands beside the from-square, not on the to-square: e5 to d6 must
    // also repaint d5.
    const std::uint8_t ep = FlagEnPassant | FlagCapture;
    const Case cases[] = {
        {"quiet", Move("e2", WhitePawn, "e4", 0), {"e2", "e4"}},
        {"white short castling",
         Move("e1", WhiteKing, "g1", FlagCastling),
         {"e1", "g1", "f1", "h1"}},
        {"white long castling",
         Move("e1", WhiteKing, "c1", FlagCastling),
         {"e1", "c1", "a1", "d1"}},
        {"black short castling",
         Move("e8", BlackKing, "g8", FlagCastling),
         {"e8", "g8", "f8", "h8"}},
        {"black long castling",
         Move("e8", BlackKing, "c8", FlagCastling),
         {"e8", "c8", "a8", "d8"}},
        {"white en passant", Move("e5", WhitePawn, "d6", ep | BlackPawn), {"e5", "d6", "d5"}},
        {"black en passant", Move("d4", BlackPawn, "e3", ep | WhitePawn), {"d4", "e3", "e4"}},
    };
    for (bool flipped : {false, true}) {
        state->options.boardFlipped = flipped;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (flipped ? " flipped" : ""));
            view->ShowMove(c.move, false, false, false);
            // Reading the result also empties the list, so the take-back below is measured on its
            // own.
            EXPECT_EQ(Repainted(), c.squares);
            view->ShowTakeBack(c.move);
            EXPECT_EQ(Repainted(), c.squares);
            // The move shown backwards (from its to-square) repaints the same.
            EngineMove backwards = c.move;
            std::swap(backwards.from, backwards.to);
            view->InvalidateSideSquares(backwards);
            view->InvalidateSideSquares(c.move);
            std::set<std::string> side = Repainted();
            // Only membership is checked, because the side squares are at most part of what the
            // move repaints. Both directions were collected together, so neither may name a square
            // outside the move's set.
            for (const std::string& s : side) EXPECT_TRUE(c.squares.count(s)) << s;
        }
    }
    view->InvalidateSideSquares(NoMove);
    EXPECT_TRUE(Repainted().empty());
}

TEST_F(BoardRepaint, ArrowComesAndGoesWithItsRectangle) {
    const EngineMove e2e4 = Move("e2", WhitePawn, "e4", 0);
    const EngineMove e7e5 = Move("e7", BlackPawn, "e5", 0);
    // Without the option no arrow, whatever the caller asks.
    view->ShowMove(e2e4, false, false, true);
    EXPECT_EQ(state->perGame.arrowMove, NoMove);
    EXPECT_EQ(Repainted(), (std::set<std::string>{"e2", "e4"}));

    state->options.highlightLastMove = true;
    view->ShowMove(e2e4, false, false, true);
    EXPECT_EQ(state->perGame.arrowMove, e2e4);
    // The arrow's rectangle already covers e2 and e4, so they are not invalidated singly. The name
    // starts with e4 because that is the upper square.
    EXPECT_EQ(Repainted(), (std::set<std::string>{"e4:e2"}));
    // The next move erases the old arrow and shows its own.
    view->ShowMove(e7e5, false, false, true);
    EXPECT_EQ(state->perGame.arrowMove, e7e5);
    EXPECT_EQ(Repainted(), (std::set<std::string>{"e4:e2", "e7:e5"}));
    // A move that is not marked as last only erases.
    view->ShowMove(e2e4, false, false, false);
    EXPECT_EQ(state->perGame.arrowMove, NoMove);
    // The old arrow goes with its whole rectangle, and the new move, having no arrow, repaints its
    // two squares singly.
    EXPECT_EQ(Repainted(), (std::set<std::string>{"e7:e5", "e2", "e4"}));
    view->EraseArrow();
    EXPECT_TRUE(Repainted().empty());
    // A take-back erases it too.
    view->ShowMove(e2e4, false, false, true);
    // Drops what showing the move invalidated, so that the next result holds the take-back alone.
    Repainted();
    view->ShowTakeBack(e2e4);
    EXPECT_EQ(state->perGame.arrowMove, NoMove);
    EXPECT_EQ(Repainted(), (std::set<std::string>{"e4:e2", "e2", "e4"}));
}

TEST_F(BoardRepaint, MarkersAndSoundsOfShownMoves) {
    state->perGame.markerFrom = SquareFromText("e2");
    state->perGame.markerTo = SquareFromText("e4");
    view->ClearMarkers();
    EXPECT_EQ(state->perGame.markerFrom, NoSquare);
    EXPECT_EQ(state->perGame.markerTo, NoSquare);
    EXPECT_EQ(Repainted(), (std::set<std::string>{"e2", "e4"}));
    // With both markers already at NoSquare, a second call has nothing to repaint.
    view->ClearMarkers();
    EXPECT_TRUE(Repainted().empty());

    view->ShowMove(Move("e2", WhitePawn, "e4", 0), false, true, false);
    // The third argument of ShowMove asks for the sound. The quiet pawn move gives move1.wav and
    // this queen capture move4.wav; the call after it passes false and adds nothing, which leaves
    // two.
    view->ShowMove(Move("d1", WhiteQueen, "d8", FlagCapture | BlackQueen), false, true, false);
    view->ShowMove(Move("e2", WhitePawn, "e4", 0), false, false, false);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], PAWNWISE_RESOURCES "/move1.wav");
    EXPECT_EQ(sounds[1], PAWNWISE_RESOURCES "/move4.wav");
    state->options.soundEffects = false;
    view->ShowMove(Move("e2", WhitePawn, "e4", 0), false, true, false);
    view->MoveSound(NoMove);
    // Still two: with sound effects off, a move that asks for its sound stays silent.
    EXPECT_EQ(sounds.size(), 2u);
}

}  // namespace
