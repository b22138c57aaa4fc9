#include "station/domain/AfCodes.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kTenthsPerMHz = 10.0;
// Decimal tenths held as doubles are off by far less than this; a frequency that is
// really outside the band is off by much more.
constexpr double kBandSlackTenths = 1e-6;

}  // namespace

double AFCodeToMHz(int32_t code) {
    if (code <= kAfCodeNotUsed || code > kAfCodeMax) {
        return 0.0;
    }
    // One division of exact integers gives the double nearest to the decimal value.
    return static_cast<double>(code + kAfTenthsOffset) / kTenthsPerMHz;
}

int32_t MHzToAFCode(double mhz) {
    const double tenths = mhz * kTenthsPerMHz;
    const bool inBand =
        tenths >= kAfFirstTenths - kBandSlackTenths && tenths <= kAfLastTenths + kBandSlackTenths;
    if (!inBand) {  // also NaN
        return kAfCodeNotUsed;
    }
    const auto code = static_cast<int32_t>(std::lround(tenths)) - kAfTenthsOffset;
    if (code < kAfCodeNotUsed || code > kAfCodeMax) {
        return kAfCodeNotUsed;
    }
    return code;
}

std::string AfItemText(int32_t tenths) {
    if (tenths == 0) {
        return std::string(kAfNotUsedText);
    }
    // Integer arithmetic keeps the decimal point a point whatever the locale says.
    const int64_t value = tenths;
    const int64_t magnitude = std::llabs(value);
    std::string text = value < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += '.';
    text += static_cast<char>('0' + magnitude % 10);
    text += " MHz";
    return text;
}
