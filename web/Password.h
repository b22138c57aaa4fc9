#pragma once

#include <string>
#include <string_view>

// Passwords of the web page: only their Argon2id hash (libsodium's crypto_pwhash_str,
// with its interactive limits) is ever kept. Safe to call from any thread.

inline constexpr size_t kMaxPasswordBytes = 1024;

// The hash to store, or an empty text when it could not be made (no memory).
[[nodiscard]] std::string HashPassword(std::string_view password);
// Whether `password` is the one `hash` was made from; false for an empty or broken hash.
[[nodiscard]] bool PasswordMatches(const std::string& hash, std::string_view password);
// `bytes` random bytes from the system's generator, as URL-safe base64 without padding.
[[nodiscard]] std::string RandomToken(size_t bytes = 32);
// A keyed digest (BLAKE2b) of `text` under `key`, for remembering a credential that was
// checked without keeping it.
[[nodiscard]] std::string Digest(std::string_view key, std::string_view text);
