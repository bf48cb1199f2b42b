#pragma once

// Loads the built Zugwerk.pge once, as the program does, and records what its callbacks report.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/uci/PluginLoader.h"

struct Reports {
    std::mutex mutex;
    std::string pv;
    int score = 0;
    int pvCount = 0;
    std::uint64_t nodes = 0;
    std::vector<int> depths;
    int currentIndex = 0;
    int currentCount = 0;
    bool currentInRange = true;
};

Reports& TestReports();

class ZugwerkTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Sets up fen and moves, a depth-limited level without book, searches; returns the PV.
    std::string SearchDepth(const char* fen, int depth, const std::vector<const char*>& moves = {});
    static std::string FirstMove(const std::string& pv) { return pv.substr(0, pv.find(' ')); }
    static std::string LastPv();
    static int LastScore();

    static PluginEntryPoints e;
    static PgeCallbacks callbacks;
};
