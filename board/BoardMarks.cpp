// The marks a desktop board shows besides the pieces: the selected square, where its piece
// may go, the king in check, the last move, and the coordinates along the edges. They are
// drawn inside the squares, so the board keeps its geometry, and only on the main board.
#include <cstring>

#include "board/BoardGeometry.h"
#include "board/BoardView.h"

namespace {

constexpr Colour SelectedColour = Rgb(118, 168, 96);
constexpr Colour LastMoveLight = Rgb(214, 214, 120);
constexpr Colour LastMoveDark = Rgb(178, 168, 70);
constexpr Colour CheckLight = Rgb(238, 98, 88);
constexpr Colour CheckDark = Rgb(206, 56, 48);
constexpr Colour TargetColour = Rgb(64, 104, 64);
constexpr Colour CoordinateOnLight = Rgb(96, 80, 64);
constexpr Colour CoordinateOnDark = Rgb(244, 240, 232);

// A circle round the centre, drawn with the context's pen and brush.
void Circle(CDeviceContext& dc, Point centre, int radius) {
    dc.Ellipse(Rect{centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

}  // namespace

void CBoardView::ComputeMarks(std::uint8_t* marks) {
    std::memset(marks, 0, 128);
    CPosition& pos = *state.gamePosition;
    std::uint8_t selected = IsOnBoard(pickedSquare) ? pickedSquare : state.perGame.markerFrom;
    if (!IsOnBoard(selected) || !IsSideToMovePiece(pos.board[selected])) selected = NoSquare;
    if (state.options.markSquares && IsOnBoard(selected)) marks[selected] |= MarkSelected;
    if (state.options.showLegalMoves && IsOnBoard(selected)) {
        EngineMove moves[MaxPieceMoves];
        std::uint16_t count = 0;
        pos.GenerateLegalPieceMoves(selected, moves, &count);
        for (std::uint16_t i = 0; i < count; ++i) {
            bool capture = (moves[i].flags & FlagCapture) != 0;
            marks[moves[i].to] |= capture ? MarkCaptureTarget : MarkTarget;
        }
    }
    if (!state.options.markSquares) return;
    if (IsOnBoard(state.cursor.LastMove().from) && IsOnBoard(state.cursor.LastMove().to)) {
        marks[state.cursor.LastMove().from] |= MarkLastMove;
        marks[state.cursor.LastMove().to] |= MarkLastMove;
    }
    bool black = pos.sideToMove == 1;
    Square king = pos.KingSquare(black ? BlackKing : WhiteKing);
    if (IsOnBoard(king) && (black ? pos.IsAttackedByWhite(king) : pos.IsAttackedByBlack(king)))
        marks[king] |= MarkCheck;
}

void CBoardView::UpdateMarks(bool now) {
    std::uint8_t marks[128];
    ComputeMarks(marks);
    for (int square = 0; square < 128; ++square) {
        if (!IsOnBoard(square) || marks[square] == shownMarks[square]) continue;
        shownMarks[square] = marks[square];
        if (now) {
            RedrawSquareNow(static_cast<std::uint8_t>(square));
        } else {
            InvalidateSquare(static_cast<std::uint8_t>(square));
        }
    }
}

void CBoardView::DrawMarksUnder(CDeviceContext& dc, const Rect& rect, std::uint8_t square) {
    std::uint8_t marks = shownMarks[square];
    bool dark = IsDarkSquare(square);
    // One colour fills the square: check above selection above the last move.
    if (marks & MarkCheck) {
        dc.FillRect(rect, dark ? CheckDark : CheckLight);
    } else if (marks & MarkSelected) {
        dc.FillRect(rect, SelectedColour);
    } else if (marks & MarkLastMove) {
        dc.FillRect(rect, dark ? LastMoveDark : LastMoveLight);
    }
}

void CBoardView::DrawMarksOver(CDeviceContext& dc, const Rect& rect, std::uint8_t square) {
    // Over the piece, so that a piece in the corner does not hide its square's name.
    if (state.options.showCoordinates) DrawSquareCoordinates(dc, rect, square);
    std::uint8_t marks = shownMarks[square];
    if ((marks & (MarkTarget | MarkCaptureTarget)) == 0) return;
    const int size = rect.Width();
    Point centre = SquareCentre(rect);
    Brush oldBrush;
    Pen oldPen;
    if (marks & MarkCaptureTarget) {
        // A ring round the piece that can be taken.
        oldPen = dc.SelectPen(Pen{TargetColour, size >= 24 ? 3 : 2, Pen::Style::Solid});
        oldBrush = dc.SelectBrush(Brush{TargetColour, Brush::Style::None});
        Circle(dc, centre, size / 2 - 2);
    } else {
        oldPen = dc.SelectPen(Pen{TargetColour, 1, Pen::Style::None});
        oldBrush = dc.SelectBrush(Brush{TargetColour, Brush::Style::Solid});
        Circle(dc, centre, size / 6);
    }
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

void CBoardView::DrawSquareCoordinates(CDeviceContext& dc, const Rect& rect, std::uint8_t square) {
    const int file = FileOf(square);
    const int rank = RankOf(square);
    const bool bottomRow = state.options.boardFlipped ? rank == 7 : rank == 0;
    const bool leftColumn = state.options.boardFlipped ? file == 7 : file == 0;
    if (!bottomRow && !leftColumn) return;
    const int size = rect.Width();
    Colour old = dc.SetTextColour(IsDarkSquare(square) ? CoordinateOnDark : CoordinateOnLight);
    dc.SetFont(size * 3 / 10, true);
    if (bottomRow) {
        const char text[2] = {static_cast<char>('a' + file), '\0'};
        Rect corner{rect.left, rect.top, rect.right - 1, rect.bottom};
        dc.DrawText(text, corner, TextRight | TextBottom | TextSingleLine);
    }
    if (leftColumn) {
        const char text[2] = {static_cast<char>('1' + rank), '\0'};
        Rect corner{rect.left + 1, rect.top, rect.right, rect.bottom};
        dc.DrawText(text, corner, TextLeft | TextTop | TextSingleLine);
    }
    dc.SetFont(0);
    dc.SetTextColour(old);
}
