/*
 * Builds main windows for tests. FormHarness writes an optional INI to a temporary folder, then
 * Create wires a virtual clock, fake prompts and a scripted port into the window's seams and stops
 * its timer, so tests drive polling with Tick. Commands and CommandsSince render what the port
 * recorded. CreateRealPortForm and OpenRealPortForm build a window on the system clock from an INI
 * in a given folder, for end-to-end runs.
 */
#include "tests/support/Harness.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>

void MainFormTestAccess::StopTimer() {
    f_.MainTimer->stop();
}

void MainFormTestAccess::StartTimer() {
    f_.MainTimer->start();
}

FormHarness::FormHarness(const std::string& iniContent, bool create) {
    // Written before Create so the window loads it on construction.
    if (!iniContent.empty()) {
        QFile ini(Path(QStringLiteral("vexa-rds.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(iniContent.data(), static_cast<qint64>(iniContent.size()));
    }
    if (create) {
        Create();
    }
}

FormHarness::~FormHarness() {
    // access holds a reference to the form, so it goes first; the form owns the port.
    access.reset();
    form.reset();
}

void FormHarness::Create() {
    port = new ScriptedPort(*clock);
    // preparePort runs before the window exists, so settings such as openFails already apply while
    // the window is constructed.
    if (preparePort) {
        preparePort(*port);
    }
    MainFormSeams seams;
    seams.clock = clock;
    seams.prompts = prompts;
    seams.executablePath = Path(executable);
    seams.port = port;
    seams.trayAvailable = trayAvailable;
    seams.newSettingsEncoding = newSettingsEncoding;
    seams.places = places;
    seams.autostartEntry = autostartEntry;
    seams.autostartCommand = {seams.executablePath, QStringLiteral("--minimized")};
    form = std::make_unique<TVexaRDSMainForm>(std::move(seams));
    access = std::make_unique<MainFormTestAccess>(*form);
    // Stopped right after construction, so only Tick runs the poll.
    access->StopTimer();
}

std::string FormHarness::ReadIni() const {
    QFile ini(Path(QStringLiteral("vexa-rds.ini")));
    if (!ini.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ini.readAll().toStdString();
}

std::string FormHarness::ReadLogs() const {
    QDir logs(Path(QStringLiteral("Logs")));
    std::string all;
    // Files are read in name order and joined with no separator.
    for (const QString& name : logs.entryList(QDir::Files, QDir::Name)) {
        QFile f(logs.filePath(name));
        if (f.open(QIODevice::ReadOnly)) {
            all += f.readAll().toStdString();
        }
    }
    return all;
}

void FormHarness::ConnectAndPoll() {
    // Opened only when closed, so repeated calls do not reopen; with openFails set, Open throws
    // PortError.
    if (!port->Connected()) {
        port->Open();
    }
    access->Tick();
}

std::vector<std::string> FormHarness::Commands() const {
    return CommandsSince(0);
}

// first indexes port->written; a value at or past its size gives an empty list. "PS=RADIO\r" comes
// back as "PS=RADIO\\r".
std::vector<std::string> FormHarness::CommandsSince(size_t first) const {
    std::vector<std::string> shown;
    for (size_t i = first; i < port->written.size(); ++i) {
        std::string c = port->written[i];
        std::string out;
        for (const char ch : c) {
            out += ch == '\r' ? std::string("\\r") : std::string(1, ch);
        }
        shown.push_back(out);
    }
    return shown;
}

std::unique_ptr<TVexaRDSMainForm> CreateRealPortForm(const QTemporaryDir& dir,
                                                     const QString& portName,
                                                     std::shared_ptr<Prompts> prompts,
                                                     const std::string& moreIni) {
    // moreIni follows the [ComPort] section, so it can add keys there or start new sections such
    // as kDebugIni's [General].
    const std::string ini = "[ComPort]\r\nPort=" + portName.toStdString() + "\r\n" + moreIni;
    QFile file(dir.filePath(QStringLiteral("vexa-rds.ini")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(ini.data(), static_cast<qint64>(ini.size()));
    }
    // Closed before the window is built, so the INI is fully written when the window reads it.
    file.close();
    return OpenRealPortForm(dir, std::move(prompts));
}

std::unique_ptr<TVexaRDSMainForm> OpenRealPortForm(const QTemporaryDir& dir,
                                                   std::shared_ptr<Prompts> prompts) {
    MainFormSeams seams;
    // Unlike Create, no port is set in the seams.
    seams.clock = std::make_shared<SystemClock>();
    seams.prompts = std::move(prompts);
    seams.executablePath = dir.filePath(QStringLiteral("vexa-rds"));
    auto form = std::make_unique<TVexaRDSMainForm>(std::move(seams));
    // A temporary access object is enough to stop the timer before the window is shown.
    MainFormTestAccess(*form).StopTimer();
    form->show();
    return form;
}
