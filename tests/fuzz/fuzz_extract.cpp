// ExtractReplyValue on any echo and reply: the value is the trimmed rest of the reply
// after the echo's length, without line breaks. The first byte gives the echo's length.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "device/domain/Commands.h"

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t echoSize = std::min<size_t>(data[0] % 16, rest.size());
    const std::string_view echo = rest.substr(0, echoSize);
    const std::string_view reply = rest.substr(echoSize);

    const std::string value = ExtractReplyValue(echo, reply);
    Check(value.size() <= reply.size());
    Check(value.find_first_of("\r\n") == std::string::npos);
    Check(value.empty() || (!IsBlankOrControl(value.front()) && !IsBlankOrControl(value.back())));

    std::string clean;
    for (const char c : reply) {
        if (c != '\r' && c != '\n') {
            clean += c;
        }
    }
    std::string blanks;
    for (int c = 0; c <= ' '; ++c) {
        blanks += static_cast<char>(c);
    }
    std::string expected;
    if (!echo.empty() && clean.find(echo) != std::string::npos) {
        // Only blanks and control characters are cut from the text after the echo.
        const std::string after = clean.substr(echo.size());
        const size_t first = after.find_first_not_of(blanks);
        if (first != std::string::npos) {
            expected = after.substr(first, after.find_last_not_of(blanks) - first + 1);
        }
    }
    Check(value == expected);

    const std::string shown = ShowLineBreaks(reply);
    Check(shown.find_first_of("\r\n") == std::string::npos);
    size_t breaks = 0;
    for (const char c : reply) {
        breaks += c == '\r' || c == '\n' ? 1 : 0;
    }
    Check(shown.size() == reply.size() + breaks);
    return 0;
}
