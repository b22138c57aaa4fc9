#pragma once

#include <QString>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

class QTextStream;
class SingleInstance;
class TVexaRDSMainForm;

// `vexa-rds --now-playing "ARTIST - TITLE"` (or `--now-playing -`, one line from
// standard input): hands the text to the running copy over its private local channel
// and ends; exit status 0 once that copy took it, 1 with a message on standard error
// when none runs or it refuses.

// The message type on the channel; the running copy answers "ok" or "refused REASON".
inline constexpr const char* kNowPlayingMessage = "now-playing";

// For main(): the channel of the copy that runs with `settingsFile`.
[[nodiscard]] int RunNowPlayingCommand(const QString& text,
                                       const std::filesystem::path& settingsFile, QTextStream& err);

// The command with the channel and the streams given.
[[nodiscard]] int HandNowPlayingText(const QString& text, SingleInstance& instance, std::FILE* in,
                                     QTextStream& err);

// One line from `in`, without its line end, at most maxBytes of it; nothing when the
// input ended before any byte.
[[nodiscard]] std::optional<std::string> ReadOneLine(std::FILE* in, size_t maxBytes);

// For the running copy: now-playing lines from the channel go to the window.
void ServeNowPlayingCommands(SingleInstance& instance, TVexaRDSMainForm& form);
