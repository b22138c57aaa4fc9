#pragma once

#include <QString>
#include <cstdio>
#include <optional>
#include <string>

#include "settings/domain/IniFile.h"
#include "settings/domain/Places.h"

class QTextStream;
class SingleInstance;
class TVexaRDSMainForm;

// `vexa-rds [--config FILE] --set-web-password`: reads a password from standard input
// (twice, without echo, on a terminal) and stores its Argon2id hash as PasswordHash of
// the section "Web" of the settings file, for a machine without a desktop. A running
// copy of that file takes it over its local channel, uses it at once and saves it
// itself; otherwise the command writes the file. Exit 0 when stored, 1 otherwise.

// The message type on the channel; the running copy answers "ok" or "refused REASON".
inline constexpr const char* kWebPasswordMessage = "web-password";

[[nodiscard]] int RunSetWebPasswordCommand(const SettingsPlaces& places,
                                           IniEncoding newFileEncoding, QTextStream& out,
                                           QTextStream& err);
// The command with the channel and the input given.
[[nodiscard]] int SetWebPassword(const SettingsPlaces& places, IniEncoding newFileEncoding,
                                 SingleInstance& instance, std::FILE* in, QTextStream& out,
                                 QTextStream& err);

// For the running copy: takes the hashes sent over the channel.
void ServeWebPasswordCommands(SingleInstance& instance, TVexaRDSMainForm& form);
