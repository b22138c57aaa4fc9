#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <functional>
#include <memory>

class QLocalSocket;

// One running copy per user: a lock file in the user's runtime folder, and a local
// socket there on which a second start asks the running copy to come forward.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `folder` is where the lock and the socket live (per user, not reachable by others).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one copy. A lock left by a crashed copy is taken over.
    [[nodiscard]] bool Acquire();
    // For a second copy: asks the running one to restore itself. False when it
    // could not be reached.
    bool AskRunningCopyToRestore(int timeoutMs = 1000);

    // The now-playing message: "now-playing " and one line, answered with "ok" or
    // "refused " and the reason, each ending in a line feed.
    static constexpr const char* kNowPlayingMessage = "now-playing ";
    // One byte over the text file's bound, so the shaping sees a line that was cut.
    static constexpr int kMaxNowPlayingLine = 64 * 1024 + 1;
    enum class HandOver { Taken, Refused, NotRunning, NoAnswer };
    // For a later start: hands the running copy a now-playing line (no line break in
    // it) and waits for its answer; `reason` gets the refusal (Spanish).
    HandOver HandNowPlaying(const QByteArray& line, QString& reason, int timeoutMs = 10'000);
    // For the running copy: what to do with a now-playing line; returns an empty text
    // when it was taken, otherwise why not.
    void SetNowPlayingHandler(std::function<QString(const QByteArray& line)> handler) {
        nowPlaying_ = std::move(handler);
    }

    [[nodiscard]] static QString DefaultFolder();

signals:
    void RestoreRequested();

private:
    // Answers a now-playing message that has come whole; false while more must come.
    bool ServeNowPlaying(QLocalSocket* peer, const QByteArray& received);

    QString folder_;
    std::function<QString(const QByteArray&)> nowPlaying_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
