#include "rdstext/domain/TextShaping.h"

#include <array>

namespace {

// One table for the whole 8-bit range, built once.
constexpr std::array<char, 256> MakeNormalizeTable() {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = ' ';
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<char>(c);
        table[c + 32] = static_cast<char>(c);
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = static_cast<char>(c);
    }
    for (const char c : {' ', '\'', '-', '.', '/'}) {
        table[static_cast<unsigned char>(c)] = c;
    }
    table['_'] = '-';
    table[0xB4] = '\'';  // acute accent
    const struct {
        unsigned char upper;
        char plain;
    } folds[] = {{0xC1, 'A'}, {0xC9, 'E'}, {0xCD, 'I'}, {0xD3, 'O'},
                 {0xDA, 'U'}, {0xDC, 'U'}, {0xD1, 'N'}};
    for (const auto& f : folds) {
        table[f.upper] = f.plain;
        table[f.upper + 0x20] = f.plain;  // the lower-case letter
    }
    return table;
}

constexpr std::array<char, 256> kNormalize = MakeNormalizeTable();

}  // namespace

std::string NormalizeText(std::string_view text) {
    std::string out(text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i) {
        out[i] = kNormalize[static_cast<unsigned char>(text[i])];
    }
    return out;
}

std::string PadRight(std::string_view text, int n) {
    if (n <= 0) {
        return {};
    }
    std::string out(text.substr(0, static_cast<size_t>(n)));
    out.resize(static_cast<size_t>(n), ' ');
    return out;
}
