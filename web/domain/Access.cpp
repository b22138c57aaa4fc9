/*
 * Keeps the page's logged-in sessions and the count of wrong logins per address, and reads the
 * Cookie and Accept-Language headers. SessionTable and LoginThrottle each hold a map with a fixed
 * size limit, and each drops one entry before a new key would go past it. Neither reads a clock:
 * every time comes in from the caller as nowMs. Expiry is lazy, so an idle session is erased only
 * when Use finds it, and a lapsed lock is reset only when Failed runs again for that address.
 */
#include "web/domain/Access.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Strips spaces and tabs from both ends; empty or all-blank text gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    // last is always found once first is; " en " gives first 1, last 2, so substr(1, 2) is "en".
    return text.substr(first, last - first + 1);
}

// The weight of one Accept-Language entry's parameters (";q=0.5"): 1 when none is
// given, 0 for a weight that does not read.
double Weight(std::string_view parameters) {
    // Walks the ';'-separated parameters; the first one that starts with q= or Q= settles the
    // weight, and any other parameter is skipped.
    while (!parameters.empty()) {
        const auto semicolon = parameters.find(';');
        const std::string_view parameter = Trimmed(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view()
                                                         : parameters.substr(semicolon + 1);
        // A bare "q=" has size 2, so it is skipped like any other parameter, and the weight stays
        // 1 unless a later q follows.
        if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') &&
            parameter[1] == '=') {
            // Copied so strtod gets a terminated string. All of it must parse: "0.5" gives 0.5,
            // while "0.5x" or "1.5" give 0.
            const std::string number(parameter.substr(2));
            char* end = nullptr;
            const double q = std::strtod(number.c_str(), &end);
            return end == number.c_str() + number.size() && q >= 0 && q <= 1 ? q : 0;
        }
    }
    return 1;
}

}  // namespace

void SessionTable::Add(const std::string& token, WebSession session) {
    // Only a new token evicts; replacing an existing token never drops another session. On equal
    // lastUsedMs the first token in map order goes.
    if (sessions_.size() >= kMaxSessions && sessions_.find(token) == sessions_.end()) {
        const auto oldest = std::min_element(
            sessions_.begin(), sessions_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUsedMs < b.second.lastUsedMs; });
        sessions_.erase(oldest);
    }
    // lastUsedMs comes from the caller's session as given; Add does not stamp it.
    sessions_[token] = std::move(session);
}

std::optional<WebSession> SessionTable::Use(const std::string& token, int64_t nowMs) {
    const auto found = sessions_.find(token);
    if (found == sessions_.end()) {
        return std::nullopt;
    }
    // Strictly greater, so a session idle exactly kIdleLimitMs is still live.
    if (nowMs - found->second.lastUsedMs > kIdleLimitMs) {
        sessions_.erase(found);
        return std::nullopt;
    }
    found->second.lastUsedMs = nowMs;
    return found->second;
}

// The same test as Use, but const: an expired entry stays in the map and a live one keeps its idle
// time.
std::optional<WebSession> SessionTable::Peek(const std::string& token, int64_t nowMs) const {
    const auto found = sessions_.find(token);
    if (found == sessions_.end() || nowMs - found->second.lastUsedMs > kIdleLimitMs) {
        return std::nullopt;
    }
    return found->second;
}

void SessionTable::Remove(const std::string& token) {
    sessions_.erase(token);
}

bool LoginThrottle::Locked(const std::string& address, int64_t nowMs) const {
    return LockedForMs(address, nowMs) > 0;
}

int64_t LoginThrottle::LockedForMs(const std::string& address, int64_t nowMs) const {
    const auto found = records_.find(address);
    if (found == records_.end()) {
        return 0;
    }
    // A never-locked record has lockedUntilMs 0 and gives 0. Locked until 70000 and asked at
    // 40000, it gives 30000.
    return std::max<int64_t>(0, found->second.lockedUntilMs - nowMs);
}

bool LoginThrottle::Failed(const std::string& address, int64_t nowMs) {
    // Room is made only before a new address is inserted, so the map never grows past kMaxTracked.
    if (records_.find(address) == records_.end()) {
        MakeRoom(nowMs);
    }
    Record& record = records_[address];
    if (record.lockedUntilMs != 0 && record.lockedUntilMs <= nowMs) {
        // The lock has run out: five more tries before the next one.
        record = Record{};
    }
    record.lastMs = nowMs;
    // Trace: failures 1 to 4 return false. The fifth, at 1000, locks until 61000 and returns true.
    // A sixth at 2000 counts but returns false, so the lock is neither extended nor reported
    // again. A failure at 61000 or later resets the record and counts as failure 1.
    if (++record.failures < kMaxFailures || record.lockedUntilMs > nowMs) {
        return false;
    }
    record.lockedUntilMs = nowMs + kLockMs;
    return true;
}

// A good login forgets the address entirely, so its count starts over.
void LoginThrottle::Succeeded(const std::string& address) {
    records_.erase(address);
}

void LoginThrottle::MakeRoom(int64_t nowMs) {
    if (records_.size() < kMaxTracked) {
        return;
    }
    // A locked address is kept while there is any other to forget.
    const auto rank = [nowMs](const Record& r) {
        // Pairs compare the lock flag first (false before true), so any unlocked address goes
        // before a locked one. Among equals the smallest lastMs goes.
        return std::pair(r.lockedUntilMs > nowMs, r.lastMs);
    };
    const auto quietest = std::min_element(
        records_.begin(), records_.end(),
        [&rank](const auto& a, const auto& b) { return rank(a.second) < rank(b.second); });
    records_.erase(quietest);
}

// Names match exactly and are case-sensitive; the first match wins, and pairs without '=' are
// skipped. A quoted value loses its quotes (name="abc" gives abc), and a present but empty cookie
// gives "" rather than nothing.
std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const auto semicolon = header.find(';');
        const std::string_view pair = Trimmed(header.substr(0, semicolon));
        header =
            semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && Trimmed(pair.substr(0, equals)) == name) {
            std::string_view value = Trimmed(pair.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return std::string(value);
        }
    }
    return std::nullopt;
}

std::vector<std::string> PreferredLanguages(std::string_view header) {
    struct Entry {
        std::string tag;
        double weight;
    };
    std::vector<Entry> entries;
    while (!header.empty()) {
        const auto comma = header.find(',');
        const std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const auto semicolon = item.find(';');
        const std::string_view tag = Trimmed(item.substr(0, semicolon));
        const double weight =
            semicolon == std::string_view::npos ? 1.0 : Weight(item.substr(semicolon + 1));
        // Empty tags are dropped, and so are weights of 0, including unreadable ones.
        if (!tag.empty() && weight > 0) {
            entries.push_back({std::string(tag), weight});
        }
    }
    // Stable, so equal weights keep header order: "fr;q=0.5, de, en;q=0.5" gives de, fr, en.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.weight > b.weight; });
    std::vector<std::string> tags;
    tags.reserve(entries.size());
    for (Entry& entry : entries) {
        tags.push_back(std::move(entry.tag));
    }
    return tags;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // A length mismatch starts difference at 1. The loop still visits every byte of the shorter
    // text without stopping early, OR-ing the XORs, so only equal length and equal bytes give
    // true; two empty texts are equal.
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}
