#pragma once

#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>

class QTextStream;
class SingleInstance;
class TVexaRDSMainForm;

// `vexa-rds --now-playing "ARTIST - TITLE"` (or `--now-playing -`, one line from
// standard input): hands the text to the running copy over its private local channel
// and ends; exit status 0 once that copy took it, 1 with a message on standard error
// when none runs, it refuses, or the command is wrong.

// True when the command line asks for the now-playing command (then no window opens).
[[nodiscard]] bool IsNowPlayingCommand(int argc, char** argv);

// The whole command, for main(): its own core application and instance channel.
[[nodiscard]] int RunNowPlayingCommand(int argc, char** argv);

// The command with the channel and the streams given: `arguments` as the program got
// them (the program's name first).
[[nodiscard]] int HandNowPlayingText(const QStringList& arguments, SingleInstance& instance,
                                     std::FILE* in, QTextStream& err);

// One line from `in`, without its line end, at most maxBytes of it; nothing when the
// input ended before any byte.
[[nodiscard]] std::optional<std::string> ReadOneLine(std::FILE* in, size_t maxBytes);

// For the running copy: now-playing lines from the channel go to the window.
void ServeNowPlayingCommands(SingleInstance& instance, TVexaRDSMainForm& form);
