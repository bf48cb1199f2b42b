#include <gtest/gtest.h>

#include "rules/TypedMove.h"
#include "tests/rules/TestSupport.h"

namespace {

constexpr char Start[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct TypedCase {
    const char* fen;
    const char* text;
    TypedMoveStatus status;
    const char* move;  // coordinates, "none" without a move
};

const TypedCase TypedCases[] = {
    {Start, "Nf3", TypedMoveStatus::Legal, "g1f3"},
    {Start, "nf3", TypedMoveStatus::Legal, "g1f3"},
    {Start, "g1f3", TypedMoveStatus::Legal, "g1f3"},
    {Start, "e4", TypedMoveStatus::Legal, "e2e4"},
    {Start, "e2-e4", TypedMoveStatus::Legal, "e2e4"},
    {Start, "e5", TypedMoveStatus::NotLegal, "none"},
    {Start, "Nd2", TypedMoveStatus::NotLegal, "none"},
    {Start, "", TypedMoveStatus::NotLegal, "none"},
    {Start, "hello", TypedMoveStatus::NotLegal, "none"},
    // Two knights can reach d2: the PGN reader takes the first, a typed move is refused.
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nd2", TypedMoveStatus::Ambiguous, "none"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nbd2", TypedMoveStatus::Legal, "b1d2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nfd2", TypedMoveStatus::Legal, "f3d2"},
    {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", TypedMoveStatus::Legal, "f3d2"},
    // Two rooks on one file: the rank tells them apart.
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "Ra3", TypedMoveStatus::Ambiguous, "none"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "R1a3", TypedMoveStatus::Legal, "a1a3"},
    // Pawn captures, both ways of writing them.
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "exd5", TypedMoveStatus::Legal, "e4d5"},
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "cxd5", TypedMoveStatus::Legal, "c4d5"},
    {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "xd5", TypedMoveStatus::NotLegal, "none"},
    // Castling, with zeros too; a pinned piece's move is no move.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", TypedMoveStatus::Legal, "e1g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0", TypedMoveStatus::Legal, "e1c1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", TypedMoveStatus::Legal, "e8g8"},
    {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "Nf3", TypedMoveStatus::NotLegal, "none"},
    // Promotions: with the piece it is one move, without it the piece is still to choose.
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8=Q", TypedMoveStatus::Legal, "e7e8q"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8N", TypedMoveStatus::Legal, "e7e8n"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", TypedMoveStatus::Legal, "e7e8q"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8r", TypedMoveStatus::Legal, "e7e8r"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e8", TypedMoveStatus::NeedsPiece, "e7e8q"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8", TypedMoveStatus::NeedsPiece, "e7e8q"},
    {"8/8/8/8/8/8/k3p3/7K b - - 0 1", "e1=N", TypedMoveStatus::Legal, "e2e1n"},
    {"8/8/8/8/8/8/k3p3/7K b - - 0 1", "e2e1", TypedMoveStatus::NeedsPiece, "e2e1q"},
    // A capture that promotes names its file.
    {"2r1k3/1P1P4/8/8/8/8/8/4K3 w - - 0 1", "c8", TypedMoveStatus::NotLegal, "none"},
    {"2r1k3/1P1P4/8/8/8/8/8/4K3 w - - 0 1", "dxc8", TypedMoveStatus::NeedsPiece, "d7c8q"},
    {"2r1k3/1P1P4/8/8/8/8/8/4K3 w - - 0 1", "bxc8=Q", TypedMoveStatus::Legal, "b7c8q"},
};

}  // namespace

TEST(TypedMove, ReadsSanAndCoordinatesAndRefusesAmbiguity) {
    for (const TypedCase& c : TypedCases) {
        CPosition position;
        position.SetFromFen(c.fen);
        const TypedMove typed = ReadTypedMove(position, c.text);
        EXPECT_EQ(typed.status, c.status) << c.fen << " " << c.text;
        EXPECT_EQ(Coordinates(typed.move), c.move) << c.fen << " " << c.text;
        EXPECT_EQ(Fen(position), c.fen) << "reading changed the position";
    }
}

// Every legal move, written as the program writes it and as coordinates, reads back as
// itself: no spelling of one move is taken for another.
TEST(TypedMove, EveryLegalMoveReadsBack) {
    const char* fens[] = {Start, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "8/2P5/8/8/8/8/5p2/K6k b - - 0 1", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1"};
    for (const char* fen : fens) {
        CPosition position;
        position.SetFromFen(fen);
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        position.GenerateLegalMoves(moves, &count);
        for (std::uint16_t i = 0; i < count; ++i) {
            const CByteString san = position.MoveToSan(moves[i], true);
            const TypedMove bySan = ReadTypedMove(position, san.c_str());
            EXPECT_EQ(bySan.status, TypedMoveStatus::Legal) << fen << " " << san.c_str();
            EXPECT_EQ(bySan.move, moves[i]) << fen << " " << san.c_str();
            const TypedMove byCoordinates = ReadTypedMove(position, Coordinates(moves[i]).c_str());
            EXPECT_EQ(byCoordinates.move, moves[i]) << fen << " " << Coordinates(moves[i]);
        }
    }
}
