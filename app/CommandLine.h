#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "onair/domain/RdsDecoder.h"
#include "settings/domain/Places.h"

class QTextStream;

// `--decode FILE|- --format NAME --rate HZ`: decode a recording and end.
struct DecodeRequest {
    QString file;  // "-" for standard input
    onair::SampleFormat format = onair::SampleFormat::MpxS16;
    double rate = 0.0;
};

struct CommandLineOptions {
    bool minimized = false;  // --minimized: start in the tray (minimised without one)
    QString configFile;      // --config FILE; empty when not given
    // --now-playing TEXT ("-": a line from standard input): hand the text to the
    // running copy and end.
    std::optional<QString> nowPlaying;
    // --schedule: print the messages, the schedule and its next changes, and end.
    bool schedule = false;
    // --status [--json]: print what the running copy is doing and end with the exit
    // codes of monitoring plugins.
    bool status = false;
    bool json = false;
    // --set-web-password: a password from standard input, stored as a hash.
    bool setWebPassword = false;
    // --decode FILE --format F --rate R: decode a recording without a window.
    std::optional<DecodeRequest> decode;
};

// Reads the program's arguments (the first is the program). Needs an application
// object of any kind (a QCoreApplication is enough: no display). Returns the exit
// status when the program ends here: 0 after --help or --version on `out`, 2 after a
// mistake and the usage on `err`. Qt's own options (-platform, -display, -session
// from the session manager, ...) are accepted and left to the application object.
[[nodiscard]] std::optional<int> ParseCommandLine(const QStringList& arguments,
                                                  CommandLineOptions& options, QTextStream& out,
                                                  QTextStream& err);

// Where this run keeps its settings and log, from `--config` or from the executable's
// folder and the environment. When a file named by `--config` cannot be used, prints
// why on `err` and returns the exit status 1 instead.
struct PlacesOrExit {
    SettingsPlaces places;
    std::optional<int> exitCode;
};
[[nodiscard]] PlacesOrExit ResolveProgramPlaces(const CommandLineOptions& options,
                                                const QString& executablePath, QTextStream& err);

// The process environment, for the places' rules.
[[nodiscard]] std::optional<std::string> SystemEnvironment(const char* name);

// The Spanish text of a problem with a file named by `--config`.
[[nodiscard]] QString SettingsFileProblemText(const QString& path, const FileError& failure);
