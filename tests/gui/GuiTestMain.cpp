// Starts the platform once for all tests: offscreen, at zoom 1, with private runtime and
// temporary folders, so that the single-instance socket of one test process never meets
// that of another or of a program the user runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDir>
#include <string>

#include "platform/ui/Application.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        runtime = QDir::tempPath().toStdString() + "/pawnwise-gui-XXXXXX";
        if (mkdtemp(runtime.data()) != nullptr) {
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            setenv("TMPDIR", runtime.c_str(), 1);
        }
        application = new CPlatformApplication(argc, argv);
        SetZoom(1);
    }
    void TearDown() override {
        delete application;
        application = nullptr;
        QDir(QString::fromStdString(runtime)).removeRecursively();
    }

    static CPlatformApplication* application;

  private:
    int argc = 1;
    char name[16] = "gui_tests";
    char* argv[2] = {name, nullptr};
    std::string runtime;
};

CPlatformApplication* GuiEnvironment::application = nullptr;

const auto* registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

CPlatformApplication& TestPlatform() {
    return *GuiEnvironment::application;
}
