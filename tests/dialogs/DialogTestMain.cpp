// Starts the platform once for all dialog tests: offscreen, at zoom 1, with a private
// runtime folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/ui/Application.h"

namespace {

class PlatformEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        runtime = (std::filesystem::temp_directory_path() / "pawnwise-dialogs-XXXXXX").string();
        // mkdtemp writes the folder's real name over the six X in place, so runtime then names the
        // folder that TearDown removes; if it fails, XDG_RUNTIME_DIR keeps the value it had.
        if (mkdtemp(runtime.data()) != nullptr) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        SetZoom(1);
        application = new CPlatformApplication(argc, argv);
    }
    void TearDown() override {
        delete application;
        application = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }

  private:
    // Members rather than locals of SetUp, because Qt's application object refers to argc and argv
    // for as long as it lives.
    int argc = 1;
    char name[16] = "dialog_tests";
    char* argv[2] = {name, nullptr};
    CPlatformApplication* application = nullptr;
    std::string runtime;
};

// Registered while globals are initialised; googletest owns the environment and deletes it.
const auto* registered = ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);

}  // namespace
