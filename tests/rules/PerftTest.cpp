#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "rules/Perft.h"

namespace {

// Each line of the data file: FEN ; depth count ; depth count ...
TEST(Perft, PublishedCounts) {
    std::ifstream file(PAWNWISE_TEST_DATA "/perft.txt");
    ASSERT_TRUE(file.is_open());
    std::string line;
    int checked = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string fen;
        std::getline(fields, fen, ';');
        CPosition position;
        position.SetFromFen(fen.c_str());
        std::string field;
        while (std::getline(fields, field, ';')) {
            std::stringstream numbers(field);
            int depth = 0;
            std::uint64_t expected = 0;
            numbers >> depth >> expected;
            EXPECT_EQ(Perft(position, depth), expected) << fen << " depth " << depth;
            ++checked;
        }
        EXPECT_EQ(Fen(position).substr(0, 20), fen.substr(0, 20));
    }
    EXPECT_GE(checked, 20);
}

}  // namespace
