#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>

class QTextStream;

// `vexa-rds --schedule`: the messages and the schedule of a settings file, the
// programme on the air at `nowMs` and the next changes, in the windows' language, on
// `out`; sections of the file that cannot be used are named on `err`. Needs no display
// and no running copy. Returns the exit status: 0, or 1 when the file cannot be read.
[[nodiscard]] int RunScheduleCommand(const std::filesystem::path& settingsFile, int64_t nowMs,
                                     QTextStream& out, QTextStream& err);
