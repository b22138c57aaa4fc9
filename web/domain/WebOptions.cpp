/*
 * Reads and writes the web page's options in the settings file's Web section, and derives the
 * login name in force and whether HTTPS is wanted. Loading uses each current value as the default
 * for a missing key. Storing writes all eight keys, or nothing when the options equal their
 * defaults and the file has none of those keys.
 */
#include "web/domain/WebOptions.h"

std::string WebUser(const TWebOptions& options) {
    // An empty stored user means the default name.
    return options.User.empty() ? std::string(kDefaultWebUser) : options.User;
}

bool WantsHttps(const TWebOptions& options) {
    // Either file named is enough; both are not required.
    return !options.CertFile.empty() || !options.KeyFile.empty();
}

void LoadWebOptions(const IniFile& ini, TWebOptions& options) {
    const std::string_view s = kWebSection;
    options.Enabled = ini.ReadBool(s, "Enabled", options.Enabled);
    options.Address = ini.ReadText(s, "Address").value_or(options.Address);
    options.Port = ini.ReadInteger(s, "Port", options.Port);
    options.AllowedNetworks = ini.ReadText(s, "AllowedNetworks").value_or(options.AllowedNetworks);
    options.User = ini.ReadText(s, "User").value_or(options.User);
    options.PasswordHash = ini.ReadString(s, "PasswordHash", options.PasswordHash);
    options.CertFile = ini.ReadText(s, "CertFile").value_or(options.CertFile);
    options.KeyFile = ini.ReadText(s, "KeyFile").value_or(options.KeyFile);
}

namespace {

constexpr std::string_view kKeys[] = {"Enabled", "Address",      "Port",     "AllowedNetworks",
                                      "User",    "PasswordHash", "CertFile", "KeyFile"};

bool HasWebKeys(const IniFile& ini) {
    for (const std::string_view key : kKeys) {
        // Any one key present counts as the section being there.
        if (ini.ReadValue(kWebSection, key)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void StoreWebOptions(IniFile& ini, const TWebOptions& options) {
    const std::string_view s = kWebSection;
    // A fresh file with default options stays untouched. Once any key exists, every store writes
    // all eight, even values that are back to their defaults.
    if (options == TWebOptions{} && !HasWebKeys(ini)) {
        return;
    }
    ini.WriteBool(s, "Enabled", options.Enabled);
    ini.WriteText(s, "Address", options.Address);
    ini.WriteInteger(s, "Port", options.Port);
    ini.WriteText(s, "AllowedNetworks", options.AllowedNetworks);
    ini.WriteText(s, "User", options.User);
    ini.WriteString(s, "PasswordHash", options.PasswordHash);
    ini.WriteText(s, "CertFile", options.CertFile);
    ini.WriteText(s, "KeyFile", options.KeyFile);
}
