/*
 * Keeps one running copy per key. Acquire takes a lock file and then listens on a local socket in
 * a per-user folder. Each connection carries one line, collected by IncomingMessage and split by
 * Dispatch into a type and a payload. Dispatch emits signals and returns the answer registered
 * with SetAnswer. Later copies use AskRunningCopy or SendToRunningCopy, which reject an unfit
 * folder before connecting. FolderProblem is checked again on every such call.
 */
#include "app/SingleInstance.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <cstdlib>
#include <memory>

#include "app/Language.h"

namespace {

// One message on its connection, as it arrives. It ends at its line feed, when the sender
// hangs up, or once it is longer than a message may be.
class IncomingMessage {
public:
    // Takes what `peer` has sent. True once, when the message has ended.
    [[nodiscard]] bool Arrive(QLocalSocket& peer) {
        // Both readyRead and disconnected call this function, so it reports the end of a message
        // only once.
        if (done_) {
            return false;
        }
        bytes_ += peer.readAll();
        end_ = bytes_.indexOf('\n');
        // Keeps waiting while there is no line feed, the peer is still connected and at most
        // kMaxMessageBytes have arrived.
        if (end_ < 0 && peer.state() == QLocalSocket::ConnectedState &&
            bytes_.size() <= SingleInstance::kMaxMessageBytes) {
            return false;
        }
        done_ = true;
        if (end_ < 0) {
            // A peer that hangs up or overflows without a line feed gives everything it sent as
            // the message; TooLong then catches the overflow.
            end_ = bytes_.size();
        }
        return true;
    }
    // Longer than a message may be: such a message is dropped unanswered.
    [[nodiscard]] bool TooLong() const { return end_ > SingleInstance::kMaxMessageBytes; }
    // The message, without its line feed.
    [[nodiscard]] QByteArray Text() const { return bytes_.left(end_); }

private:
    QByteArray bytes_;
    qsizetype end_ = -1;
    bool done_ = false;
};

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent), folder_(folder), key_(key) {}

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), key_(key) {
    folder_ = DefaultFolder(&folderProblem_);
}

SingleInstance::~SingleInstance() {
    // Closes the socket first and releases the lock last, so another copy cannot take the lock
    // while this one still listens.
    if (server_) {
        server_->close();
    }
    if (lock_) {
        lock_->unlock();
    }
}

QString SingleInstance::DefaultFolder(QString* problem) {
    const RuntimeFolder chosen = ChooseRuntimeFolder(
        [](const char* name) {
            const char* value = std::getenv(name);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        },
        ::getuid(), QDir::tempPath().toStdString());
    if (problem != nullptr) {
        *problem = chosen.problem.empty() ? QString() : Tr(chosen.problem);
    }
    return QString::fromStdString(chosen.folder.string());
}

QString SingleInstance::FolderProblem() const {
    if (folder_.isEmpty()) {
        // An empty folder means none was found; the default wording is used when the search gave
        // no reason.
        return folderProblem_.isEmpty() ? Tr("no hay carpeta para el canal local") : folderProblem_;
    }
    const Phrase problem = RuntimeFolderProblem(folder_.toStdString(), ::getuid());
    return problem.empty() ? QString() : Tr(problem);
}

QString SingleInstance::LockPath() const {
    return QDir(folder_).filePath(QStringLiteral("VexaRDSMutex-%1.lock").arg(key_));
}

QString SingleInstance::SocketPath() const {
    return QDir(folder_).filePath(QStringLiteral("VexaRDS-%1.socket").arg(key_));
}

bool SingleInstance::Acquire() {
    if (!FolderProblem().isEmpty()) {
        return false;
    }
    lock_ = std::make_unique<QLockFile>(LockPath());
    // A lock whose owner has died is stale whatever its age; a live owner holds it for good.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    const QString socketPath = SocketPath();
    QLocalServer::removeServer(socketPath);  // left by a crashed copy; we hold the lock
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock alone makes this the single copy, so true comes back even when listen fails.
    if (server_->listen(socketPath)) {
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::ServeNewConnections);
    }
    return true;
}

void SingleInstance::ServeNewConnections() {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
        // deleteLater is deferred, so the finish call connected below still reads a live peer on
        // disconnect.
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // The message state is shared by both connections below, so bytes read on readyRead are
        // kept for disconnect.
        auto message = std::make_shared<IncomingMessage>();
        auto finish = [this, peer, message] {
            if (!message->Arrive(*peer)) {
                return;
            }
            if (!message->TooLong()) {
                if (const QByteArray answer = Dispatch(message->Text()); !answer.isEmpty()) {
                    peer->write(answer + '\n');  // sent before the close below
                }
            }
            peer->disconnectFromServer();
        };
        connect(peer, &QLocalSocket::readyRead, this, finish);
        connect(peer, &QLocalSocket::disconnected, this, finish);
    }
}

QByteArray SingleInstance::Dispatch(const QByteArray& message) {
    // "now-playing a b" gives type "now-playing" and payload "a b"; "restore" gives an empty
    // payload.
    const qsizetype space = message.indexOf(' ');
    const QByteArray type = space >= 0 ? message.left(space) : message;
    const QByteArray payload = space >= 0 ? message.mid(space + 1) : QByteArray();
    emit MessageReceived(type, payload);
    if (type == "restore") {
        emit RestoreRequested();
    }
    const auto answer = answers_.find(type);
    // A type with no answer, or with an empty function, gets an empty reply, and then nothing is
    // written back.
    return answer != answers_.end() && answer->second ? answer->second(payload) : QByteArray();
}

SingleInstance::Asked SingleInstance::AskRunningCopy(const QByteArray& type,
                                                     const QByteArray& payload, QByteArray& answer,
                                                     int timeoutMs) {
    if (!FolderProblem().isEmpty()) {
        return Asked::FolderUnsafe;
    }
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs)) {
        return Asked::NotRunning;
    }
    // The space is always sent: "restore \n" still dispatches as type "restore" with an empty
    // payload.
    socket.write(type + ' ' + payload + '\n');
    QByteArray received;
    while (!received.contains('\n') &&
           (socket.bytesAvailable() > 0 || socket.waitForReadyRead(timeoutMs))) {
        received += socket.readAll();
    }
    socket.disconnectFromServer();
    if (!received.contains('\n')) {
        // A copy that closes or stays silent without a whole line gives NoAnswer.
        return Asked::NoAnswer;
    }
    // Only the first line is kept, without its line feed.
    answer = received.left(received.indexOf('\n'));
    return Asked::Answered;
}

bool SingleInstance::SendToRunningCopy(const QByteArray& type, const QByteArray& payload,
                                       int timeoutMs) {
    if (!FolderProblem().isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message = type;
    // The space is left out when there is no payload, so the message is just "type\n".
    if (!payload.isEmpty()) {
        message += ' ' + payload;
    }
    message += '\n';
    socket.write(message);
    // Success means the bytes were written, not that the running copy read or acted on them.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}
