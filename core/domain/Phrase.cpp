/*
 * Replaces a phrase's %N markers with its arguments in one left-to-right pass.
 */
#include "core/domain/Phrase.h"

std::string FillIn(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Reads one digit only: "%12" is %1 then "2"; %0 or a %N without an argument is copied as
        // it stands.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
