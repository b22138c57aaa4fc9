/*
 * Measures the gap between two day-count date-times in whole milliseconds, saturated.
 */
#include "device/domain/Timing.h"

#include <cmath>

int64_t ElapsedMs(TDateTime a, TDateTime b) {
    const double ms = std::fabs(a - b) * kMsPerDay;
    if (!(ms < 9.2e18)) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(ms);
}
