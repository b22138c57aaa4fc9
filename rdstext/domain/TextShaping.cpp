#include "rdstext/domain/TextShaping.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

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
    // Every letter with a diacritic as its base letter, ligatures as their first letter:
    // 0xC0 to 0xDF, sixteen a row, a blank where the character is no such letter
    // (multiplication sign, thorn). The lower-case letters are the same 0x20 higher.
    constexpr std::string_view kUpper =
        "AAAAAAACEEEEIIII"
        "DNOOOOO OUUUUY S";
    for (size_t k = 0; k < kUpper.size(); ++k) {
        table[0xC0 + k] = kUpper[k];
        table[0xE0 + k] = kUpper[k];
    }
    table[0xFF] = 'Y';  // y with diaeresis, where the sharp s has no lower-case letter
    const struct {
        unsigned char letter;
        char plain;
    } others[] = {{0x83, 'F'}, {0x8A, 'S'}, {0x8C, 'O'}, {0x8E, 'Z'},
                  {0x9A, 'S'}, {0x9C, 'O'}, {0x9E, 'Z'}, {0x9F, 'Y'}};
    for (const auto& o : others) {
        table[o.letter] = o.plain;
    }
    return table;
}

constexpr std::array<char, 256> kNormalize = MakeNormalizeTable();

constexpr size_t kBlock = kPsWidth;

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

std::string BlankBlock() {
    return std::string(kBlock, ' ');
}

// A block of the formatted mode as a stretch of the text: one word, one 8-character
// piece of a long word, or several short words whose runs of spaces the block shows as
// single spaces. Stretches instead of copies keep a megabyte word linear.
struct WordGroup {
    size_t begin = 0;
    size_t end = 0;
    size_t length = 0;  // as shown, one space between joined words
};

class GroupScanner {
public:
    explicit GroupScanner(std::string_view text) : text_(text) {}

    bool Next(WordGroup& group) {
        size_t begin = 0;
        size_t end = 0;
        if (hasAhead_) {
            begin = ahead_.begin;
            end = ahead_.end;
            hasAhead_ = false;
        } else if (!NextPiece(begin, end)) {
            return false;
        }
        group = {begin, end, end - begin};
        // Pieces of long words have 8 characters and so never join.
        while (NextPiece(begin, end)) {
            if (group.length + (end - begin) >= kBlock) {
                ahead_ = {begin, end, end - begin};
                hasAhead_ = true;
                break;
            }
            group.end = end;
            group.length += 1 + (end - begin);
        }
        return true;
    }

private:
    bool NextPiece(size_t& begin, size_t& end) {
        if (wordBegin_ == wordEnd_) {
            size_t pos = pos_;
            while (pos < text_.size() && text_[pos] == ' ') {
                ++pos;
            }
            if (pos == text_.size()) {
                pos_ = pos;
                return false;
            }
            wordBegin_ = pos;
            while (pos < text_.size() && text_[pos] != ' ') {
                ++pos;
            }
            wordEnd_ = pos;
            pos_ = pos;
        }
        const size_t length = wordEnd_ - wordBegin_;
        begin = wordBegin_;
        if (length <= kBlock) {
            end = wordEnd_;
            wordBegin_ = wordEnd_;
            return true;
        }
        end = begin + kBlock;
        // A tail of 9 to 15 characters is shown as its last 8 rather than cut again.
        wordBegin_ = length >= 2 * kBlock ? begin + kBlock : wordEnd_ - kBlock;
        return true;
    }

    std::string_view text_;
    size_t pos_ = 0;        // where the next word is looked for
    size_t wordBegin_ = 0;  // what is left of the word being cut
    size_t wordEnd_ = 0;
    WordGroup ahead_;  // the piece read past the end of the last group
    bool hasAhead_ = false;
};

// Centred, an odd leftover space going behind.
void AppendCentred(std::string& out, std::string_view text, const WordGroup& group) {
    const size_t front = (kBlock - group.length) / 2;
    out.append(front, ' ');
    const std::string_view stretch = text.substr(group.begin, group.end - group.begin);
    if (stretch.size() == group.length) {
        out.append(stretch);
    } else {
        bool afterSpace = false;
        for (const char c : stretch) {
            if (c != ' ' || !afterSpace) {
                out += c;
            }
            afterSpace = c == ' ';
        }
    }
    out.append(kBlock - front - group.length, ' ');
}

size_t UnformattedCount(std::string_view text) {
    return text.empty() ? 1 : (text.size() + kBlock - 1) / kBlock;
}

// Block `index` of the formatted mode and the number of blocks, in one pass.
PsBlock FormattedBlockAt(std::string_view text, size_t index) {
    GroupScanner groups(text);
    WordGroup group;
    std::optional<WordGroup> wanted;
    size_t count = 0;
    while (groups.Next(group)) {
        if (count++ == index) {
            wanted = group;
        }
    }
    PsBlock result;
    result.count = Saturate(std::max<size_t>(count, 1));
    if (wanted) {
        std::string block;
        block.reserve(kBlock);
        AppendCentred(block, text, *wanted);
        result.block = std::move(block);
    } else if (count == 0 && index == 0) {
        result.block = BlankBlock();
    }
    return result;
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
    GroupScanner groups(text);
    WordGroup group;
    while (groups.Next(group)) {
        AppendCentred(out, text, group);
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
            return FormattedBlockAt(text, std::numeric_limits<size_t>::max()).count;
        case ScrollMode::Unformatted:
            return Saturate(UnformattedCount(text));
        case ScrollMode::Characters:
            break;
    }
    return Saturate(text.size() / CharStep(charsPerBlock) + 1);
}

PsBlock PsBlockAt(ScrollMode mode, std::string_view text, int32_t charsPerBlock, int32_t index) {
    const auto k = static_cast<size_t>(std::max(index, 0));
    if (mode == ScrollMode::Formatted) {
        PsBlock result = FormattedBlockAt(text, k);
        if (index < 0) {
            result.block.reset();
        }
        return result;
    }
    PsBlock result;
    result.count = PsBlockCount(mode, text, charsPerBlock);
    if (index < 0 || index >= result.count) {
        return result;
    }
    const size_t start = mode == ScrollMode::Unformatted ? k * kBlock : k * CharStep(charsPerBlock);
    std::string block;
    block.reserve(kBlock);
    AppendWindow(block, text, start);
    result.block = std::move(block);
    return result;
}
