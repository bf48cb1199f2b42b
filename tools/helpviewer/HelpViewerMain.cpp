// pawnwise-help: shows the Pawnwise light help file at an anchor. The command line is
// described in HelpRequest.h; the program starts this viewer without a shell as
//     pawnwise-help <program folder>/PawnwiseZorav.htm#<anchor>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/helpviewer/HelpBrowser.h"
#include "tools/helpviewer/HelpRequest.h"
#include "tools/helpviewer/HelpWindow.h"

namespace {

// A relative name that is not found from the current folder is taken from the viewer's own
// folder, where the help file is installed beside it.
QString ResolveHelpFile(const std::string& file) {
    if (file.empty()) return QDir(QCoreApplication::applicationDirPath()).filePath(DefaultHelpFile);
    const QString path = QString::fromStdString(file);
    if (QFileInfo(path).isAbsolute() || QFileInfo::exists(path)) return path;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    return QFileInfo::exists(beside) ? beside : path;
}

// The window's frame is not known before it shows: the title bar's height is allowed for.
constexpr int TitleBarAllowance = 40;

void PlaceOnScreen(CHelpWindow& window, const CHelpRect& nearWindow) {
    QScreen* screen = nullptr;
    if (!nearWindow.IsEmpty())
        screen = QGuiApplication::screenAt(
            QPoint(nearWindow.left + nearWindow.width / 2, nearWindow.top + nearWindow.height / 2));
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const CHelpRect available{area.left(), area.top(), area.width(), area.height()};
    const CHelpRect place =
        PlaceHelpWindow(nearWindow, window.width(), window.height() + TitleBarAllowance, available);
    window.resize(place.width, place.height - TitleBarAllowance);
    window.move(place.left, place.top);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CHelpRequest request = ParseHelpArguments(args);
    if (request.usage) {
        std::fputs(HelpUsageText(), stdout);
        return HelpExitOk;
    }
    if (!request.error.empty()) {
        std::fprintf(stderr, "pawnwise-help: %s\n%s", request.error.c_str(), HelpUsageText());
        return HelpExitUsage;
    }
    if (request.file.empty() && request.anchor.empty()) request.anchor = DefaultHelpAnchor;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pawnwise-help"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pawnwise light Help"));

    CHelpWindow window;
    const QString anchor = QString::fromStdString(request.anchor);
    PlaceOnScreen(window, request.near);
    window.show();
    const bool opened = window.Open(ResolveHelpFile(request.file), anchor);
    // Scroll once more after the first layout at the window's real size.
    QTimer::singleShot(0, &window, [&window, anchor] { window.ScrollToAnchor(anchor); });

    if (request.quitAfterLoad) {
        int status = HelpExitOk;
        if (!opened) {
            std::fprintf(stderr, "pawnwise-help: cannot read %s\n",
                         qPrintable(ResolveHelpFile(request.file)));
            status = HelpExitNoFile;
        } else if (!anchor.isEmpty() && !window.Browser()->HasAnchor(anchor)) {
            std::fprintf(stderr, "pawnwise-help: no anchor %s\n", qPrintable(anchor));
            status = HelpExitNoAnchor;
        }
        QTimer::singleShot(0, &app, [status] { QCoreApplication::exit(status); });
    }
    return app.exec();
}
