// Starts the platform once for all tests of a program: offscreen, at the zoom the program's
// build names (PAWNWISE_TEST_ZOOM, default 1), with private runtime and temporary folders, so
// that the single-instance socket of one test process never meets that of another or of a
// program the user runs, and with a home of its own.
#include "tests/support/PlatformTestMain.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#ifndef PAWNWISE_TEST_ZOOM
#define PAWNWISE_TEST_ZOOM 1
#endif

namespace {

CPlatformApplication* application = nullptr;

class PlatformEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        runtime = (std::filesystem::temp_directory_path() / "pawnwise-tests-XXXXXX").string();
        if (mkdtemp(runtime.data()) != nullptr) {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("TMPDIR", runtime.c_str(), 1);
            // Qt's file dialog keeps its state under the config folder: never the user's own.
            const std::filesystem::path home = std::filesystem::path(runtime) / "home";
            std::error_code ignored;
            std::filesystem::create_directories(home / "config", ignored);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        }
        application = new CPlatformApplication(argc, argv);
        SetZoom(PAWNWISE_TEST_ZOOM);
    }
    void TearDown() override {
        delete application;
        application = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }

  private:
    int argc = 1;
    char name[16] = "pawnwise_tests";
    char* argv[2] = {name, nullptr};
    std::string runtime;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);

}  // namespace

CPlatformApplication& TestPlatform() {
    return *application;
}
