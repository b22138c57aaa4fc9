#pragma once

#include <QProcess>

// A child process of a test, ended when it goes out of scope: asked to end (SIGTERM),
// then killed if it does not within three seconds.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { End(process); }

    // Ends `child` as above, if it runs.
    static void End(QProcess& child, int graceMs = 3000) {
        if (child.state() == QProcess::NotRunning) {
            return;
        }
        child.terminate();
        if (!child.waitForFinished(graceMs)) {
            child.kill();
            child.waitForFinished(3000);
        }
    }

    QProcess process;
};
