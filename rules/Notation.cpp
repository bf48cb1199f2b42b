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
        const std::int16_t halfmove = halfmoveClock;
        const std::int16_t fullmove = fullmoveNumber;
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
    const char pieceLetter = promotion ? (m.piece < 8 ? 'P' : 'p') : LetterFromPiece(m.piece);
    const char capturedLetter = IsCapture(m) ? LetterFromPiece(m.flags & 15) : '\0';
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
                board[s] == Empty ? std::uint8_t(Empty) : std::uint8_t(FlagCapture | board[s]);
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
