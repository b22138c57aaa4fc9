/*
 * Wraps libsodium for the web login: Argon2id password hashes in libsodium's string form, their
 * check, random URL-safe tokens and keyed BLAKE2b digests. Each function first makes sure the
 * library is initialised through Ready, and returns an empty result or false when it is not.
 */
#include "web/Password.h"

#include <sodium.h>
#include <algorithm>
#include <vector>

namespace {

bool Ready() {
    // sodium_init may be called from several threads; it returns 1 once already done.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

std::string HashPassword(std::string_view password) {
    // Passwords longer than kMaxPasswordBytes are refused before hashing, so an empty result
    // covers both an oversize password and a failed hash.
    if (!Ready() || password.size() > kMaxPasswordBytes) {
        return {};
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    return hash;
}

bool PasswordMatches(const std::string& hash, std::string_view password) {
    // A stored hash must fit in crypto_pwhash_STRBYTES together with its terminating nul, so
    // longer text is refused before it reaches the verifier.
    if (!Ready() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES ||
        password.size() > kMaxPasswordBytes) {
        return false;
    }
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string RandomToken(size_t bytes) {
    if (!Ready()) {
        return {};
    }
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    std::string text(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                     '\0');
    sodium_bin2base64(text.data(), text.size(), random.data(), random.size(),
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // sodium_base64_ENCODED_LEN counts the terminating nul that sodium_bin2base64 writes, so
    // cutting the text there leaves only the base64 characters.
    text.resize(text.find('\0'));
    return text;
}

std::string Digest(std::string_view key, std::string_view text) {
    if (!Ready()) {
        return {};
    }
    unsigned char out[crypto_generichash_BYTES];
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    // Keys longer than BLAKE2b's maximum are cut to their first crypto_generichash_KEYBYTES_MAX
    // bytes, and an empty key gives an unkeyed digest.
    const size_t keySize = std::min<size_t>(key.size(), crypto_generichash_KEYBYTES_MAX);
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), keySize > 0 ? keyBytes : nullptr, keySize);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}
