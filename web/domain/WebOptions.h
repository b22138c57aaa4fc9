#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/domain/IniFile.h"

// The remote control page and its API ("Control remoto (web)"), as the settings file's
// section "Web" holds them. Off by default: a file without the section behaves as one
// written before the page existed.
struct TWebOptions {
    bool Enabled = false;
    std::string Address = "127.0.0.1";  // "0.0.0.0" or "::" listens everywhere
    int32_t Port = 8470;
    // Who may reach the page besides this computer: addresses or networks, as for the
    // now-playing network input ("192.168.1.20, 10.0.0.0/24"); empty = loopback only.
    std::string AllowedNetworks;
    std::string User;          // the login name; kDefaultWebUser when empty
    std::string PasswordHash;  // Argon2id, as crypto_pwhash_str writes it; never the password
    std::string CertFile;      // HTTPS when both files are named (UTF-8 paths)
    std::string KeyFile;

    bool operator==(const TWebOptions&) const = default;
};

constexpr std::string_view kWebSection = "Web";
constexpr std::string_view kDefaultWebUser = "admin";
constexpr int32_t kDefaultWebPort = 8470;

// The login name in force: the stored one, or kDefaultWebUser.
[[nodiscard]] std::string WebUser(const TWebOptions& options);
// HTTPS is asked for when a certificate or a key is named.
[[nodiscard]] bool WantsHttps(const TWebOptions& options);

// Reads "Web" with the current values as defaults; a missing key keeps its value.
void LoadWebOptions(const IniFile& ini, TWebOptions& options);
// Writes "Enabled", "Address", "Port", "AllowedNetworks", "User", "PasswordHash",
// "CertFile", "KeyFile" once the options differ from their defaults or the file has the
// section already, so that a file of a copy that never used the page stays as it was.
void StoreWebOptions(IniFile& ini, const TWebOptions& options);
