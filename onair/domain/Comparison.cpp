/*
 * Keeps, for each field, the value last written to or read from the encoder and when that value
 * changed, and compares it with what a receiver decodes. NoteCommand and NoteRead split
 * "NAME=value" and "NAME?" traffic, and Apply turns each into an expected value in the same text
 * form that AirValues gives the air picture. Check then rates each field OnAir, Pending or
 * Different against AllowedSeconds, timed from the later of the write and the start of unbroken
 * reception. In dynamic mode each written PS is also queued as a block, and FollowBlocks tallies
 * which blocks reached the air and which were skipped.
 */
#include "onair/domain/Comparison.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace onair {

namespace {

constexpr std::size_t kPsWidth = 8;
constexpr int kAfCodeMax = 204;
constexpr int kAfTenthsOffset = 875;
constexpr std::size_t kKeptBlocks = 64;

std::size_t Index(AirField field) {
    return static_cast<std::size_t>(field);
}

// Removes only trailing blanks and carriage returns, so a radio text keeps its leading blanks in
// the expected value; Same trims both ends when it compares.
std::string TrimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Texts compare without the blanks around them: the encoder's replies lose them (the
// program trims every reply), and a centred name is the same name.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A field with nothing received never matches. The other fields compare as exact strings, which
// works because both sides come from the same formatters, such as Hex4.
bool Same(AirField field, const std::optional<std::string>& air, const std::string& expected) {
    if (!air) {
        return false;
    }
    if (field == AirField::Ps || field == AirField::Rt) {
        return Trimmed(*air) == Trimmed(expected);
    }
    return *air == expected;
}

// Accepts only a non-empty text that from_chars consumes completely, so "12 " or "1x" give nothing
// rather than a partial 12 or 1. A value beyond the range of long also gives nothing.
std::optional<long> Integer(std::string_view text, int base) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::string Hex4(unsigned value) {
    char buffer[8];
    // Masks to 16 bits and pads with zeros, e.g. 0x2F3 gives "02F3".
    std::snprintf(buffer, sizeof buffer, "%04X", value & 0xFFFFU);
    return buffer;
}

// Takes its own copy so that it can sort and drop repeats. Each entry is in tenths of a megahertz,
// e.g. {985, 876, 985} becomes "87.6 98.5".
std::string AfText(std::vector<int> tenths) {
    std::sort(tenths.begin(), tenths.end());
    tenths.erase(std::unique(tenths.begin(), tenths.end()), tenths.end());
    std::string text;
    for (const int t : tenths) {
        if (!text.empty()) {
            text += ' ';
        }
        text.append(std::to_string(t / 10)).append(1, '.').append(std::to_string(t % 10));
    }
    return text;
}

}  // namespace

double AllowedSeconds(AirField field) {
    switch (field) {
        case AirField::Rt:
            // 16 segments, each in its own group, twice over.
            return 20.0;
        case AirField::Af:
            return 6.0;
        case AirField::Di:
            return 4.0;
        default:
            // A name needs four groups twice over; a flag rides in every group.
            return 3.0;
    }
}

// Fields the picture lacks stay empty, and Same treats an empty field as never matching. PS and RT
// are copied as they are, blanks included.
std::array<std::optional<std::string>, kAirFields> AirValues(const AirPicture& p) {
    std::array<std::optional<std::string>, kAirFields> v;
    const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    if (p.pi) {
        v[Index(AirField::Pi)] = Hex4(*p.pi);
    }
    v[Index(AirField::Ps)] = p.ps;
    v[Index(AirField::Rt)] = p.rt;
    if (p.pty) {
        v[Index(AirField::Pty)] = std::to_string(*p.pty);
    }
    if (p.tp) {
        v[Index(AirField::Tp)] = flag(*p.tp);
    }
    if (p.ta) {
        v[Index(AirField::Ta)] = flag(*p.ta);
    }
    if (p.ms) {
        v[Index(AirField::Ms)] = flag(!*p.ms);  // the list's index: 0 music, 1 speech
    }
    if (p.di) {
        // Only the stereo bit of DI is compared; the other DI flags play no part.
        v[Index(AirField::Di)] = flag((*p.di & kDiStereo) != 0);
    }
    if (p.af) {
        v[Index(AirField::Af)] = AfText(*p.af);
    }
    return v;
}

void AirComparison::SetDynamicMode(bool dynamic) {
    // Switching mode in either direction drops the queued blocks but keeps the tally.
    if (dynamic != dynamic_) {
        blocks_.clear();
    }
    dynamic_ = dynamic;
}

void AirComparison::Expect(AirField field, std::string value, double now) {
    std::optional<Expected>& slot = expected_[Index(field)];
    // An unchanged value keeps its original time, so sending or reading the same setting again
    // does not restart its pending window.
    if (!slot || slot->value != value) {
        slot = Expected{std::move(value), now};
    }
}

void AirComparison::ExpectAf(double now) {
    std::vector<int> tenths;
    for (const int code : afCodes_) {
        // Codes outside 1..204 are skipped, including the 0 that an unparsable AF value leaves.
        // Code 1 becomes 876 tenths, shown as "87.6".
        if (code >= 1 && code <= kAfCodeMax) {
            tenths.push_back(code + kAfTenthsOffset);
        }
    }
    Expect(AirField::Af, AfText(tenths), now);
}

// PI (hexadecimal), PTY, DI and MS (decimal), TP and TA (the digit).
void AirComparison::ApplyNumber(std::string_view name, std::string_view value, double now) {
    if (name == "PI") {
        if (const std::optional<long> pi = Integer(value, 16); pi && *pi >= 0 && *pi <= 0xFFFF) {
            Expect(AirField::Pi, Hex4(static_cast<unsigned>(*pi)), now);
        }
    } else if (name == "TP" || name == "TA") {
        // Any value other than exactly "1" counts as "0".
        Expect(name == "TP" ? AirField::Tp : AirField::Ta, value == "1" ? "1" : "0", now);
    } else if (const std::optional<long> n = Integer(value, 10)) {
        const AirField field =
            name == "PTY" ? AirField::Pty : (name == "DI" ? AirField::Di : AirField::Ms);
        Expect(field, std::to_string(*n), now);
    }
}

// The wire forms of the encoder's settings and the values of its queries.
void AirComparison::Apply(std::string_view name, std::string_view value, bool written, double now) {
    if (name == "PS") {
        // Cut to the 8 characters a name holds and padded with blanks, e.g. "VEXA" becomes "VEXA
        // ".
        std::string ps(value.substr(0, kPsWidth));
        ps.resize(kPsWidth, ' ');
        // Only writes count as blocks: a read-back shows what the encoder holds, not a newly sent
        // block.
        if (written && dynamic_) {
            blocks_.push_back({ps, now, false});
            ++tally_.sent;
        }
        Expect(AirField::Ps, std::move(ps), now);
    } else if (name == "TEXT") {
        Expect(AirField::Rt, TrimEnd(value), now);
    } else if (name == "PI" || name == "TP" || name == "TA" || name == "PTY" || name == "DI" ||
               name == "MS") {
        ApplyNumber(name, value, now);
    } else if (name.size() == 3 && name.starts_with("AF") && name[2] >= '1' && name[2] <= '9') {
        // AF1 to AF9 fill slots 0 to 8, and every change rebuilds the whole expected list from all
        // nine slots.
        afCodes_[static_cast<std::size_t>(name[2] - '1')] =
            static_cast<int>(Integer(value, 10).value_or(0));
        ExpectAf(now);
    }
}

void AirComparison::NoteCommand(std::string_view command, double now) {
    while (!command.empty() && (command.back() == '\r' || command.back() == '\n')) {
        command.remove_suffix(1);
    }
    const std::size_t eq = command.find('=');
    // A command without '=' is ignored. Only the first '=' splits, so a value may itself contain
    // '='.
    if (eq != std::string_view::npos) {
        Apply(command.substr(0, eq), command.substr(eq + 1), true, now);
    }
}

void AirComparison::NoteRead(std::string_view query, std::string_view value, double now) {
    if (query.ends_with('?')) {
        Apply(query.substr(0, query.size() - 1), value, false, now);
    }
}

// A block is on the air once the receiver shows it; the ones before it that never
// showed cannot any more.
void AirComparison::MarkShown(const std::string& ps) {
    // Searches from the newest block back to the oldest, so when the same text was written twice,
    // the latest unseen copy is the one credited.
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (it->seen || Trimmed(it->text) != Trimmed(ps)) {
            continue;
        }
        it->seen = true;
        ++tally_.onAir;
        // Older blocks still unseen are counted as missed, because the air has already moved past
        // them. Since this walk runs toward older blocks, lastMissed ends up holding the oldest of
        // them.
        for (auto older = std::next(it); older != blocks_.rend(); ++older) {
            if (!older->seen) {
                older->seen = true;
                ++tally_.missed;
                tally_.lastMissed = older->text;
            }
        }
        // Only the first match counts; a text that matches no unseen block changes nothing.
        return;
    }
}

// A block still not shown once the allowed time after the next one passed never reached
// the air; while nothing is received, it is dropped untold.
void AirComparison::JudgeOverdue(bool receiving, double now) {
    const double allowed = AllowedSeconds(AirField::Ps);
    // The newest block is never judged here, because its deadline depends on a block not yet
    // written. E.g. with blocks written at 10 and 12 and 3 s allowed, the first is judged once now
    // passes 15.
    for (std::size_t i = 0; i + 1 < blocks_.size(); ++i) {
        Block& b = blocks_[i];
        if (!b.seen && now > blocks_[i + 1].written + allowed) {
            b.seen = true;
            if (receiving) {
                ++tally_.missed;
                tally_.lastMissed = b.text;
            }
        }
    }
}

void AirComparison::FollowBlocks(const std::optional<std::string>& ps, bool receiving, double now) {
    if (!dynamic_) {
        return;
    }
    if (receiving && ps) {
        MarkShown(*ps);
    }
    JudgeOverdue(receiving, now);
    // Keeps at most 64 blocks, dropping older ones even when they are unseen and uncounted. Judged
    // blocks are also dropped from the front, but at least one block always stays.
    while (blocks_.size() > kKeptBlocks || (blocks_.size() > 1 && blocks_.front().seen)) {
        blocks_.pop_front();
    }
}

std::vector<FieldCheck> AirComparison::Check(const AirPicture& picture, bool receiving,
                                             double now) {
    // receivingSince_ is always set while receiving is true, and the Pending test below relies on
    // this when it dereferences it.
    if (!receiving) {
        receivingSince_.reset();
    } else if (!receivingSince_) {
        receivingSince_ = now;
    }
    FollowBlocks(picture.ps, receiving, now);
    const auto air = AirValues(picture);
    std::vector<FieldCheck> lines;
    lines.reserve(kAirFields);
    for (std::size_t i = 0; i < kAirFields; ++i) {
        // A field with no expectation keeps the default Unknown state but still reports its on-air
        // value.
        FieldCheck line;
        line.field = static_cast<AirField>(i);
        line.onAir = air[i];
        const std::optional<Expected>& e = expected_[i];
        if (e) {
            line.expected = e->value;
            if (!receiving) {
                line.state = FieldState::Unknown;
            } else if (Same(line.field, air[i], e->value)) {
                line.state = FieldState::OnAir;
            } else if (now - std::max(e->since, *receivingSince_) < AllowedSeconds(line.field)) {
                line.state = FieldState::Pending;
            } else {
                line.state = FieldState::Different;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace onair
