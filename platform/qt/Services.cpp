#include "platform/ui/Services.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMediaDevices>
#include <QProcess>
#include <QSoundEffect>
#include <QUrl>
#include <map>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"
#include "platform/ui/Window.h"

// ---- Sounds

namespace {

// One loaded effect per file, kept for the run: playing is then immediate and the effect
// lives on while it plays.
std::map<QString, QSoundEffect*>& Effects() {
    static std::map<QString, QSoundEffect*> effects;
    return effects;
}

}  // namespace

void PlaySoundFile(const char* path) {
    if (path == nullptr || QCoreApplication::instance() == nullptr) return;
    QString file = Widen(path);
    if (!QFileInfo(file).isFile()) return;
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    QSoundEffect*& effect = Effects()[file];
    if (effect == nullptr) {
        effect = new QSoundEffect(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                         [] { Effects().clear(); });
        effect->setSource(QUrl::fromLocalFile(file));
    }
    if (effect->status() == QSoundEffect::Error) return;
    effect->play();
}

void PlayDefaultSound() {
    if (QCoreApplication::instance() != nullptr) QApplication::beep();
}

// ---- Wait cursor

CWaitCursor::CWaitCursor() {
    if (QCoreApplication::instance() != nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor() {
    if (QCoreApplication::instance() != nullptr) QApplication::restoreOverrideCursor();
}

// ---- Processes

bool StartProcess(const char* program, const char* const* arguments, int count) {
    if (program == nullptr || *program == '\0') return false;
    QStringList list;
    for (int i = 0; i < count; ++i) list << Widen(arguments[i]);
    return QProcess::startDetached(Widen(program), list);
}

// ---- Single instance

struct CSingleInstance::Impl {
    QLocalServer* server = nullptr;
    QPointer<QObject> frontGuard;
    CWindow* front = nullptr;
    RequestHandler handler = nullptr;
    void* handlerContext = nullptr;

    // What a later start sent, once it has hung up: "front", a line end, then its request.
    void Received(const QByteArray& text) {
        if (front != nullptr) front->BringToFront();
        const qsizetype end = text.indexOf('\n');
        if (end < 0 || handler == nullptr) return;
        const QByteArray request = text.mid(end + 1);
        if (!request.isEmpty()) handler(request.constData(), handlerContext);
    }
};

namespace {

// A request longer than this is not from our program.
constexpr qsizetype MaxRequestBytes = 64 * 1024;
constexpr const char* ReceivedProperty = "pawnwiseReceived";

bool FromThisUser(const QLocalSocket& client) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const int descriptor = static_cast<int>(client.socketDescriptor());
    return descriptor >= 0 && getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == getuid();
}

}  // namespace

CSingleInstance::CSingleInstance() : impl(new Impl) {}

CSingleInstance::~CSingleInstance() {
    // Connections that end as the server goes reach nobody.
    impl->front = nullptr;
    impl->handler = nullptr;
    delete impl->server;
    delete impl;
}

bool CSingleInstance::Claim(const char* name, const char* request) {
    if (impl->server != nullptr) return true;
    // The socket lives in the user's private runtime folder when there is one; otherwise in
    // the shared temporary folder, where the user's id keeps the users apart.
    QString serverName = Widen(name) + QStringLiteral("-") + QString::number(getuid());
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isDir())
        serverName = QString::fromLocal8Bit(runtime) + QStringLiteral("/") + Widen(name);
    {
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (socket.waitForConnected(500)) {
            QByteArray text("front\n");
            if (request != nullptr) text += request;
            socket.write(text);
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(2000);
            return false;
        }
    }
    // Nobody answers: a socket file left by a crash would block listening.
    QLocalServer::removeServer(serverName);
    auto* server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        delete server;
        // Without the socket the program still runs; it just cannot refuse a second start.
        return true;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* client = server->nextPendingConnection()) {
            // A request opens files: it is taken from this user's own processes only, whatever
            // the socket file's rights.
            if (!FromThisUser(*client)) {
                client->abort();
                client->deleteLater();
                continue;
            }
            // The text so far travels with the connection.
            auto take = [client] {
                const QByteArray text =
                    client->property(ReceivedProperty).toByteArray() + client->readAll();
                client->setProperty(ReceivedProperty, text);
                if (text.size() > MaxRequestBytes) client->abort();
                return text;
            };
            QObject::connect(client, &QLocalSocket::readyRead, client, take);
            QObject::connect(client, &QLocalSocket::disconnected, client, [this, client, take] {
                const QByteArray text = take();
                client->deleteLater();
                if (text.size() <= MaxRequestBytes) impl->Received(text);
            });
        }
    });
    impl->server = server;
    return true;
}

void CSingleInstance::SetFrontWindow(CWindow* window) {
    impl->front = window;
}

void CSingleInstance::SetRequestHandler(RequestHandler handler, void* context) {
    impl->handler = handler;
    impl->handlerContext = context;
}
