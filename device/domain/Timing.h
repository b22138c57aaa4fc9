#pragma once

#include <cstdint>

// Local wall-clock date-time as a day count since 1899-12-30; 0 means never.
using TDateTime = double;

constexpr double kMsPerDay = 86'400'000.0;

// Absolute difference in whole milliseconds, so a clock set back still ends a wait.
[[nodiscard]] int64_t ElapsedMs(TDateTime a, TDateTime b);
