// ExtractReplyValue on any echo and reply: a value only from a whole reply that begins
// with its echo, trimmed, without line breaks. The first byte gives the echo's length.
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

    // A value comes only from a reply that begins with the echo (line breaks skipped)
    // and ends its value line with a line break; it is text of that reply after the echo.
    std::string clean;
    for (const char c : reply) {
        if (c != '\r' && c != '\n') {
            clean += c;
        }
    }
    const bool beginsWithEcho = !echo.empty() && clean.compare(0, echo.size(), echo) == 0;
    Check(value.empty() || (beginsWithEcho && clean.find(value, echo.size()) != std::string::npos));
    Check(reply.find_first_of("\r\n") != std::string_view::npos ||
          !ReadReplyValue(echo, reply).has_value());

    const std::string shown = ShowLineBreaks(reply);
    Check(shown.find_first_of("\r\n") == std::string::npos);
    size_t breaks = 0;
    for (const char c : reply) {
        breaks += c == '\r' || c == '\n' ? 1 : 0;
    }
    Check(shown.size() == reply.size() + breaks);
    return 0;
}
