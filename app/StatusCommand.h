#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <filesystem>

class QTextStream;
class SingleInstance;
class TVexaRDSMainForm;

// `vexa-rds --status [--json]`: asks the running copy of the settings file over its
// private local channel and prints the link's state, PS and RT on the encoder and, in
// dynamic mode, the block on the air (or the status as JSON). Needs no display. The
// exit status is that of monitoring plugins:
enum StatusExit : int {
    kStatusOk = 0,        // connected, and the encoder answers
    kStatusWarning = 1,   // waiting for the device, or it does not answer
    kStatusCritical = 2,  // stopped ("Sistema detenido", Connected=0)
    kStatusUnknown = 3,   // no copy runs (or none answers)
};

// The message type on the channel; the running copy answers one line of JSON.
inline constexpr const char* kStatusMessage = "status";

[[nodiscard]] int RunStatusCommand(const std::filesystem::path& settingsFile, bool json,
                                   QTextStream& out, QTextStream& err);
// The command with the channel given.
[[nodiscard]] int AskStatus(SingleInstance& instance, bool json, QTextStream& out,
                            QTextStream& err);
// The exit status for a status as the running copy reports it.
[[nodiscard]] int StatusExitCode(const QJsonObject& status);
// The status for a person: a few lines in the program's language.
[[nodiscard]] QString StatusText(const QJsonObject& status);

// For the running copy: answers the status requests.
void ServeStatusCommands(SingleInstance& instance, TVexaRDSMainForm& form);
