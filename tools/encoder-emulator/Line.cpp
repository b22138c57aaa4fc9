/*
 * Owns the descriptors of the encoder's one connection: a pseudo-terminal pair with an optional
 * symlink, or a loopback TCP listener with at most one accepted client. OpenTerminal or Listen
 * chooses the kind. The caller then polls ListenFd and DataFd, calls Accept and DropClient, and
 * switches between Unplug and Plug. Every descriptor field uses -1 for closed, and Close releases
 * them all, which both the destructor and move assignment rely on.
 */
#include "tools/encoder-emulator/Line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace emu {
namespace {

constexpr int kBacklog = 4;

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
std::string Failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Sets the field to -1, so a second call on the same field does nothing.
void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

Line::Line(Line&& other) noexcept {
    *this = std::move(other);
}

// Close releases this object's own descriptors and link first. The exchanges then leave other
// holding -1 and empty pairs, so its destructor closes nothing that moved here.
Line& Line::operator=(Line&& other) noexcept {
    if (this != &other) {
        Close();
        link_ = std::move(other.link_);
        pty_ = std::exchange(other.pty_, PtyPair{});
        spare_ = std::exchange(other.spare_, PtyPair{});
        tcp_ = other.tcp_;
        port_ = other.port_;
        listener_ = std::exchange(other.listener_, -1);
        client_ = std::exchange(other.client_, -1);
        unplugged_ = other.unplugged_;
        // A moved-from string has no guaranteed value; clearing it keeps other's Close from
        // removing the link that is now owned here.
        other.link_.clear();
    }
    return *this;
}

Line::~Line() {
    Close();
}

bool Line::OpenTerminal(const std::string& link, std::string& error) {
    auto pty = OpenPty(error);
    if (!pty) {
        error = "cannot open a pseudo-terminal: " + error;
        return false;
    }
    pty_ = std::move(*pty);
    if (!link.empty() && !MakeLink(link, pty_.slavePath, error)) {
        error = "cannot make the link: " + error;
        CloseTerminal(pty_);
        return false;
    }
    link_ = link;
    return true;
}

bool Line::Listen(int port, std::string& error) {
    tcp_ = true;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        error = Failure("socket");
        return false;
    }
    // The same port again at once after a restart or a return, as a device server does.
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, kBacklog) != 0) {
        error = Failure("listen on 127.0.0.1:" + std::to_string(port));
        CloseFd(listener_);
        return false;
    }
    socklen_t length = sizeof address;
    if (getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = Failure("getsockname");
        CloseFd(listener_);
        return false;
    }
    // With port 0 the kernel picks the port. Reading it back lets Address report it and lets Plug
    // listen again on that same number.
    port_ = ntohs(address.sin_port);
    return true;
}

std::string Line::Address() const {
    if (tcp_) {
        return "tcp://127.0.0.1:" + std::to_string(port_);
    }
    return pty_.slavePath;
}

int Line::DataFd() const {
    if (unplugged_) {
        return -1;
    }
    return tcp_ ? client_ : pty_.master;
}

bool Line::Accept(std::string& note) {
    // The listener is non-blocking, so with nobody waiting this fails at once.
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The newcomer is accepted and closed straight away, so it sees its connection end instead of
    // waiting in the backlog.
    if (client_ >= 0) {
        note = "a second client was sent away: one at a time";
        close(fd);
        return false;
    }
    // Each reply goes out as the line speed allows, not when TCP has gathered enough.
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    client_ = fd;
    return true;
}

void Line::DropClient() {
    CloseFd(client_);
}

bool Line::Drained() const {
    const int fd = tcp_ ? client_ : pty_.slave;
    if (fd < 0) {
        return true;
    }
    int waiting = 0;
    // The terminal's queue toward the client, or what the client has not yet taken.
    const int rc = tcp_ ? ioctl(fd, TIOCOUTQ, &waiting) : ioctl(fd, FIONREAD, &waiting);
    // A failed ioctl counts as drained, so a caller waiting for the line to empty does not wait
    // forever.
    return rc != 0 || waiting == 0;
}

bool Line::Unplug(bool renamed, std::string& error) {
    if (unplugged_) {
        return true;
    }
    if (tcp_) {
        DropClient();
        // port_ is kept, so Plug binds the same port again.
        CloseFd(listener_);
    } else {
        if (renamed) {
            // This terminal is opened while the old one is still open, so it cannot get the same
            // path, and the return comes under another name. If this open fails, nothing has been
            // taken down.
            auto spare = OpenPty(error);
            if (!spare) {
                error = "cannot open a pseudo-terminal: " + error;
                return false;
            }
            spare_ = std::move(*spare);
        }
        if (!link_.empty()) {
            RemoveLink(link_, pty_.slavePath);
        }
        CloseTerminal(pty_);
    }
    unplugged_ = true;
    return true;
}

bool Line::Plug(std::string& error) {
    if (!unplugged_) {
        return true;
    }
    if (tcp_) {
        if (!Listen(port_, error)) {
            return false;
        }
    } else {
        // Uses the spare from a renamed unplug if there is one; otherwise opens a fresh terminal,
        // whose path may be the old one.
        if (spare_.master >= 0) {
            pty_ = std::exchange(spare_, PtyPair{});
        } else {
            auto pty = OpenPty(error);
            if (!pty) {
                error = "cannot open a pseudo-terminal: " + error;
                return false;
            }
            pty_ = std::move(*pty);
        }
        if (!link_.empty() && !MakeLink(link_, pty_.slavePath, error)) {
            error = "cannot make the link: " + error;
            return false;
        }
    }
    unplugged_ = false;
    return true;
}

void Line::CloseTerminal(PtyPair& pty) {
    CloseFd(pty.slave);
    CloseFd(pty.master);
}

void Line::Close() {
    // Skipped while unplugged, because Unplug has already removed the link.
    if (!link_.empty() && !pty_.slavePath.empty() && !unplugged_) {
        RemoveLink(link_, pty_.slavePath);
    }
    link_.clear();
    CloseTerminal(pty_);
    CloseTerminal(spare_);
    CloseFd(client_);
    CloseFd(listener_);
}

}  // namespace emu
