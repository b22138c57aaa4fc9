/*
 * Opens a pseudo-terminal pair for the emulated encoder and manages a symlink that names its port.
 * OpenPty runs the standard sequence: posix_openpt, grantpt, unlockpt and ptsname_r, then it opens
 * the port end and sets it to raw mode. On any failure it closes whatever descriptors it has
 * opened and reports the failing step together with strerror. MakeLink and RemoveLink work as a
 * pair: MakeLink installs the link by renaming a temporary symlink over it, and RemoveLink deletes
 * the link only while it still points at the same target.
 */
#include "tools/encoder-emulator/Pty.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace emu {
namespace {

// Reads errno, so it has to be called straight after the failing call, before anything else can
// change errno.
std::string Failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::optional<PtyPair> OpenPty(std::string& error) {
    PtyPair pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (pty.master < 0) {
        error = Failure("posix_openpt");
        return std::nullopt;
    }
    // Shared cleanup for every later step: the master is always open by this point, and the slave
    // only once it has been opened.
    const auto fail = [&](const char* what) {
        error = Failure(what);
        if (pty.slave >= 0) {
            close(pty.slave);
        }
        close(pty.master);
        return std::nullopt;
    };
    if (grantpt(pty.master) != 0) {
        return fail("grantpt");
    }
    if (unlockpt(pty.master) != 0) {
        return fail("unlockpt");
    }
    std::array<char, PATH_MAX> name{};
    if (ptsname_r(pty.master, name.data(), name.size()) != 0) {
        return fail("ptsname");
    }
    pty.slavePath = name.data();
    // The encoder keeps this end open itself, so a client closing the port does not hang up the
    // master.
    pty.slave = open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.slave < 0) {
        return fail("open terminal");
    }
    termios tio{};
    if (tcgetattr(pty.slave, &tio) != 0) {
        return fail("tcgetattr");
    }
    // cfmakeraw turns off echo, line editing and byte translation; CLOCAL ignores modem-control
    // lines and CREAD enables receiving.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(pty.slave, TCSANOW, &tio) != 0) {
        return fail("tcsetattr");
    }
    // Makes the master non-blocking, so reads and writes in the session loop return EAGAIN instead
    // of stalling. F_SETFD replaces the descriptor flags with FD_CLOEXEC alone.
    const int flags = fcntl(pty.master, F_GETFL);
    if (flags < 0 || fcntl(pty.master, F_SETFL, flags | O_NONBLOCK) != 0 ||
        fcntl(pty.master, F_SETFD, FD_CLOEXEC) != 0) {
        return fail("fcntl");
    }
    return pty;
}

bool MakeLink(const std::string& link, const std::string& target, std::string& error) {
    struct stat st {};
    // lstat looks at the link itself, not at what it points to. A path that does not exist passes
    // this check and is created.
    if (lstat(link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = link + " exists and is not a symlink; not replaced";
        return false;
    }
    // Made beside the final name and renamed over it, so the link is never missing.
    const std::string temp = link + ".tmp" + std::to_string(getpid());
    // Clears a temporary left behind by an earlier run; its result is ignored on purpose.
    unlink(temp.c_str());
    if (symlink(target.c_str(), temp.c_str()) != 0) {
        error = Failure(("symlink " + temp).c_str());
        return false;
    }
    if (rename(temp.c_str(), link.c_str()) != 0) {
        error = Failure(("rename to " + link).c_str());
        unlink(temp.c_str());
        return false;
    }
    return true;
}

void RemoveLink(const std::string& link, const std::string& target) {
    std::array<char, PATH_MAX> buffer{};
    // readlink does not add a terminating NUL, so only the first n bytes are compared.
    const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    // A link that now points somewhere else, for example because another instance replaced it, is
    // left alone.
    if (n > 0 && std::string(buffer.data(), static_cast<std::size_t>(n)) == target) {
        unlink(link.c_str());
    }
}

}  // namespace emu
