#pragma once

#include <string>
#include <string_view>

// Cases are written as the operator's documentation writes them: a middle dot · for
// each space and " / " between PS blocks, so that the spaces can be counted.
inline std::string Dotted(std::string_view written) {
    constexpr std::string_view kDot = "\xC2\xB7";  // · in UTF-8, the encoding of this file
    constexpr std::string_view kSeparator = " / ";
    std::string out;
    out.reserve(written.size());
    size_t i = 0;
    while (i < written.size()) {
        if (written.substr(i, kDot.size()) == kDot) {
            out += ' ';
            i += kDot.size();
        } else if (written.substr(i, kSeparator.size()) == kSeparator) {
            i += kSeparator.size();
        } else {
            out += written[i++];
        }
    }
    return out;
}
