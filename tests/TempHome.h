#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fixture that points HOME, XDG_CONFIG_HOME and XDG_DOCUMENTS_DIR at a fresh temporary
// folder for the length of one test, so that no test ever reads or writes the user's own
// settings or documents.
class TempHomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pawnwise-home-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        config = home / "config";
        documents = home / "Documents";
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(home, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(home, ignored);
    }

    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path home;
    std::filesystem::path config;
    std::filesystem::path documents;
};
