/*
 * Runs a byte stream through the encoder's command language. Feed gathers bytes into a line, drops
 * LF and stops storing past kMaxLineLength, and each CR hands the line to Execute. Execute reads
 * and changes the one EncoderState. A line that overflowed gets an error whatever it says. SAVE
 * goes to the saver, a line with '=' is a setting, and one ending in '?' is a query. Anything else
 * is rejected.
 */
#include "tools/encoder-emulator/CommandInterpreter.h"

#include <utility>

namespace emu {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

}  // namespace

CommandInterpreter::CommandInterpreter(EncoderState initial, Saver saver)
    : state_(std::move(initial)), saver_(std::move(saver)) {}

std::vector<Exchange> CommandInterpreter::Feed(std::string_view bytes) {
    std::vector<Exchange> exchanges;
    for (const char c : bytes) {
        if (c == kLf) {
            continue;
        }
        if (c != kCr) {
            if (line_.size() < kMaxLineLength) {
                line_ += c;
            } else {
                overlong_ = true;
            }
            continue;
        }
        if (!line_.empty()) {
            // std::exchange hands the line over and leaves line_ empty for the next one. The
            // overflow flag lasts until this CR, so bytes past the cap still belong to the same
            // line.
            exchanges.push_back(Execute(std::exchange(line_, {}), overlong_));
        }
        overlong_ = false;
    }
    return exchanges;
}

Exchange CommandInterpreter::Execute(std::string command, bool overlong) {
    Exchange ex;
    ex.command = std::move(command);
    ex.reply = kErrorReply;
    if (overlong) {
        return ex;
    }
    const std::string_view line = ex.command;
    if (line == "SAVE") {
        const bool saved = !saver_ || saver_(state_);
        ex.kind = saved ? CommandKind::Save : CommandKind::Rejected;
        ex.reply = saved ? kOkReply : kErrorReply;
        return ex;
    }
    // A setting's argument may itself end in '?', so '=' decides first.
    if (const auto eq = line.find('='); eq != std::string_view::npos) {
        const std::string oldPs = state_.ps;
        const std::string oldText = state_.text;
        if (ApplySetting(state_, line.substr(0, eq), line.substr(eq + 1))) {
            ex.kind = CommandKind::Setting;
            ex.reply = kOkReply;
            ex.psChanged = state_.ps != oldPs;
            ex.textChanged = state_.text != oldText;
        }
        return ex;
    }
    // Feed never passes an empty line, so back() is safe here. With di 3, "DI?" is answered
    // "DI?\r\n3\r\n".
    if (line.back() == '?') {
        if (const auto value = QueryValue(state_, line.substr(0, line.size() - 1))) {
            ex.kind = CommandKind::Query;
            ex.reply = std::string(line) + "\r\n" + *value + "\r\n";
        }
    }
    return ex;
}

}  // namespace emu
