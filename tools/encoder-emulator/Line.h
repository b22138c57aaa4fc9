#pragma once

#include <string>

#include "tools/encoder-emulator/Pty.h"

namespace emu {

// Where the encoder talks: its pseudo-terminal (with an optional symlink to it), or a
// TCP listener on the loopback address serving one client at a time. It can be
// unplugged, like an adapter that drops out: it goes away and later comes back, the
// terminal under the same link, the listener on the same port.
class Line {
public:
    Line() = default;
    Line(Line&& other) noexcept;
    Line& operator=(Line&& other) noexcept;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line();

    // A terminal, and `link` made to lead to it (none when empty).
    [[nodiscard]] bool OpenTerminal(const std::string& link, std::string& error);
    // A listener on 127.0.0.1:port; 0 picks a free port.
    [[nodiscard]] bool Listen(int port, std::string& error);

    // What a client opens: the terminal's path, or "tcp://127.0.0.1:PORT".
    [[nodiscard]] std::string Address() const;
    [[nodiscard]] bool IsTcp() const { return tcp_; }

    // Where commands are read and replies written: the terminal, or the client; -1
    // while there is none (no client, unplugged).
    [[nodiscard]] int DataFd() const;
    // The listener to poll for a client; -1 for a terminal or while unplugged.
    [[nodiscard]] int ListenFd() const { return listener_; }
    // Takes a client that is waiting; one already being served sends the new one away.
    // True when a new client is now served.
    bool Accept(std::string& note);
    // The client went away (or must go): its connection is closed.
    void DropClient();
    // Everything sent has reached the client (nothing is waiting in the line).
    [[nodiscard]] bool Drained() const;

    // Goes away: the terminal closes and its link is removed, or the client and the
    // listener close. With `renamed` a new terminal is opened before the old one
    // closes, so the return comes under another name.
    [[nodiscard]] bool Unplug(bool renamed, std::string& error);
    // Comes back: a terminal linked again, or the listener on the same port.
    [[nodiscard]] bool Plug(std::string& error);
    [[nodiscard]] bool Unplugged() const { return unplugged_; }

    // Closes everything; the link is removed if it still leads to this terminal.
    void Close();

private:
    void CloseTerminal(PtyPair& pty);

    std::string link_;
    PtyPair pty_;    // the terminal
    PtyPair spare_;  // while unplugged with `renamed`: the terminal of the return
    bool tcp_ = false;
    int port_ = 0;
    int listener_ = -1;
    int client_ = -1;
    bool unplugged_ = false;
};

}  // namespace emu
