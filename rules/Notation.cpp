#include <cstring>

#include "rules/Position.h"
#include "rules/StepTables.h"

namespace {

constexpr char SanLetters[] = "KBNRPQ# KBNRPQ%";
constexpr char PromotionLetters[] = "kbnrpq# kbnrpq%";

char SanLetter(std::uint8_t code) {
    return code < 14 ? SanLetters[code] : '?';
}

char FileLetter(Square s) {
    return static_cast<char>('a' + s / 16);
}

char RankDigit(Square s) {
    return static_cast<char>('1' + (s & 15));
}

bool IsPromotion(EngineMove m) {
    return (m.flags & FlagPromotion) != 0;
}

bool IsCapture(EngineMove m) {
    return (m.flags & FlagCapture) != 0;
}

// What each character becomes in normalised text; 0 for the characters that are dropped.
struct CNormalizedChars {
    constexpr CNormalizedChars() : of() {
        for (int c = 0; c < 256; ++c) {
            char d = static_cast<char>(c);
            if (d == '-' || d == '+' || d == '#' || d == 'x' || d == '=' || d == '?' || d == '!')
                continue;
            if (d >= 'A' && d <= 'Z' && d != 'B') d = static_cast<char>(d + ('a' - 'A'));
            if (d == '0') d = 'o';
            of[c] = d;
        }
    }
    char of[256];
};
constexpr CNormalizedChars NormalizedChars;

// Normalises text (the first 19 characters at most) into out; returns its length.
std::size_t Normalize(const char* text, char* out) {
    int n = 0;
    for (int i = 0; i < NormalizedTextSize - 1 && text[i] != '\0'; ++i) {
        const char c = NormalizedChars.of[static_cast<unsigned char>(text[i])];
        if (c != '\0') out[n++] = c;
    }
    if (n > 3 && out[n - 2] == 'e' && out[n - 1] == 'p') n -= 2;
    out[n] = '\0';
    return static_cast<std::size_t>(n);
}

bool NormalizedEquals(const char* candidate, const char* normalized) {
    char text[NormalizedTextSize];
    Normalize(candidate, text);
    return std::strcmp(text, normalized) == 0;
}

}  // namespace

void NormalizeMoveText(const char* text, char* out) {
    Normalize(text == nullptr ? "" : text, out);
}

void MoveToCoordinates(EngineMove m, char* out) {
    out[0] = FileLetter(m.from);
    out[1] = RankDigit(m.from);
    out[2] = FileLetter(m.to);
    out[3] = RankDigit(m.to);
    int n = 4;
    if (IsPromotion(m)) out[n++] = m.piece < 14 ? PromotionLetters[m.piece] : '?';
    out[n] = '\0';
}

CByteString CPosition::MoveToSan(EngineMove m, bool withCheck, const EngineMove* list,
                                 std::uint16_t listCount, int forceRank, int forceFile) {
    char text[24];
    int n = 0;
    if (m.flags & FlagCastling) {
        const char* castle = m.to / 16 == 6 ? "O-O" : "O-O-O";
        for (const char* c = castle; *c != '\0'; ++c) text[n++] = *c;
    } else {
        const bool promotion = IsPromotion(m);
        const bool pawn = promotion || (m.piece & 7) == 4;
        if (!pawn) text[n++] = SanLetter(m.piece);

        bool rankFlag = false;
        bool fileFlag = false;
        if (forceRank != 0 || forceFile != 0) {
            rankFlag = forceRank != 0;
            fileFlag = forceFile != 0;
        } else if (promotion || (m.piece & 7) != 0) {
            // Another move of the same kind to the same square: name the file when it comes
            // from another file, else the rank.
            EngineMove own[MaxMoves];
            if (list == nullptr) {
                GenerateLegalMoves(own, &listCount);
                list = own;
            }
            for (std::uint16_t i = 0; i < listCount; ++i) {
                const EngineMove c = list[i];
                if (c == m || c.to != m.to || c.from == m.from) continue;
                const bool alike =
                    promotion ? IsPromotion(c) : !IsPromotion(c) && c.piece == m.piece;
                if (!alike) continue;
                if (c.from / 16 != m.from / 16) {
                    fileFlag = true;
                } else {
                    rankFlag = true;
                }
            }
        }
        if (fileFlag || (pawn && IsCapture(m))) text[n++] = FileLetter(m.from);
        if (rankFlag) text[n++] = RankDigit(m.from);
        if (IsCapture(m)) text[n++] = 'x';
        text[n++] = FileLetter(m.to);
        text[n++] = RankDigit(m.to);
        if (promotion) {
            text[n++] = '=';
            text[n++] = SanLetter(m.piece);
        }
    }

    if (withCheck) {
        const std::int32_t halfmove = halfmoveClock;
        const std::int32_t fullmove = fullmoveNumber;
        const std::uint32_t before = historyCount;
        MakeMove(m);
        if (historyCount != before) {
            const bool black = sideToMove != 0;
            const Square king = KingSquare(black ? BlackKing : WhiteKing);
            const bool check = black ? IsAttackedByWhite(king) : IsAttackedByBlack(king);
            if (check) {
                EngineMove replies[MaxMoves];
                std::uint16_t count = 0;
                GenerateLegalMoves(replies, &count);
                text[n++] = count == 0 ? '#' : '+';
            }
            TakeBackExactly(halfmove, fullmove);
        }
    }
    text[n] = '\0';
    return CByteString(text);
}

bool CPosition::MatchMoveText(EngineMove m, const char* normalized, const EngineMove* list,
                              std::uint16_t listCount) {
    const bool promotion = IsPromotion(m);
    const char pieceLetter =
        promotion ? (IsBlackPiece(m.piece) ? 'p' : 'P') : LetterFromPiece(m.piece);
    const char capturedLetter = IsCapture(m) ? LetterFromPiece(CapturedPiece(m)) : '\0';
    // Normalising keeps B apart from the file b, so a Black bishop's letter is also tried
    // the way it is usually written, in upper case.
    auto spellings = [](char letter) { return letter == 'b' ? 2 : 1; };
    auto spelling = [](char letter, int k) { return k == 1 ? 'B' : letter; };
    for (int variant = 0; variant < 4; ++variant) {
        const char piece = variant == 1 || variant == 3 ? pieceLetter : '\0';
        const char captured = variant >= 2 ? capturedLetter : '\0';
        for (int p = 0; p < spellings(piece); ++p) {
            const char prefix[2] = {spelling(piece, p), '\0'};
            if (variant < 2) {
                const int forced[3][2] = {{0, 0}, {0, 1}, {1, 0}};
                for (const auto& force : forced) {
                    CByteString text(prefix);
                    text += MoveToSan(m, false, list, listCount, force[0], force[1]);
                    if (NormalizedEquals(text.c_str(), normalized)) return true;
                }
            }
            for (int c = 0; c < spellings(captured); ++c) {
                char coordinates[8];
                int n = 0;
                if (prefix[0] != '\0') coordinates[n++] = prefix[0];
                coordinates[n++] = FileLetter(m.from);
                coordinates[n++] = RankDigit(m.from);
                if (captured != '\0') coordinates[n++] = spelling(captured, c);
                coordinates[n++] = FileLetter(m.to);
                coordinates[n++] = RankDigit(m.to);
                coordinates[n] = '\0';
                if (NormalizedEquals(coordinates, normalized)) return true;
            }
        }
    }
    return false;
}

EngineMove CPosition::SanToMove(const char* text) {
    char t[NormalizedTextSize];
    const std::size_t length = Normalize(text == nullptr ? "" : text, t);
    const bool white = sideToMove == 0;
    const std::uint8_t colour = white ? 0 : 8;

    // The shortcuts answer only for legal moves, and never for a pawn that reaches the last
    // rank: without a named piece that text is no move.
    const Square king = KingSquare(WhiteKing + colour);
    const int lastRank = white ? 7 : 0;

    // A pawn one step behind an empty square.
    if (length == 2) {
        const Square s = SquareFromText(t);
        if (IsOnBoard(s) && board[s] == Empty && (s & 7) != lastRank) {
            const int from = white ? s - 1 : s + 1;
            const std::uint8_t pawn = WhitePawn + colour;
            if (IsOnBoard(from) && board[from] == pawn) {
                const EngineMove m(static_cast<Square>(from), pawn, s, NoCapture);
                if (IsLegalMove(m, king)) return m;
            }
        }
    }

    if (length == 3) {
        const Square s = SquareFromText(t + 1);
        // A piece letter and a square: the first piece of that kind, in its step order,
        // that may legally go there.
        std::uint8_t type = Empty;
        switch (t[0]) {
            case 'B':
                type = WhiteBishop;
                break;
            case 'k':
                type = WhiteKing;
                break;
            case 'n':
                type = WhiteKnight;
                break;
            case 'q':
                type = WhiteQueen;
                break;
            case 'r':
                type = WhiteRook;
                break;
            default:
                break;
        }
        // The target must not hold a piece of the mover: the text would then name no move.
        const bool ownTarget = IsOnBoard(s) && board[s] != Empty && (board[s] < 8) == white;
        if (type != Empty && t[2] >= '1' && t[2] <= '8' && IsOnBoard(s) && !ownTarget) {
            const std::uint8_t piece = type + colour;
            const std::uint8_t flags =
                board[s] == Empty ? NoCapture : std::uint8_t(FlagCapture | board[s]);
            const steps::StepList& list = steps::ByCode[piece];
            const bool slides = steps::Slides(piece);
            for (int i = 0; i < list.count; ++i) {
                const int step = list.steps[i];
                int from = s + step;
                if (slides) {
                    while (IsOnBoard(from) && board[from] == Empty) from += step;
                }
                if (!IsOnBoard(from) || board[from] != piece) continue;
                const EngineMove m(static_cast<Square>(from), piece, s, flags);
                if (IsLegalMove(m, king)) return m;
            }
        }

        // A file letter and a square: a pawn capture from the neighbouring file.
        const int file = s / 16;
        const int fromFile = t[0] - 'a';
        if (IsOnBoard(s) && !ownTarget && (s & 7) != lastRank &&
            (fromFile == file - 1 || fromFile == file + 1)) {
            const int from = fromFile * 16 + (s & 15) + (white ? -1 : 1);
            const std::uint8_t pawn = WhitePawn + colour;
            // Onto an empty square only en passant, which removes the pawn beside it.
            const bool emptyTarget = board[s] == Empty;
            if (IsOnBoard(from) && board[from] == pawn &&
                (!emptyTarget || (enPassant != 0 && s == enPassant))) {
                const std::uint8_t flags =
                    emptyTarget ? (white ? FlagsEnPassantByWhite : FlagsEnPassantByBlack)
                                : std::uint8_t(FlagCapture | board[s]);
                const EngineMove m(static_cast<Square>(from), pawn, s, flags);
                if (IsLegalMove(m, king)) return m;
            }
        }
    }

    // The full comparison, then the loose one, in generation order.
    EngineMove moves[MaxMoves];
    std::uint16_t count = 0;
    GenerateLegalMoves(moves, &count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const CByteString san = MoveToSan(moves[i], false, moves, count);
        if (NormalizedEquals(san.c_str(), t)) return moves[i];
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        if (MatchMoveText(moves[i], t, moves, count)) return moves[i];
    }
    return NoMove;
}

EngineMove CPosition::LookUpMove(const char* text) {
    if (text == nullptr) return NoMove;
    // Only texts that start like a pawn push to rank 4 or 5, or like castling, are worth
    // normalising here; everything else goes to SanToMove at once.
    const char c0 = text[0];
    const bool push = c0 >= 'a' && c0 <= 'h' && (text[1] == '4' || text[1] == '5');
    // A piece move needs a look here only with a file or rank given: three letters or
    // digits after the piece letter (Nbd2, Nbxd2+).
    bool piece = c0 == 'N' || c0 == 'B' || c0 == 'R' || c0 == 'Q' || c0 == 'K';
    if (piece) {
        int named = 0;
        for (const char* p = text + 1; *p != '\0' && named < 4; ++p) {
            if ((*p >= 'a' && *p <= 'h') || (*p >= '1' && *p <= '8')) ++named;
        }
        piece = named == 3;
    }
    if (!push && !piece && c0 != 'O' && c0 != 'o' && c0 != '0') return SanToMove(text);
    char t[NormalizedTextSize];
    NormalizeMoveText(text, t);
    const bool white = sideToMove == 0;
    if (piece && t[1] != '\0' && t[2] != '\0' && t[3] != '\0' && t[4] == '\0') {
        // A piece move with its file or rank given (Nbd2, R1e2): when exactly one piece of
        // that kind on that file or rank can go there, no other move reads as this text.
        const Square to = SquareFromText(t + 2);
        const bool byFile = t[1] >= 'a' && t[1] <= 'h';
        const bool byRank = t[1] >= '1' && t[1] <= '8';
        const std::uint8_t type = PieceFromLetter(t[0] == 'B' ? 'B' : char(t[0] - 32));
        if (IsOnBoard(to) && (byFile || byRank) && type <= WhiteQueen) {
            const std::uint8_t code = static_cast<std::uint8_t>(type + (white ? 0 : 8));
            EngineMove found = NoMove;
            int matches = 0;
            for (int i = 0; i < 8; ++i) {
                const int from = byFile ? (t[1] - 'a') * 16 + i : i * 16 + (t[1] - '1');
                if (board[from] != code) continue;
                EngineMove moves[MaxPieceMoves];
                std::uint16_t count = 0;
                GenerateLegalPieceMoves(static_cast<Square>(from), moves, &count);
                for (std::uint16_t j = 0; j < count; ++j) {
                    // Castling is written O-O or O-O-O, never as a king's move with its
                    // file or rank.
                    if (moves[j].to == to && (moves[j].flags & FlagCastling) == 0) {
                        found = moves[j];
                        ++matches;
                    }
                }
            }
            if (matches == 1) return found;
        }
        return SanToMove(text);
    }
    if (t[0] != '\0' && t[1] != '\0' && t[2] == '\0') {
        // A double pawn step: the only pawn push that can reach an empty square with an
        // empty square behind it. (A pawn right behind it is SanToMove's own shortcut.)
        const Square s = SquareFromText(t);
        if (IsOnBoard(s) && board[s] == Empty && (s & 15) == (white ? 3 : 4)) {
            const int passed = white ? s - 1 : s + 1;
            const int from = white ? s - 2 : s + 2;
            const std::uint8_t pawn = white ? WhitePawn : BlackPawn;
            if (board[passed] == Empty && board[from] == pawn) {
                const EngineMove m(static_cast<Square>(from), pawn, s, NoCapture);
                if (IsLegalMove(m, KingSquare(white ? WhiteKing : BlackKing))) return m;
            }
        }
    } else if (std::strcmp(t, "oo") == 0 || std::strcmp(t, "ooo") == 0) {
        // Castling is among the king's own moves; no other move is written this way.
        const Square king = KingSquare(white ? WhiteKing : BlackKing);
        if (IsOnBoard(king)) {
            EngineMove moves[MaxPieceMoves];
            std::uint16_t count = 0;
            GenerateLegalPieceMoves(king, moves, &count);
            const int file = t[2] == '\0' ? 6 : 2;
            for (std::uint16_t i = 0; i < count; ++i) {
                if ((moves[i].flags & FlagCastling) != 0 && moves[i].to / 16 == file)
                    return moves[i];
            }
        }
    }
    return SanToMove(text);
}
