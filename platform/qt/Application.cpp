#include "platform/ui/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>

#include "platform/qt/Internals.h"

namespace {

QApplication* application = nullptr;
int zoomFactor = 0;  // 0: not chosen yet
bool quitPending = false;
bool loopRunning = false;
int quitCode = 0;

int ChooseZoom() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 1;
    QRect area = screen->availableGeometry();
    // Room for the title bar, the menu bar and the toolbar around the handheld's screen.
    int zoom = std::min(area.width() / 240, (area.height() - 80) / 320);
    return std::clamp(zoom, 1, 8);
}

}  // namespace

CPlatformApplication::CPlatformApplication(int& argc, char** argv) {
    if (application == nullptr) {
        // Whole device pixel ratios only: a fractional one would blur the zoomed framebuffer.
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
            Qt::HighDpiScaleFactorRoundingPolicy::Round);
        application = new QApplication(argc, argv);
        QApplication::setFont(PlatformFont(DefaultFontPixels + 1, false));
        // Only PostQuit ends the loop. Qt's own quit when the last window closes would stay
        // pending when no loop runs and then end the next modal box at once.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    quitPending = false;
}

CPlatformApplication::~CPlatformApplication() {
    delete application;
    application = nullptr;
    zoomFactor = 0;
}

int CPlatformApplication::Run() {
    if (quitPending) {
        quitPending = false;
        return quitCode;
    }
    loopRunning = true;
    int code = QApplication::exec();
    loopRunning = false;
    quitPending = false;
    return code;
}

void PostQuit(int code) {
    quitPending = true;
    quitCode = code;
    // Outside the loop Qt would keep the quit for the next event loop, which may be a modal
    // box's: the pending flag is enough for Run.
    if (loopRunning) QCoreApplication::exit(code);
}

void PumpMessages(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    } while (clock.elapsed() < milliseconds);
}

bool PumpMessagesUntil(bool (*done)(void* context), void* context, int timeoutMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done(context)) {
        if (clock.elapsed() >= timeoutMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

int Zoom() {
    if (zoomFactor == 0) zoomFactor = application != nullptr ? ChooseZoom() : 1;
    return zoomFactor;
}

void SetZoom(int zoom) {
    zoomFactor = std::clamp(zoom, 1, 8);
}

Rect VisibleDesktopArea() {
    return Rect{0, 0, 240, 294};
}

void ReturnFocusTo(QWidget* owner) {
    // Without a window manager the owner would not get the keyboard back by itself.
    if (owner != nullptr && owner->isVisible()) owner->window()->activateWindow();
}

bool IsMainThread() {
    return application != nullptr && QThread::currentThread() == application->thread();
}

int DialogUnitsToPixelsX(int units) {
    return (units * 3 + 1) / 2;
}
int DialogUnitsToPixelsY(int units) {
    return (units * 13 + 4) / 8;
}

QFont PlatformFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
