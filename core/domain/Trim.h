#pragma once

#include <string_view>

// A blank: the ASCII white space of a text file's line (space, tab, CR, LF, vertical
// tab, form feed).
[[nodiscard]] constexpr bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without the blanks at both ends.
[[nodiscard]] constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
