/*
 * Checks the texts of messages and programmes for the encoder and words the resulting faults in
 * English for the log. FieldAt recognises the three fill-in fields at the start of a text,
 * ignoring case. UnknownPlaceholder and HasPlaceholder scan a whole text with it. TextFault runs
 * its checks in a fixed order (empty, length, placeholders, blankness) and returns only the first
 * fault found. FaultLogText turns any Fault into its log sentence.
 */
#include "schedule/domain/Checks.h"

#include <array>

#include "core/domain/Cp1252.h"
#include "rdstext/domain/TextShaping.h"

namespace {

constexpr std::array<std::string_view, 3> kFields = {kNowPlayingField, kTimeField, kDateField};

// The text with its fields taken out.
[[nodiscard]] std::string WithoutFields(std::string_view text) {
    std::string rest;
    rest.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A known field found at i is skipped whole, and any other byte is copied, so "{time} ok"
        // yields " ok".
        if (const std::optional<std::string_view> field = FieldAt(text.substr(i))) {
            i += field->size();
        } else {
            rest += text[i++];
        }
    }
    return rest;
}

[[nodiscard]] bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

[[nodiscard]] std::string FieldName(TextField field) {
    switch (field) {
        case TextField::Message:
            return "message";
        case TextField::Name:
            return "name";
        case TextField::PS:
            return "PS";
        case TextField::RT:
            return "RT";
        case TextField::MainText:
            return "main text";
    }
    return {};
}

}  // namespace

std::optional<std::string_view> FieldAt(std::string_view text) {
    for (const std::string_view f : kFields) {
        // The size test ensures the whole field fits before comparing; the comparison ignores
        // ASCII case, so "{Time}" matches kTimeField.
        if (text.size() >= f.size() && AsciiEqualsNoCase(text.substr(0, f.size()), f)) {
            return f;
        }
    }
    return std::nullopt;
}

std::optional<std::string> UnknownPlaceholder(std::string_view text) {
    size_t open = text.find('{');
    while (open != std::string_view::npos) {
        // Each "{" pairs with the next "}". An unclosed "{" returns the rest of the text from it,
        // so "a {time" gives "{time".
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) {
            return std::string(text.substr(open));
        }
        const std::string_view token = text.substr(open, close - open + 1);
        if (!FieldAt(token)) {
            return std::string(token);
        }
        // The search resumes after the closing brace, so a "{" inside a token already judged is
        // not examined again.
        open = text.find('{', close);
    }
    return std::nullopt;
}

bool HasPlaceholder(std::string_view text) {
    // Removing any field shortens the text, so a size difference means at least one field is
    // present.
    return WithoutFields(text).size() != text.size();
}

std::optional<Fault> TextFault(TextField field, std::string_view text, size_t limit,
                               bool placeholders) {
    if (text.empty()) {
        return MakeFault(FaultKind::Empty, field);
    }
    // The size counts bytes, one per character in Windows-1252. A 9-character PS with limit 8
    // gives TooLong with count 9 and limit 8.
    if (text.size() > limit) {
        return Fault{FaultKind::TooLong,
                     field,
                     {},
                     static_cast<int64_t>(text.size()),
                     static_cast<int64_t>(limit)};
    }
    if (placeholders) {
        if (std::optional<std::string> unknown = UnknownPlaceholder(text)) {
            return MakeFault(FaultKind::UnknownPlaceholder, field, std::move(*unknown));
        }
        // A text holding a known field skips the blank check, since what it shows is known only
        // once the field is filled.
        if (HasPlaceholder(text)) {
            return std::nullopt;
        }
    }
    // Judged after NormalizeText: if the normalized text is empty or only spaces, it would go out
    // as blanks.
    if (IsBlank(NormalizeText(text))) {
        return MakeFault(FaultKind::SendsBlanks, field);
    }
    return std::nullopt;
}

std::string FaultLogText(const Fault& fault) {
    const std::string field = FieldName(fault.field);
    switch (fault.kind) {
        case FaultKind::Empty:
            return "the " + field + " is empty";
        case FaultKind::TooLong:
            return "the " + field + " has " + std::to_string(fault.count) +
                   " characters, more than " + std::to_string(fault.limit);
        case FaultKind::SendsBlanks:
            return "the " + field + " has nothing the encoder can show";
        case FaultKind::UnknownPlaceholder:
            return "the " + field + " names an unknown field " + fault.detail;
        case FaultKind::NoDays:
            return "no day is chosen";
        case FaultKind::BadClock:
            return "\"" + fault.detail + "\" is not a time of day (HH:MM)";
        case FaultKind::EmptySpan:
            return "it ends when it starts";
        case FaultKind::WindowBackwards:
            return "its hours end before they start";
        case FaultKind::WindowHalf:
            return "only one of From and To is given";
        case FaultKind::EveryOutOfRange:
            return "Every is " + std::to_string(fault.count) + ", outside 1 to 10";
        case FaultKind::PtyOutOfRange:
            return "PTY is " + std::to_string(fault.count) + ", outside 0 to 31";
        case FaultKind::BadValue:
            return "\"" + fault.detail + "\" cannot be read";
    }
    return {};
}
