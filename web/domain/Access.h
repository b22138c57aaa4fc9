#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Who may use the page: logged-in sessions and the throttle of wrong logins. Times are
// milliseconds of any steady clock; tokens are made by the caller from a good random
// source.

struct WebSession {
    std::string user;
    std::string csrf;  // every change made in this session carries it
    int64_t lastUsedMs = 0;
};

// The sessions of the page, each known by its cookie's token. A session ends after
// kIdleLimitMs without a request; the table keeps at most kMaxSessions, forgetting
// the one idle longest, so a flood of logins cannot grow it.
class SessionTable {
public:
    static constexpr int64_t kIdleLimitMs = 12LL * 60 * 60 * 1000;
    static constexpr size_t kMaxSessions = 64;

    void Add(const std::string& token, WebSession session);
    // The session of `token`, its idle time restarted; nothing when unknown or expired
    // (an expired one is forgotten).
    [[nodiscard]] std::optional<WebSession> Use(const std::string& token, int64_t nowMs);
    // The session without touching its idle time (a live page's stream asks often).
    [[nodiscard]] std::optional<WebSession> Peek(const std::string& token, int64_t nowMs) const;
    void Remove(const std::string& token);
    // A new password ends every session.
    void Clear() { sessions_.clear(); }
    [[nodiscard]] size_t Count() const { return sessions_.size(); }

private:
    std::map<std::string, WebSession, std::less<>> sessions_;
};

// Wrong logins per address: kMaxFailures in a row lock the address out for kLockMs.
// At most kMaxTracked addresses are remembered (the one quiet longest goes first, a
// locked one last).
class LoginThrottle {
public:
    static constexpr int kMaxFailures = 5;
    static constexpr int64_t kLockMs = 60'000;
    static constexpr size_t kMaxTracked = 1024;

    // True while `address` is locked out.
    [[nodiscard]] bool Locked(const std::string& address, int64_t nowMs) const;
    // Milliseconds until the lock on `address` ends; 0 when it is not locked.
    [[nodiscard]] int64_t LockedForMs(const std::string& address, int64_t nowMs) const;
    // One wrong login; true when this one locks the address (to be logged once).
    bool Failed(const std::string& address, int64_t nowMs);
    void Succeeded(const std::string& address);

private:
    struct Record {
        int failures = 0;
        int64_t lastMs = 0;
        int64_t lockedUntilMs = 0;
    };
    void MakeRoom(int64_t nowMs);
    std::map<std::string, Record, std::less<>> records_;
};

// The token of the cookie `name` in a Cookie header ("a=1; vexa_session=TOKEN").
[[nodiscard]] std::optional<std::string> CookieValue(std::string_view header,
                                                     std::string_view name);

// The language tags of an Accept-Language header, most wanted first ("es-AR, en;q=0.8,
// *;q=0.1" gives es-AR, en, *); tags with q=0 are left out, equal weights keep their order.
[[nodiscard]] std::vector<std::string> PreferredLanguages(std::string_view header);

// Two secrets compared in a time that does not depend on where they differ.
[[nodiscard]] bool SameSecret(std::string_view a, std::string_view b);
