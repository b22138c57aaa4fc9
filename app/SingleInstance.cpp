#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>

namespace {

constexpr const char* kLockName = "VexaRDSMutex.lock";
constexpr const char* kSocketName = "VexaRDS.restore";
constexpr const char* kRestoreMessage = "restore\n";

}  // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), folder_(folder) {}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
    }
    if (lock_) {
        lock_->unlock();
    }
}

QString SingleInstance::DefaultFolder() {
    // The runtime folder is the user's own (mode 0700); Qt makes one when the session
    // gives none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder;
}

bool SingleInstance::Acquire() {
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(QString::fromLatin1(kLockName)));
    // A lock whose owner has died is stale whatever its age; a live owner holds it for good.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    const QString socketPath = QDir(folder_).filePath(QString::fromLatin1(kSocketName));
    QLocalServer::removeServer(socketPath);  // left by a crashed copy; we hold the lock
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(socketPath)) {
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* peer = server_->nextPendingConnection()) {
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                auto received = std::make_shared<QByteArray>();
                connect(peer, &QLocalSocket::readyRead, this, [this, peer, received] {
                    *received += peer->readAll();
                    const QByteArray nowPlaying(kNowPlayingMessage);
                    if (received->startsWith(nowPlaying.left(received->size())) &&
                        !ServeNowPlaying(peer, *received)) {
                        return;  // the rest of the line is on its way
                    }
                    if (received->startsWith("restore")) {
                        emit RestoreRequested();
                    }
                    peer->disconnectFromServer();
                });
            }
        });
    }
    return true;
}

bool SingleInstance::AskRunningCopyToRestore(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QDir(folder_).filePath(QString::fromLatin1(kSocketName)));
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kRestoreMessage);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::ServeNowPlaying(QLocalSocket* peer, const QByteArray& received) {
    const QByteArray prefix(kNowPlayingMessage);
    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
        // Waits for the line unless it is longer than any line a start sends.
        return received.size() > prefix.size() + kMaxNowPlayingLine;
    }
    if (end < prefix.size()) {
        return true;  // another message
    }
    const QString reason = nowPlaying_
                               ? nowPlaying_(received.mid(prefix.size(), end - prefix.size()))
                               : QStringLiteral("este programa no acepta texto en reproducción");
    peer->write(reason.isEmpty() ? QByteArray("ok\n") : "refused " + reason.toUtf8() + '\n');
    return true;
}

SingleInstance::HandOver SingleInstance::HandNowPlaying(const QByteArray& line, QString& reason,
                                                        int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(QDir(folder_).filePath(QString::fromLatin1(kSocketName)));
    if (!socket.waitForConnected(timeoutMs)) {
        return HandOver::NotRunning;
    }
    socket.write(QByteArray(kNowPlayingMessage) + line + '\n');
    QByteArray answer;
    while (!answer.contains('\n') &&
           (socket.bytesAvailable() > 0 || socket.waitForReadyRead(timeoutMs))) {
        answer += socket.readAll();
    }
    socket.disconnectFromServer();
    answer = answer.left(answer.indexOf('\n'));
    if (answer == "ok") {
        return HandOver::Taken;
    }
    if (answer.startsWith("refused ")) {
        reason = QString::fromUtf8(answer.mid(8));
        return HandOver::Refused;
    }
    return HandOver::NoAnswer;
}
