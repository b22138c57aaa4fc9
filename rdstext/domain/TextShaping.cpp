#include "rdstext/domain/TextShaping.h"

#include <algorithm>
#include <array>
#include <limits>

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

constexpr size_t kBlock = kPsWidth;
// Joined words are at least one letter plus one space each and fit in a block.
constexpr size_t kMaxWordsPerGroup = (kBlock + 1) / 2;

size_t CharStep(int32_t charsPerBlock) {
    return charsPerBlock < 1 ? 1 : static_cast<size_t>(charsPerBlock);
}

int32_t Saturate(size_t count) {
    return static_cast<int32_t>(
        std::min(count, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

// The 8 characters of the text from start on (fewer, or none, near its end), padded.
void AppendWindow(std::string& out, std::string_view text, size_t start) {
    const std::string_view part =
        start < text.size() ? text.substr(start, kBlock) : std::string_view{};
    out.append(part);
    out.append(kBlock - part.size(), ' ');
}

std::string Window(std::string_view text, size_t start) {
    std::string out;
    out.reserve(kBlock);
    AppendWindow(out, text, start);
    return out;
}

// The words of the formatted mode with long words already cut into 8-character pieces.
// Pieces are views into the text, so a word of a megabyte is cut without copying it.
class PieceReader {
public:
    explicit PieceReader(std::string_view text) : rest_(text) {}

    bool Next(std::string_view& piece) {
        if (word_.empty()) {
            const size_t start = rest_.find_first_not_of(' ');
            if (start == std::string_view::npos) {
                rest_ = {};
                return false;
            }
            rest_.remove_prefix(start);
            const size_t end = std::min(rest_.find(' '), rest_.size());
            word_ = rest_.substr(0, end);
            rest_.remove_prefix(end);
        }
        const std::string_view word = word_;
        if (word.size() <= kBlock) {
            word_ = {};
            piece = word;
            return true;
        }
        // A tail of 9 to 15 characters is shown as its last 8 rather than cut again.
        word_ = word.size() >= 2 * kBlock ? word.substr(kBlock) : word.substr(word.size() - kBlock);
        piece = word.substr(0, kBlock);
        return true;
    }

private:
    std::string_view rest_;  // the text not yet split into words
    std::string_view word_;  // what is left of the current word
};

// One block of the formatted mode: a piece, or short words joined by single spaces.
struct WordGroup {
    std::array<std::string_view, kMaxWordsPerGroup> words;
    size_t count = 0;
    size_t length = 0;  // spaces between the words included
};

class GroupReader {
public:
    explicit GroupReader(std::string_view text) : pieces_(text) {}

    bool Next(WordGroup& group) {
        std::string_view piece;
        if (hasAhead_) {
            piece = ahead_;
            hasAhead_ = false;
        } else if (!pieces_.Next(piece)) {
            return false;
        }
        group = WordGroup{};
        group.words[0] = piece;
        group.count = 1;
        group.length = piece.size();
        while (pieces_.Next(piece)) {
            if (group.length + piece.size() >= kBlock) {
                ahead_ = piece;
                hasAhead_ = true;
                break;
            }
            group.words[group.count++] = piece;
            group.length += 1 + piece.size();
        }
        return true;
    }

private:
    PieceReader pieces_;
    std::string_view ahead_;  // the piece read past the end of the last group
    bool hasAhead_ = false;
};

// Centred, an odd leftover space going behind.
void AppendCentred(std::string& out, const WordGroup& group) {
    const size_t front = (kBlock - group.length) / 2;
    out.append(front, ' ');
    for (size_t i = 0; i < group.count; ++i) {
        if (i > 0) {
            out += ' ';
        }
        out.append(group.words[i]);
    }
    out.append(kBlock - front - group.length, ' ');
}

std::string BlankBlock() {
    return std::string(kBlock, ' ');
}

size_t UnformattedCount(std::string_view text) {
    return text.empty() ? 1 : (text.size() + kBlock - 1) / kBlock;
}

size_t FormattedCount(std::string_view text) {
    GroupReader groups(text);
    WordGroup group;
    size_t count = 0;
    while (groups.Next(group)) {
        ++count;
    }
    return std::max<size_t>(count, 1);
}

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

std::string BuildFormattedBlocks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + kBlock);
    GroupReader groups(text);
    WordGroup group;
    while (groups.Next(group)) {
        AppendCentred(out, group);
    }
    if (out.empty()) {
        return BlankBlock();
    }
    return out;
}

std::string BuildUnformattedBlocks(std::string_view text) {
    std::string out(text);
    out.resize(UnformattedCount(text) * kBlock, ' ');
    return out;
}

std::string BuildCharBlocks(std::string_view text, int32_t charsPerBlock) {
    const size_t step = CharStep(charsPerBlock);
    std::string out;
    out.reserve((text.size() / step + 1) * kBlock);
    for (size_t p = 0; p <= text.size(); p += step) {
        AppendWindow(out, text, p);
    }
    return out;
}

std::string BuildBlocks(ScrollMode mode, std::string_view text, int32_t charsPerBlock) {
    switch (mode) {
        case ScrollMode::Formatted:
            return BuildFormattedBlocks(text);
        case ScrollMode::Unformatted:
            return BuildUnformattedBlocks(text);
        case ScrollMode::Characters:
            break;
    }
    return BuildCharBlocks(text, charsPerBlock);
}

int32_t PsBlockCount(ScrollMode mode, std::string_view text, int32_t charsPerBlock) {
    switch (mode) {
        case ScrollMode::Formatted:
            return Saturate(FormattedCount(text));
        case ScrollMode::Unformatted:
            return Saturate(UnformattedCount(text));
        case ScrollMode::Characters:
            break;
    }
    return Saturate(text.size() / CharStep(charsPerBlock) + 1);
}

std::optional<std::string> PsBlockAt(ScrollMode mode, std::string_view text, int32_t charsPerBlock,
                                     int32_t index) {
    if (index < 0) {
        return std::nullopt;
    }
    const auto k = static_cast<size_t>(index);
    switch (mode) {
        case ScrollMode::Formatted: {
            GroupReader groups(text);
            WordGroup group;
            size_t seen = 0;
            while (groups.Next(group)) {
                if (seen++ == k) {
                    std::string out;
                    out.reserve(kBlock);
                    AppendCentred(out, group);
                    return out;
                }
            }
            if (seen == 0 && k == 0) {
                return BlankBlock();
            }
            return std::nullopt;
        }
        case ScrollMode::Unformatted:
            if (k >= UnformattedCount(text)) {
                return std::nullopt;
            }
            return Window(text, k * kBlock);
        case ScrollMode::Characters:
            break;
    }
    const size_t step = CharStep(charsPerBlock);
    if (k > text.size() / step) {
        return std::nullopt;
    }
    return Window(text, k * step);
}
