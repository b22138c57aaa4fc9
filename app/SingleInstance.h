#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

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

    [[nodiscard]] static QString DefaultFolder();

signals:
    void RestoreRequested();

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};
