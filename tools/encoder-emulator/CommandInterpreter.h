#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/encoder-emulator/EncoderState.h"

namespace emu {

// Longest command line kept; the rest of a longer line is discarded and the line
// is answered with an error, so no input can grow memory without bound.
constexpr std::size_t kMaxLineLength = 4096;

inline constexpr std::string_view kOkReply = "OK\r\n";
inline constexpr std::string_view kErrorReply = "ERR\r\n";

enum class CommandKind { Setting, Query, Save, Rejected };

// One command line received and what the encoder answers to it.
struct Exchange {
    std::string command;  // without its CR; line feeds removed; cut at kMaxLineLength
    CommandKind kind = CommandKind::Rejected;
    std::string reply;
    bool psChanged = false;
    bool textChanged = false;
};

// The encoder's command language: bytes in, state changes and reply bytes out.
// Commands end with CR; LF is ignored anywhere; empty lines are ignored.
class CommandInterpreter {
public:
    // Called by "SAVE" with the state to keep; false makes "SAVE" fail.
    using Saver = std::function<bool(const EncoderState&)>;

    explicit CommandInterpreter(EncoderState initial = {}, Saver saver = {});

    // Every command completed by these bytes, in order. A partial line is kept
    // until its CR arrives in a later call.
    [[nodiscard]] std::vector<Exchange> Feed(std::string_view bytes);

    [[nodiscard]] const EncoderState& State() const { return state_; }

    // Forgets a partial line (the client that sent it has gone).
    void DropPartialLine() {
        line_.clear();
        overlong_ = false;
    }

private:
    [[nodiscard]] Exchange Execute(std::string command, bool overlong);

    EncoderState state_;
    Saver saver_;
    std::string line_;
    bool overlong_ = false;
};

}  // namespace emu
