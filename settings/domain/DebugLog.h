#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/domain/FileResult.h"
#include "core/domain/Timing.h"

// The hourly debug log files: naming, line format, trimming and appending. Pure file
// work with no window; the main window's WriteLog puts these together.

constexpr int kMaxLogFiles = 360;
constexpr int kMaxLogMemoLines = 300;
constexpr int kLogOpenAttempts = 4;
constexpr int kLogRetryWaitMs = 5;

// "VexaRDS_yyyy-mm-dd_HH.log" for the local date-time.
[[nodiscard]] std::string LogFileName(TDateTime now);
// "HH:nn:ss.zzz: " + text + "\r\n".
[[nodiscard]] std::string FormatLogLine(TDateTime now, std::string_view text);
// The same line as the console memo shows it: no CR, no LF at all.
[[nodiscard]] std::string MemoLine(TDateTime now, std::string_view text);
// A text as the log shows it: every byte that is no printable Windows-1252 character
// (control characters, DEL, the five unassigned bytes, the no-break space and the soft
// hyphen) as \xNN, so that binary replies stay readable. CR and LF stay: callers show
// traffic's line breaks themselves, and a text's own line break still breaks the line.
[[nodiscard]] std::string ShowUnprintable(std::string_view text);
// UTF-8 text from outside (a file path) in the log's Windows-1252: what has no printable
// Windows-1252 form is shown as its UTF-8 bytes, \xNN each.
[[nodiscard]] std::string Utf8ForLog(std::string_view utf8);
// Deletes the entries "VexaRDS_*.log" of dir that sort first (ascending, without
// regard to case) until at most maxFiles remain. Failed deletions are ignored.
void TrimLogFolder(const std::filesystem::path& dir, int maxFiles = kMaxLogFiles);
// Appends the bytes, opening the file up to kLogOpenAttempts times with `sleep`
// (kLogRetryWaitMs) after each failed try. A failure is a line lost.
[[nodiscard]] FileResult<> AppendLogLine(const std::filesystem::path& file, std::string_view bytes,
                                         const std::function<void(int ms)>& sleep);

// Creates the log folder with any missing parents. A failure is not reported: it shows
// as a lost line when the file cannot be opened.
void CreateLogFolder(const std::filesystem::path& dir);
// One line of the debug log into dir: the folder is created, the folder is trimmed
// before a new hourly file is started, and the line is appended to the file of the
// hour of `now` (the same reading stamps the line). A failure is the line lost.
[[nodiscard]] FileResult<> WriteLogFileLine(const std::filesystem::path& dir, TDateTime now,
                                            std::string_view text,
                                            const std::function<void(int ms)>& sleep);
