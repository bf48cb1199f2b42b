#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pgn/PgnReader.h"
#include "tests/pgn/PgnTestFile.h"

namespace {

// Records each game of a scan as one line: its region and its seven fields.
class CRecorder : public CHeaderSink {
  public:
    bool TakeGame(std::int64_t start, std::int64_t end, const CHeaderFields& fields) override {
        std::string line = std::to_string(start) + "-" + std::to_string(end);
        for (int f = 0; f < HeaderFieldCount; ++f) {
            line += "|";
            // Only the text up to a NUL counts, as in the game's own tags.
            line += std::string(fields.text[f], fields.length[f]).c_str();
        }
        games.push_back(line);
        return games.size() < stopAfter;
    }
    std::vector<std::string> games;
    std::size_t stopAfter = SIZE_MAX;
};

std::vector<std::string> FastScan(const std::string& text, std::size_t block) {
    CTextFile file(text);
    CPgnReader reader;
    reader.SetScanBlock(block);
    CRecorder recorder;
    reader.ScanHeaders(file.get(), 0, recorder);
    return recorder.games;
}

// The same games read one by one with ReadHeaders, the reference.
std::vector<std::string> GameByGame(const std::string& text) {
    CTextFile file(text);
    CPgnReader reader;
    CRecorder recorder;
    reader.CGameSource::ScanHeaders(file.get(), 0, recorder);
    return recorder.games;
}

TEST(PgnHeaderScan, OrdinaryGames) {
    const std::string text =
        "[Event \"Open\"]\n[Site \"https://x.org/g1\"]\n[White \"Anna\"]\n[Black \"Bert\"]\n"
        "[Result \"1-0\"]\n[ECO \"B20\"]\n[Date \"2001.02.03\"]\n\n"
        "1. e4 {a [bracket] ; here} c5 \"[string\" ; [line comment\n2. Nf3 1-0\n\n"
        "[White \"Carl\"]\n\n1. d4 *\n";
    const std::vector<std::string> games = FastScan(text, 1 << 20);
    ASSERT_EQ(games.size(), 2u);
    const std::string second = std::to_string(text.find("[White \"Carl"));
    EXPECT_EQ(games[0], "0-" + second + "|Anna|Bert|2001.02.03|Open|B20|https://x.org/g1|1-0");
    EXPECT_EQ(games[1], second + "-" + std::to_string(text.size()) + "|Carl||||||*");
    EXPECT_EQ(games, GameByGame(text));
}

// The fast scan reads exactly what ReadHeaders reads game by game, whatever the text and
// wherever the blocks of the file end: random texts made of the pieces that change how
// PGN is cut into games.
TEST(PgnHeaderScan, SameAsReadingGameByGame) {
    const std::vector<std::string> pieces = {
        "[",
        "]",
        "{",
        "}",
        "\"",
        "\\",
        ";",
        "%",
        "\n",
        "\r",
        " ",
        "\t",
        "e4 ",
        "1. ",
        "$1",
        "(",
        ")",
        "*",
        "1-0",
        "0-1 ",
        "1/2-1/2",
        "$1-0",
        "O-O-O ",
        "-",
        "\"cut\n",
        "[Event \"no quote\n",
        "[Round 5\n",
        "@",
        "\xef\xbb\xbf",
        std::string(1, '\0'),
        "[White \"A\"]\n",
        "[Result \"1-0\"]\n",
        "[Site \"http://x/y1\"]\n",
        "[Event \"E\"]",
        "[Date \"2001\"]",
        "{[%clk 1:00]}",
        "\n%escape [x]\n",
        "[Black \"B\\\"q\"]",
        "[Round 5]",
        "[ECO \"A0\"  ]",
        "\n\n[White \"Dora\"]\n[Black \"Emil\"]\n\n1. d4 d5 1/2-1/2\n"};
    std::mt19937 random(20261222);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        const std::vector<std::string> expected = GameByGame(text);
        for (std::size_t block : {std::size_t{16}, std::size_t{23}, std::size_t{1} << 20}) {
            ASSERT_EQ(FastScan(text, block), expected) << "block " << block << ": " << text;
        }
    }
}

TEST(PgnHeaderScan, SinkStopsTheScan) {
    const std::string text = "[White \"A\"] *\n[White \"B\"] *\n[White \"C\"] *\n";
    CTextFile file(text);
    CPgnReader reader;
    CRecorder recorder;
    recorder.stopAfter = 2;
    reader.ScanHeaders(file.get(), 0, recorder);
    EXPECT_EQ(recorder.games.size(), 2u);
}

}  // namespace
