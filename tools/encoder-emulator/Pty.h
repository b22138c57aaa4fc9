#pragma once

#include <optional>
#include <string>

namespace emu {

// A pseudo-terminal: the encoder's end (master) and the port a client opens (slave).
struct PtyPair {
    int master = -1;  // non-blocking
    int slave = -1;   // kept open by the encoder so a client may close and reopen
    std::string slavePath;
};

// Opens a pseudo-terminal with its port in raw mode. Sets error on failure.
[[nodiscard]] std::optional<PtyPair> OpenPty(std::string& error);

// Makes link a symlink to target, atomically replacing an old symlink; refuses to
// replace anything that is not a symlink.
[[nodiscard]] bool MakeLink(const std::string& link, const std::string& target, std::string& error);

// Removes link if it is still a symlink to target.
void RemoveLink(const std::string& link, const std::string& target);

}  // namespace emu
