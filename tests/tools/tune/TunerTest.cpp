#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/zugwerk/EvaluationWeights.h"
#include "plugins/zugwerk/PieceSquareTables.h"
#include "tools/tune/Tuner.h"

namespace {

using namespace zugwerk;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tuner changes the weights in force; every test leaves them as it found them.
class TunerTest : public ::testing::Test {
  protected:
    void SetUp() override { saved = Weights; }
    void TearDown() override {
        Weights = saved;
        RefillPieceSquareTables();
    }
    EvaluationWeights saved;
};

// A few hundred positions from Zugwerk's own games (too few for the held-out ones to judge by):
// the fit must bring the error down, and do it by moving the tables too.
TEST_F(TunerTest, FitLowersTheErrorOnZugwerksOwnPositions) {
    std::vector<tune::Position> positions;
    int read = 0;
    std::string error;
    ASSERT_TRUE(tune::ReadPositions(PAWNWISE_TEST_DATA "/zugwerk-tune-positions.txt", positions,
                                    read, error))
        << error;
    EXPECT_EQ(read, 400);
    ASSERT_GT(positions.size(), 300u);
    tune::Options options;
    options.epochs = 40;
    options.rounds = 1;
    options.pull = 0;
    options.keepBestHeldOut = false;
    tune::Outcome outcome = tune::Tune(positions, options);
    EXPECT_LT(outcome.trainAfter, outcome.trainBefore - 0.001);
    // The error reported is the evaluation's own with the weights left in force.
    EXPECT_NEAR(tune::Error(positions, outcome.k),
                (outcome.trainAfter * 9 + outcome.validAfter) / 10, 0.002);
    int moved = 0;
    for (int sq = 0; sq < 64; ++sq) moved += Weights.KnightTableMg[sq] != saved.KnightTableMg[sq];
    EXPECT_GT(moved, 0);
}

// The weights written into the header read back as they were, tables and all, and the text
// around the list stays.
TEST_F(TunerTest, WrittenHeaderReadsBackTheWeights) {
    Weights.Tempo = -7;
    Weights.KnightTableMg[63] = 123;
    Weights.PassedPawnEg[3] = 41;
    std::string header = ReadText(PAWNWISE_SOURCE_DIR "/plugins/zugwerk/EvaluationWeights.h");
    ASSERT_NE(header.find("// tuned weights begin\n"), std::string::npos);
    std::string path = ::testing::TempDir() + "zugwerk-tune-header.h";
    {
        std::ofstream out(path, std::ios::binary);
        out << header;
    }
    std::vector<tune::WeightRef> weights = tune::AllWeights();
    ASSERT_TRUE(tune::WriteHeader(path.c_str(), weights));
    std::string written = ReadText(path);
    std::remove(path.c_str());
    std::size_t begin = written.find("// tuned weights begin\n");
    std::size_t end = written.find("// tuned weights end\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(written.substr(0, begin), header.substr(0, header.find("// tuned weights begin\n")));
    EXPECT_EQ(written.substr(end), header.substr(header.find("// tuned weights end\n")));

    std::vector<tune::ReadWeight> back;
    ASSERT_TRUE(tune::ParseWeightList(written.substr(begin, end - begin), back));
    ASSERT_EQ(back.size(), weights.size());
    for (std::size_t i = 0; i < weights.size(); ++i) {
        EXPECT_EQ(back[i].name, weights[i].name);
        EXPECT_EQ(back[i].values,
                  std::vector<int>(weights[i].values, weights[i].values + weights[i].count))
            << weights[i].name;
    }
    // The header as it stands holds the weights in force at the start.
    std::vector<tune::ReadWeight> original;
    std::size_t listBegin = header.find("// tuned weights begin\n");
    std::size_t listEnd = header.find("// tuned weights end\n");
    ASSERT_TRUE(tune::ParseWeightList(header.substr(listBegin, listEnd - listBegin), original));
    ASSERT_EQ(original.size(), weights.size());
    EXPECT_EQ(original[0].name, "MaterialMg");
    EXPECT_EQ(original[0].values, std::vector<int>(saved.MaterialMg, saved.MaterialMg + 6));
}

}  // namespace
