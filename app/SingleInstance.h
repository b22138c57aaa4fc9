#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

// One running copy per settings file: a lock file in the user's runtime folder, and a
// local socket there on which a later start with the same settings file hands its
// request to the running copy. Both are named after the settings file's identity, so
// copies with other settings files (other encoders) run side by side.
//
// The channel carries one message per connection: a type word, optionally a space and
// a payload, and a line feed ("restore\n"). Types the running copy does not know are
// ignored, so older copies tolerate newer requests. A type the running copy answers
// ("now-playing") gets one line back before the connection closes.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxMessageBytes = 64 * 1024;

    // `folder` is where the lock and the socket live (per user, not reachable by others);
    // `key` names them (InstanceKey of the settings file).
    SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one copy. A lock left by a crashed copy is taken over.
    [[nodiscard]] bool Acquire();
    // For a later copy: hands a message to the running one. False when it could not be
    // reached.
    bool SendToRunningCopy(const QByteArray& type, const QByteArray& payload = {},
                           int timeoutMs = 1000);
    bool AskRunningCopyToRestore(int timeoutMs = 1000) {
        return SendToRunningCopy("restore", {}, timeoutMs);
    }

    // For the running copy: messages of `type` are answered with what `answer` returns
    // (one line, without its line feed).
    void SetAnswer(const QByteArray& type,
                   std::function<QByteArray(const QByteArray& payload)> answer) {
        answers_[type] = std::move(answer);
    }
    // For a later copy: hands a message and waits for the answer line.
    enum class Asked { Answered, NotRunning, NoAnswer };
    Asked AskRunningCopy(const QByteArray& type, const QByteArray& payload, QByteArray& answer,
                         int timeoutMs);

    [[nodiscard]] QString LockPath() const;
    [[nodiscard]] QString SocketPath() const;
    [[nodiscard]] static QString DefaultFolder();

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
    QString key_;
    std::map<QByteArray, std::function<QByteArray(const QByteArray&)>> answers_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
