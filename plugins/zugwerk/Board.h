#pragma once

// The engine's position: bitboards per piece and colour, a square-to-piece array, the side to
// move, castling rights, en-passant square, the move counters, the Polyglot-compatible key and
// the running material and piece-square sums. Moves are made by copy (MakeMove writes the
// successor into another Board), so taking a move back is simply using the older copy.

#include "plugins/zugwerk/Bitboards.h"
#include "plugins/zugwerk/Types.h"

namespace zugwerk {

constexpr int MaxMoves = 256;

struct MoveList {
    Move moves[MaxMoves];
    int count = 0;
    void Add(Move m) {
        if (count < MaxMoves) moves[count++] = m;
    }
};

class Board {
  public:
    Bitboard byPiece[12];
    Bitboard byColor[2];
    Bitboard occupied;
    std::uint8_t squares[64];
    Color side;
    int castling;
    int enPassant;  // set only when a pawn of the side to move could capture there
    int halfmoveClock;
    int fullmoveNumber;
    Key key;
    Key pawnKey;  // the pawns alone, for the pawn-structure cache
    int psqMg;    // material and piece-square values, White minus Black
    int psqEg;
    int phase;
    bool checked;  // the side to move is in check

    static void Init();  // attack and value tables; called once before any board is used

    void SetStart();
    // Reads a FEN text; false (and the start position) when it is not a sound position.
    bool SetFromFen(const char* fen);

    Bitboard Pieces(Color c, PieceType t) const { return byPiece[MakePiece(c, t)]; }
    Bitboard Pieces(PieceType t) const { return byPiece[t] | byPiece[t + 6]; }
    // Every position holds one king a side; the mask keeps the index in range regardless.
    int KingSquare(Color c) const { return LowestSquare(byPiece[MakePiece(c, King)]) & 63; }
    Bitboard AttackersTo(int sq, Bitboard occ) const;
    bool IsAttacked(int sq, Color by) const;
    bool InCheck() const { return checked; }
    bool HasNonPawnMaterial(Color c) const {
        return (byColor[c] & ~Pieces(c, Pawn) & ~Pieces(c, King)) != 0;
    }
    bool IsCapture(Move m) const { return squares[ToOf(m)] != NoPiece || KindOf(m) == EnPassant; }
    bool IsTactical(Move m) const {
        return IsCapture(m) || (KindOf(m) == Promotion && PromotionOf(m) == Queen);
    }

    // Pseudo-legal moves; with tacticalOnly, captures and queen promotions.
    void GenerateMoves(MoveList& list, bool tacticalOnly) const;
    // The moves GenerateMoves(list, false) has beyond the tactical ones (under-promotions
    // included), in the same order.
    void GenerateQuietMoves(MoveList& list) const;
    void GenerateLegalMoves(MoveList& list) const;
    // Could m be one of GenerateMoves' moves here? (For moves from the table, which may
    // belong to another position.)
    bool IsPseudoLegal(Move m) const;
    // Writes the position after m into next; false when m leaves the own king in check.
    bool MakeMove(Move m, Board& next) const;
    void MakeNullMove(Board& next) const;
    // The key after m, for fetching its table entry early: exact for most moves, a guess for
    // castling, en passant and a double step that allows en passant.
    Key KeyAfter(Move m) const;
    // Static exchange: does m win at least threshold centipawns?
    bool SeeAtLeast(Move m, int threshold) const;
    bool InsufficientMaterial() const;

    // The legal move written as coordinate text (e2e4, e7e8q), or NoMove.
    Move ParseMove(const char* text) const;
    static void MoveText(Move m, char out[6]);

  private:
    void Clear();
    void Put(int piece, int sq);
    void Remove(int sq);
    bool CanCaptureEnPassant(int sq) const;
    enum MoveSet { AllMoves, TacticalMoves, QuietMoves };
    void Generate(MoveList& list, MoveSet set) const;
    void AddPawnMoves(MoveList& list, MoveSet set) const;
};

}  // namespace zugwerk
