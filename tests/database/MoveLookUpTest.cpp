#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "database/Database.h"
#include "pgn/PgnReader.h"
#include "tools/pgngen/CorpusGenerator.h"

namespace {

// Reads "[FEN ...] text *" and returns the move the reader made of text, or NoMove.
EngineMove ReaderMove(const char* fen, const char* text) {
    const std::string pgn = std::string("[FEN \"") + fen + "\"]\n\n" + text + " *\n";
    std::FILE* file = std::tmpfile();
    std::fwrite(pgn.data(), 1, pgn.size(), file);
    CPgnReader reader;
    CGame* game = nullptr;
    std::int64_t end = 0;
    EngineMove move = NoMove;
    if (reader.ReadGame(file, 0, &end, &game) && game->Root()->childCount == 1)
        move = game->Root()->children[0]->move;
    delete game;
    std::fclose(file);
    return move;
}

// The reader reads moves through LookUpMove, which must find exactly the moves that
// SanToMove finds (the rules tests compare the two on many more texts).
TEST(MoveLookUp, AgreesWithSanToMove) {
    const struct {
        const char* fen;
        const char* text;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4+!?"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "d5"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e5"},    // no such step
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e4"},  // blocked
        {"4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d4"},   // pinned pawn
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0-0"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "o-o"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "O-O"},      // no right
        {"r3k2r/8/8/8/8/5r2/8/R3K2R w KQ - 0 1", "O-O"},   // through check
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Keg1"},  // castling is no king's move
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "K1xc1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Ke1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "Ke8c8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "Kec8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Kef2"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbd2"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nfd2"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "Nbd2"},    // more than needed
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "Nbd2"},  // two on the file
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "N1d2"},
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", "N3d2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "R1a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "Raa3"},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "Rad1"},
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "Rhd1"},    // blocked by the king
        {"4k3/8/8/8/b7/8/8/1N2KN2 w - - 0 1", "Nfd2"},  // pinned knight
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbxd2"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Ncd2"},
    };
    for (const auto& c : cases) {
        CPosition position;
        position.SetFromFen(c.fen);
        EXPECT_EQ(ReaderMove(c.fen, c.text), position.SanToMove(c.text)) << c.fen << " " << c.text;
    }
}

// Reads a whole game from text; true when it reads.
bool Reads(const std::string& pgn) {
    std::FILE* file = std::tmpfile();
    std::fwrite(pgn.data(), 1, pgn.size(), file);
    CPgnReader reader;
    CGame* game = nullptr;
    std::int64_t end = 0;
    const bool read = reader.ReadGame(file, 0, &end, &game);
    delete game;
    std::fclose(file);
    return read;
}

TEST(MoveLookUp, GamesWithAnIllegalMoveDoNotRead) {
    const char* const games[] = {
        "1. e4 f6 2. Qh5+ a6 3. Qxe8 *",  // a push out of check, then a king taken
        "1. e4 f6 2. Qh5+ g6 3. Qxg6 a6 4. Qxe8 *",
        "1. d4 e5 2. Kd2 Bb4+ 3. e3 *",                      // a push that leaves the check
        "1. e4 f6 2. Qh5+ g6 (2... a6 3. Qxe8) 3. Qxg6+ *",  // the same in a variation
        "[FEN \"4k3/8/8/b7/8/4n3/3P4/4K3 w - - 0 1\"]\n\n1. dxe3 *",
        "[FEN \"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1\"]\n\n1. Rxe8 *",
        "[FEN \"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. dxc8 *",  // no promotion piece
        "[FEN \"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. d8 *",
        "[FEN \"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1\"]\n\n1... bxa1 *",
        "[FEN \"4k3/8/8/8/3pP3/8/3PB3/4K3 w - e3 0 2\"]\n\n1. dxe3 *",  // no double step
    };
    for (const char* game : games) EXPECT_FALSE(Reads(game)) << game;
    // The same games with their last move mended read.
    EXPECT_TRUE(Reads("1. e4 f6 2. Qh5+ g6 3. Qxg6+ hxg6 *"));
    EXPECT_TRUE(Reads("[FEN \"2r1k3/3P4/8/8/8/8/8/4K3 w - - 0 1\"]\n\n1. dxc8=Q+ *"));
}

TEST(MoveLookUp, GeneratedGamesReadAsTheirMoves) {
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(WriteCorpus(file, 300, 7));
    CPgnReader reader;
    std::int64_t start = 0;
    std::int64_t end = 0;
    CGame* headers = nullptr;
    int games = 0;
    while (reader.ReadHeaders(file, start, &end, &headers)) {
        delete headers;
        CGame* read = nullptr;
        std::int64_t stop = 0;
        ASSERT_TRUE(reader.ReadGame(file, start, &stop, &read)) << "game " << games;
        std::unique_ptr<CGame> game(read);
        // Replay the main line: every node's move is what SanToMove makes of its text.
        CPosition position;
        for (CGameNode* node = game->Root(); node->childCount > 0; node = node->children[0]) {
            CGameNode* next = node->children[0];
            ASSERT_EQ(position.SanToMove(next->moveText.c_str()), next->move)
                << "game " << games << " " << next->moveText.c_str();
            position.MakeMove(next->move);
        }
        ++games;
        start = end;
    }
    EXPECT_EQ(games, 300);
    std::fclose(file);
}

}  // namespace
