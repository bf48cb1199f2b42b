/*
 * Generates chess games by playing random legal moves and writes them as PGN. WriteCorpus keeps
 * one generator for the whole run, so each game continues the random sequence where the last one
 * stopped. Game fills in the tags, then advances a position and a node tree in step: PickMove
 * chooses a move, AddMove records it and plays it. Side lines are played on the same position and
 * taken back before the main move is added.
 */
#include "tools/pgngen/CorpusGenerator.h"

#include <cstdio>
#include <random>

#include "pgn/PgnGame.h"
#include "rules/Position.h"

namespace {

// The array sizes are repeated as literals in the Below calls (14, 14, 5 and 6), so a changed list
// needs its call changed too.
const char* const FirstNames[] = {"Anna", "Bram", "Chen",   "Dana", "Emil", "Farah",  "Gösta",
                                  "Hana", "Ivan", "Jürgen", "Kofi", "Lena", "Miguel", "Nora"};
const char* const LastNames[] = {"Andersen", "Brook", "Castillo", "Dvořák",  "Eriksson",
                                 "Fischer",  "Gupta", "Horvath",  "Ito",     "Jansen",
                                 "Kowalski", "Laine", "Moreau",   "Nakamura"};
const char* const Events[] = {"Rated Blitz game", "Rated Rapid game", "Club championship",
                              "City Open", "Casual game"};
const char* const Comments[] = {"a natural developing move",  "the critical line",
                                "better was to castle first", "threatening mate",
                                "with the idea f4-f5",        "only move"};

class CGenerator {
  public:
    explicit CGenerator(std::uint32_t seed) : random(seed) {}

    // Gives 0 to n - 1. n must be above zero, as it is the divisor.
    int Below(int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); }

    CByteString Name() {
        CByteString name(LastNames[Below(14)]);
        name.Append(", ");
        name.Append(FirstNames[Below(14)]);
        return name;
    }

    // Picks a legal move, preferring captures and checks a little as players do.
    bool PickMove(CPosition& position, EngineMove* move) {
        EngineMove moves[MaxMoves];
        std::uint16_t count = 0;
        position.GenerateLegalMoves(moves, &count);
        // With no legal move, *move stays unwritten, so callers must test the result first.
        if (count == 0) return false;
        *move = moves[Below(count)];
        // A quiet pick gets up to two more draws, and only a capture replaces it. With 3 captures
        // among 30 moves, the chance of a capture rises from 10% to about 27% (1 - 0.9 cubed).
        for (int tries = 0; tries < 2 && (move->flags & FlagCapture) == 0; ++tries) {
            const EngineMove other = moves[Below(count)];
            if ((other.flags & FlagCapture) != 0) *move = other;
        }
        return true;
    }

    CGameNode* AddMove(CPosition& position, CGameNode* parent, EngineMove move) {
        // The SAN text must be made before MakeMove, because it describes the move from the
        // position it is played in.
        CGameNode* node =
            new CGameNode(move, position.MoveToSan(move, true), parent->ply + 1, "", 0, 0);
        // A negative result means the parent did not take the node, so it is freed here and the
        // position stays unchanged.
        if (parent->AddChild(node) < 0) {
            delete node;
            return nullptr;
        }
        position.MakeMove(move);
        return node;
    }

    // The caller owns the returned game and must delete it.
    CPgnGame* Game(std::int32_t number) {
        CPgnGame* game = new CPgnGame();
        // Ply -1 at the root gives the first move ply 0, as AddMove counts from the parent.
        CGameNode* root = new CGameNode(NoMove, "root", -1, "", 0, 0);
        game->SetRoot(root);
        char text[64];
        game->SetEvent(Events[Below(5)]);
        std::snprintf(text, sizeof text, "https://chess.example.org/g%07d", number);
        game->SetSite(text);
        // Years run from 2010 to 2023, and days stop at 28 so that the date exists in every month.
        std::snprintf(text, sizeof text, "20%02d.%02d.%02d", 10 + Below(14), 1 + Below(12),
                      1 + Below(28));
        game->SetDate(text);
        std::snprintf(text, sizeof text, "%d", 1 + Below(9));
        game->SetRound(text);
        game->SetWhite(Name().c_str());
        game->SetBlack(Name().c_str());
        std::snprintf(text, sizeof text, "%d", 1200 + Below(1500));
        game->SetTag("WhiteElo", text);
        std::snprintf(text, sizeof text, "%d", 1200 + Below(1500));
        game->SetTag("BlackElo", text);
        std::snprintf(text, sizeof text, "%c%02d", "ABCDE"[Below(5)], Below(100));
        game->SetTag("ECO", text);
        game->SetTag("TimeControl", Below(2) == 0 ? "180+2" : "600+0");

        CPosition position;
        CGameNode* node = root;
        // The limit is 20 to 139 plies.
        const int plies = 20 + Below(120);
        bool mated = false;
        for (int ply = 0; ply < plies; ++ply) {
            EngineMove move;
            // The flag covers stalemate as well as mate; the result code below tells them apart.
            if (!PickMove(position, &move)) {
                mated = true;
                break;
            }
            // Now and then a short variation: another move here, two to four plies deep.
            if (ply > 4 && Below(25) == 0) {
                EngineMove other;
                // Drawing the main move again gives no variation, which avoids two equal siblings.
                if (PickMove(position, &other) && !(other == move)) {
                    CGameNode* line = AddMove(position, node, other);
                    int made = 1;
                    // Below(3) gives 0 to 2 and the loop includes zero, so one to three replies
                    // follow the first move, unless the line runs out of legal moves.
                    for (int depth = Below(3); depth >= 0 && line != nullptr; --depth) {
                        EngineMove next;
                        if (!PickMove(position, &next)) break;
                        line = AddMove(position, line, next);
                        ++made;
                    }
                    while (made-- > 0) position.TakeBack();
                }
            }
            CGameNode* next = AddMove(position, node, move);
            if (next == nullptr) break;
            // The variation, if any, was added first; the main move becomes child 0.
            node->PromoteChild(next);
            node = next;
            // One roll of 40 decides all three extras, so a move gets at most one: 0 a NAG from 1
            // to 6, 1 a text comment, 30 to 39 a clock time.
            const int extra = Below(40);
            if (extra == 0) node->nag = static_cast<std::uint8_t>(1 + Below(6));
            if (extra == 1) node->SetComment(Comments[Below(6)]);
            if (extra >= 30) {
                std::snprintf(text, sizeof text, "[%%clk 0:%02d:%02d]", Below(10), Below(60));
                node->SetComment(text);
            }
        }
        const char* result = "1/2-1/2";
        if (mated) {
            std::int32_t state = 0;
            position.GetGameState(&state);
            // The side to move is the one mated, so 0 (White) gives "0-1". Stalemate keeps the
            // draw set above.
            if (state == StateCheckmate) result = position.sideToMove == 0 ? "0-1" : "1-0";
        } else {
            // A game stopped before its natural end gets a random result, which need not fit the
            // final position.
            const char* const results[] = {"1-0", "0-1", "1/2-1/2", "*"};
            result = results[Below(4)];
        }
        game->SetResult(result);
        return game;
    }

  private:
    std::mt19937 random;
};

}  // namespace

bool WriteCorpus(std::FILE* out, std::int32_t count, std::uint32_t seed) {
    CGenerator generator(seed);
    for (std::int32_t n = 0; n < count; ++n) {
        CPgnGame* game = generator.Game(n);
        game->SetOptions(75, true, true, true, true, false);
        const bool ok = game->ToFile(out);
        // Freed before the result is tested, so a failed write does not leak the game.
        delete game;
        if (!ok) return false;
    }
    // Flushing brings out write errors still hidden in the stream's buffer.
    return std::fflush(out) == 0;
}
