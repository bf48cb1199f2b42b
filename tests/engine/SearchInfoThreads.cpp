// The engine thread reports while the main thread reads: every text read must be whole,
// terminated, within its size and one of the texts that were published.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "engine/SearchInfo.h"

namespace {

constexpr int Rounds = 3000;

template <std::uint32_t Size>
std::string ReadChecked(const CPublishedText<Size>& text) {
    char buffer[Size];
    std::memset(buffer, 'x', Size);
    text.Read(buffer);
    const std::size_t length = strnlen(buffer, Size);
    if (length == Size) return "unterminated";
    return std::string(buffer, length);
}

TEST(SearchInfoThreadsTest, ReaderSeesOnlyWholeTexts) {
    // Each text repeats one letter as often as the letter says, so a mix of two shows.
    CPublishedText<64> text;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        char buffer[80];
        for (int i = 0; i < Rounds * 10; ++i) {
            const int length = i % 70;  // beyond the size too
            std::memset(buffer, 'a' + length % 26, length);
            buffer[length] = '\0';
            text.Publish(buffer);
        }
        done = true;
    });
    std::string wrong;
    for (int reads = 0; wrong.empty() && (!done || reads < 100); ++reads) {
        const std::string seen = ReadChecked(text);
        if (seen.empty()) continue;
        // One letter throughout, naming the length modulo 26, except for texts cut to 63.
        const bool uniform = seen.find_first_not_of(seen[0]) == std::string::npos;
        const bool fits = seen.size() == 63 || seen.size() % 26 == std::size_t(seen[0] - 'a');
        if (!uniform || !fits) wrong = seen;
    }
    writer.join();
    EXPECT_EQ(wrong, "");
}

TEST(SearchInfoThreadsTest, CallbacksWhileTheDisplayReads) {
    constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    std::string longLine;
    for (int i = 0; i < 30; ++i) longLine += "g1f3 g8f6 f3g1 f6g8 ";
    const std::string lines[] = {"e2e4 e7e5!", "d2d4 d7d5 c2c4", "g1f3", "", longLine, "e2e4 e2e4"};
    const char* moves[] = {"e2e4", "g1f3", "b1c3", "nonsense move text", ""};

    // What each report must show, worked out beforehand on a record of its own.
    std::set<std::string> sanLines{""}, rawLines{""}, sanMoves{""}, rawMoves{""};
    {
        CSearchInfo expected;
        expected.enginePosition.SetFromFen(Start);
        for (const std::string& line : lines) {
            expected.SetPrincipalVariation(line.c_str());
            sanLines.insert(expected.sanPv.Text().c_str());
            rawLines.insert(expected.rawPv.Text().c_str());
        }
        for (const char* move : moves) {
            expected.SetCurrentMove(move);
            sanMoves.insert(expected.sanCurrentMove.Text().c_str());
            rawMoves.insert(expected.rawCurrentMove.Text().c_str());
        }
    }

    CSearchInfo& info = GlobalSearchInfo();
    info.Reset();
    info.enginePosition.SetFromFen(Start);
    info.currentNodePly = -1;
    const PgeCallbacks block = MakeEngineCallbacks();
    std::atomic<bool> done{false};
    std::thread engine([&] {
        for (int i = 0; i < Rounds; ++i) {
            block.nodes(i, 0);
            block.depth(i % 30, i % 40);
            block.currentMove(moves[i % 5], i % 20, 20);
            block.principalVariation(lines[i % 6].c_str(), i);
        }
        done = true;
    });
    std::string wrong;
    for (int reads = 0; wrong.empty() && (!done || reads < 100); ++reads) {
        const std::string texts[] = {ReadChecked(info.sanPv), ReadChecked(info.rawPv),
                                     ReadChecked(info.sanCurrentMove),
                                     ReadChecked(info.rawCurrentMove)};
        const std::set<std::string>* allowed[] = {&sanLines, &rawLines, &sanMoves, &rawMoves};
        for (int i = 0; i < 4; ++i) {
            if (allowed[i]->count(texts[i]) == 0) wrong = texts[i];
        }
        if (info.nodes.load() >= std::uint64_t(Rounds)) wrong = "node count";
    }
    engine.join();
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(info.nodes, std::uint64_t(Rounds - 1));
    EXPECT_STREQ(info.sanPv.Text().c_str(), "1. e4");  // the last line, "e2e4 e2e4"
}

}  // namespace
