#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "settings/domain/RuntimeFolder.h"

// One running copy per settings file: a lock file in the user's runtime folder, and a
// local socket there on which a later start with the same settings file hands its
// request to the running copy. Both are named after the settings file's identity, so
// copies with other settings files (other encoders) run side by side.
//
// The channel carries one message per connection: a type word, optionally a space and
// a payload, and a line feed ("restore\n"). Types the running copy does not know are
// ignored, so older copies tolerate newer requests. A type the running copy answers
// ("restore", "now-playing", "status") gets one line back before the connection closes.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxMessageBytes = 64 * 1024;

    // `folder` is where the lock and the socket live (per user, not reachable by others;
    // empty when there is none, see FolderProblem); `key` names them (InstanceKey of the
    // settings file).
    SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);
    // In the user's runtime folder as ChooseRuntimeFolder finds it.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Why the folder may not be used (Spanish), checked anew on every call: it must still
    // be the user's own and writable by nobody else. Empty when it may.
    [[nodiscard]] QString FolderProblem() const;

    // True when this process is the one copy. A lock left by a crashed copy is taken over,
    // also one it left half made: a lock is cleared when nobody holds it and its maker has
    // ended. False also when the folder may not be used (FolderProblem tells).
    [[nodiscard]] bool Acquire();
    // The process named in the lock file; 0 when it names none.
    [[nodiscard]] qint64 LockHolder() const;
    // For a later copy: hands a message to the running one. False when it could not be
    // reached.
    bool SendToRunningCopy(const QByteArray& type, const QByteArray& payload = {},
                           int timeoutMs = 1000);

    // For the running copy: messages of `type` are answered with what `answer` returns
    // (one line, without its line feed).
    void SetAnswer(const QByteArray& type,
                   std::function<QByteArray(const QByteArray& payload)> answer) {
        answers_[type] = std::move(answer);
    }
    // For a later copy: hands a message and waits for the answer line.
    enum class Asked { Answered, NotRunning, NoAnswer, FolderUnsafe };
    Asked AskRunningCopy(const QByteArray& type, const QByteArray& payload, QByteArray& answer,
                         int timeoutMs);

    [[nodiscard]] QString LockPath() const;
    [[nodiscard]] QString SocketPath() const;
    // The user's runtime folder by the rules of ChooseRuntimeFolder; empty when there is
    // none (`problem` then says why, Spanish).
    [[nodiscard]] static QString DefaultFolder(QString* problem = nullptr);

signals:
    void RestoreRequested();
    // Every message that arrived, "restore" included.
    void MessageReceived(const QByteArray& type, const QByteArray& payload);

private:
    // Reads each new connection's message and answers it.
    void ServeNewConnections();
    // Emits the message; returns the answer for its type, empty when it has none.
    QByteArray Dispatch(const QByteArray& message);

    QString folder_;
    QString folderProblem_;  // why there is no folder, when there is none
    QString key_;
    std::map<QByteArray, std::function<QByteArray(const QByteArray&)>> answers_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
