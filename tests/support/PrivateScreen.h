#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "tests/support/ChildProcess.h"

// A private X screen (Xvfb) for tests that need a real window system. Xvfb picks a free
// display and writes its number to standard output. Missing() names a tool the test needs
// that is not installed, so that the test can skip.
class PrivateScreen {
public:
    static constexpr int kStartMs = 10000;

    [[nodiscard]] static QString Missing(std::initializer_list<const char*> tools) {
        for (const char* tool : tools) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                return QString::fromLatin1(tool);
            }
        }
        return {};
    }

    // Starts the server; the display (":N"), or empty when it did not start.
    QString Start() {
        xvfb_.process.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!xvfb_.process.waitForStarted(kStartMs)) {
            return {};
        }
        const QDeadlineTimer deadline(kStartMs);
        while (!xvfb_.process.canReadLine() && !deadline.hasExpired()) {
            xvfb_.process.waitForReadyRead(100);
        }
        const QString number = QString::fromLatin1(xvfb_.process.readLine()).trimmed();
        display_ = number.isEmpty() ? QString() : QStringLiteral(":") + number;
        return display_;
    }

    [[nodiscard]] const QString& Display() const { return display_; }

private:
    ChildProcess xvfb_;
    QString display_;
};
