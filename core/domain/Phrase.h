#pragma once

#include <string>
#include <string_view>
#include <vector>

// A message whose variable parts are kept apart from its words, so that the windows can
// translate the words: `text` is the Spanish source with %1, %2... standing for `args`
// in order (a number may stand more than once). An empty text is no message.
struct Phrase {
    std::string text;
    std::vector<std::string> args;

    [[nodiscard]] bool empty() const { return text.empty(); }
    bool operator==(const Phrase&) const = default;
};

// `text` with every %N (N from 1 to 9) that has an argument replaced by it; the
// arguments themselves are not read again, so a "%1" inside one stays as it is.
[[nodiscard]] std::string FillIn(std::string_view text, const std::vector<std::string>& args);

// The phrase in Spanish.
[[nodiscard]] inline std::string Spelled(const Phrase& phrase) {
    return FillIn(phrase.text, phrase.args);
}
