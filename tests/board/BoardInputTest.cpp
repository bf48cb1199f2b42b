/*
 * Feeds stylus messages to the board view and checks what comes out: the moves handed to the
 * client, the markers, the beep for a failed drop and the pixels on the screen. Short scripts are
 * turned into taps and drags, which pass through the fixture's window procedure to the view, while
 * the fixture's recorders collect the results. The client records a move without making it, so the
 * position stays as it was set. Markers live in the game state and last from one gesture to the
 * next, which is how two taps make one move.
 */
#include <sstream>
#include <string>

#include "BoardFixture.h"

namespace {

const char* const Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// White has a pawn on b7 and Black one on g2, each a step from promotion; this position and the
// next differ only in the side to move.
const char* const Promotions = "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1";
const char* const BlackPromotes = "4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1";

class BoardInput : public BoardFixture {
  protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // Answers in place of the dialog, which would wait for a user. Choosing a knight proves
        // that the answer reaches the move, since a fixed queen would fail the test.
        view->SetPromotionChooser([this](std::uint8_t side) {
            ++promotionAsked;
            return static_cast<std::uint8_t>(side == 1 ? BlackKnight : WhiteKnight);
        });
    }
    // Runs a script of words: "e2" taps a square, "e2-e4" drags, "out" taps below the board.
    void Run(const char* script) {
        std::istringstream words(script);
        std::string word;
        while (words >> word) {
            if (word == "out") {
                // The board ends at y 240 and the window at 294, so this point is inside the
                // window but on no square.
                TapAt(Point{100, 260});
            } else if (word.size() == 5 && word[2] == '-') {
                // "e2-e4" is cut into "e2" and "e4"; the temporary strings live until Drag
                // returns, so their pointers stay valid during the call.
                Drag(word.substr(0, 2).c_str(), word.substr(3).c_str());
            } else {
                Tap(word.c_str());
            }
        }
    }
    // Turns a square code back into text: 0x43 has 4 in the high bits, giving 'e', and 3 in the
    // low ones, giving '4'. Codes off the board, such as an unset marker, become "-".
    static std::string Name(std::uint8_t square) {
        if (!IsOnBoard(square)) return "-";
        return std::string{char('a' + (square >> 4)), char('1' + (square & 15))};
    }
    int promotionAsked = 0;
};

TEST_F(BoardInput, MoveEntryStateMachine) {
    struct Case {
        const char* name;
        const char* fen;
        const char* script;
        const char* played;  // coordinates of the move handed over, "" for none
        bool animate;        // how it was handed over
        const char* from;    // markers afterwards
        const char* to;
        int defaultSounds;
    };
    // A move needs a from-square and a to-square, in either order. One completed by a tap is
    // handed over for animation, one completed by a drop on another square is not. In the
    // impossible pair, e3 is marked because a pawn can reach it, but the knight on b1 cannot, so
    // e3 is given up and b1 stays marked.
    const Case cases[] = {
        {"tap from then to", Start, "e2 e4", "e2e4", true, "-", "-", 0},
        {"tap to then from", Start, "e4 e2", "e2e4", true, "-", "-", 0},
        {"drag and drop", Start, "e2-e4", "e2e4", false, "-", "-", 0},
        {"mixed: tap to, drag from onto itself", Start, "e4 e2-e2", "e2e4", true, "-", "-", 0},
        {"mixed: tap from, drag another piece", Start, "d2 g1-f3", "g1f3", false, "-", "-", 0},
        {"a piece without moves marks nothing", Start, "a1", "", false, "-", "-", 0},
        {"an unreachable empty square marks nothing", Start, "e5", "", false, "-", "-", 0},
        {"an enemy piece marks nothing", Start, "e7", "", false, "-", "-", 0},
        {"a second own piece moves the from-marker", Start, "e2 d2", "", false, "d2", "-", 0},
        {"a tap marks the from-square", Start, "e2", "", false, "e2", "-", 0},
        {"a tap marks a reachable to-square", Start, "e4", "", false, "-", "e4", 0},
        {"tapping a marked square unmarks it", Start, "e2 e2", "", false, "-", "-", 0},
        {"tapping off the board clears both", Start, "e4 out", "", false, "-", "-", 0},
        {"a drop that makes no move beeps", Start, "e2-e5", "", false, "-", "-", 1},
        {"a drop on an enemy piece beeps", Start, "e2 b1-b8", "", false, "-", "-", 1},
        {"a drop on an own piece leaves it marked", Start, "g1-e2", "", false, "-", "e2", 1},
        {"a drag back onto its square is a tap", Start, "e2-e2", "", false, "e2", "-", 0},
        {"an impossible pair keeps the new from", Start, "e3 b1", "", false, "b1", "-", 0},
        {"promotion by tap", Promotions, "b7 b8", "b7b8", true, "-", "-", 0},
        {"promotion by drop", Promotions, "b7-b8", "b7b8", false, "-", "-", 0},
        {"black promotion by tap", BlackPromotes, "g1 g2", "g2g1", true, "-", "-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        position->SetFromFen(c.fen);
        // The same state serves all cases, and a marker left by the last one could pair up with
        // the first tap of the next.
        state->perGame.markerFrom = state->perGame.markerTo = NoSquare;
        played.clear();
        animated.clear();
        sounds.clear();
        promotionAsked = 0;
        Run(c.script);
        EXPECT_FALSE(state->dragging);
        EXPECT_EQ(Name(state->perGame.markerFrom), c.from);
        EXPECT_EQ(Name(state->perGame.markerTo), c.to);
        EXPECT_EQ(static_cast<int>(sounds.size()), c.defaultSounds);
        // The recorder writes "default" for a null path, so this tells the beep from the sound
        // file of a move.
        for (const std::string& s : sounds) EXPECT_EQ(s, "default");
        if (*c.played == 0) {
            EXPECT_TRUE(played.empty());
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        // Room for four coordinates, a promotion letter and the closing zero; the comparison below
        // leaves the letter out.
        char text[6];
        MoveToCoordinates(played[0], text);
        EXPECT_EQ(std::string(text).substr(0, 4), c.played);
        EXPECT_EQ(animated[0], c.animate);
        if ((played[0].flags & FlagPromotion) != 0) {
            EXPECT_EQ(promotionAsked, 1);
            // The recording client has not made the move, so the side to move is still the side
            // that promoted.
            EXPECT_EQ(played[0].piece, position->sideToMove == 1 ? BlackKnight : WhiteKnight);
            EXPECT_EQ(state->perGame.promotionPiece, played[0].piece);
        } else {
            EXPECT_EQ(promotionAsked, 0);
        }
    }
}

TEST_F(BoardInput, RefusedWhileTheEngineThinks) {
    state->perGame.markerFrom = SquareFromText("e2");
    thinking = true;
    // With e2 marked, each word would leave a trace if input were taken: e4 would complete a move,
    // the drag would play d2d4, "out" would clear the marker and e2 would unmark itself.
    Run("e4 d2-d4 out e2");
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(state->dragging);
    EXPECT_EQ(Name(state->perGame.markerFrom), "e2");
    EXPECT_TRUE(sounds.empty());
}

TEST_F(BoardInput, SoundsOffSilencesTheIllegalDrop) {
    state->options.soundEffects = false;
    Run("e2-e5");
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(played.empty());
}

TEST_F(BoardInput, FlippedBoardTakesTheFlippedSquares) {
    state->options.boardFlipped = true;
    Repaint();
    // On the flipped board e2 starts at (90, 30) instead of (120, 180), so the taps land elsewhere
    // but must still name the same squares.
    Run("e2 e4");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].from, SquareFromText("e2"));
    EXPECT_EQ(played[0].to, SquareFromText("e4"));
}

TEST_F(BoardInput, MarkersPlayedOverAreRemovedAtOnce) {
    // d2 is marked; the move played by dragging e2 to e4 must take d2's frame off the screen
    // at once, without waiting for a paint.
    Run("d2");
    Repaint();
    const Colour red = Rgb(255, 0, 0);
    // (90, 180) is the top left corner of d2, where the marker's frame passes.
    ASSERT_EQ(Screen().Pixel(90, 180), red);
    Run("e2-e4");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(Screen().Pixel(90, 180), red);
    EXPECT_EQ(state->perGame.markerFrom, NoSquare);
}

TEST_F(BoardInput, SpriteFollowsTheStylusWithoutRepaint) {
    const CBoardBitmaps& b = view->Bitmaps();
    Point e2 = Centre("e2");
    Send(MessageKind::StylusDown, e2);
    EXPECT_TRUE(state->dragging);
    EXPECT_EQ(state->dragOrigin, SquareFromText("e2"));
    EXPECT_EQ(state->dragPiece, WhitePawn);
    // Emptied after the press, so that what is recorded from here on comes from the stylus steps.
    invalidated.clear();
    // Half-way between squares: the pawn shows at the stylus, e2 shows empty.
    Point at{150, 120};
    Send(MessageKind::StylusMove, at);
    CDeviceContext screen = Screen();
    CBitmap expected;
    ASSERT_TRUE(expected.Create(30, 30));
    CDeviceContext expectedDc(expected);
    // The sprite is centred on the stylus, so its corner is (150 - 15, 120 - 15) = (135, 105). The
    // expected picture is the background from there with the pawn, cell 0, laid over it.
    expectedDc.Copy(0, 0, 30, 30, view->SpriteBackground(), 135, 105);
    expectedDc.CopyTransparent(0, 0, 30, 30, b.largePieces, 0, 0);
    int differ = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            differ += screen.Pixel(135 + x, 105 + y) != expected.Pixel(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_TRUE(ShowsSquare(screen, 120, 180, 30, b.squares, false, b.largePieces, -1));
    // The piece is taken out of the background again after each step.
    EXPECT_TRUE(
        ShowsSquare(view->SpriteBackground(), 120, 180, 30, b.squares, false, b.largePieces, -1));
    Send(MessageKind::StylusMove, Point{160, 100});
    // The steps draw straight onto the screen: neither the observer nor the window's update area
    // may show a pending repaint.
    EXPECT_TRUE(invalidated.empty());
    EXPECT_TRUE(window->UpdateRect().IsEmpty());

    // Dropped where no move leads: the pawn goes back and the screen is whole again.
    Send(MessageKind::StylusUp, Point{160, 100});
    EXPECT_FALSE(state->dragging);
    window->UpdateNow();
    EXPECT_TRUE(ShowsSquare(screen, 120, 180, 30, b.squares, false, b.largePieces, 0));
    EXPECT_TRUE(ShowsSquare(screen, 150, 90, 30, b.squares, false, b.largePieces, -1));  // f5
}

}  // namespace
