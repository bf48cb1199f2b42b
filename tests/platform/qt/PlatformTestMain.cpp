// Starts the platform once for all tests: offscreen, in a private runtime folder, at zoom 2
// so that the division of stylus points is exercised.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <cstdlib>
#include <string>

#include "platform/ui/Application.h"

namespace {

class PlatformEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        runtime = QDir::tempPath().toStdString() + "/pawnwise-runtime-XXXXXX";
        if (mkdtemp(runtime.data()) != nullptr) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        application = new CPlatformApplication(argc, argv);
        SetZoom(2);
    }
    void TearDown() override {
        delete application;
        application = nullptr;
        QDir(QString::fromStdString(runtime)).removeRecursively();
    }

  private:
    int argc = 1;
    char name[16] = "platform_tests";
    char* argv[2] = {name, nullptr};
    CPlatformApplication* application = nullptr;
    std::string runtime;
};

const auto* registered = ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);

}  // namespace
