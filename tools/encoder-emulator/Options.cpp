/*
 * Parses the command-line arguments into one Options and produces the help text. ParseOptions
 * builds an OptionTable whose maps point at the fields of its local Options. It walks the
 * arguments with TakeOption, which either sets a flag or reads a value as a path or a bounded
 * number, and then checks pairs of options with CheckTogether. The first mistake stops parsing and
 * is returned as the error. A repeated option overwrites its earlier value.
 */
#include "tools/encoder-emulator/Options.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

namespace emu {
namespace {

constexpr int kMaxBaud = 4'000'000;
constexpr int kMaxPauseMs = 3'600'000;
constexpr int kMaxCommands = 1'000'000'000;
constexpr int kMaxTcpPort = 65535;
constexpr int kMaxSeed = 2'147'483'647;
constexpr int kMinMpxRate = 128'000;
constexpr int kMaxMpxRate = 2'400'000;

// from_chars must consume the whole text, so "12abc", " 12" and "+12" fail, and an int overflow
// fails with result_out_of_range. A minus sign does parse, so "-5" is rejected only by min.
std::optional<int> ParseCount(std::string_view text, int min, int max) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// The options by kind, each bound to its field of one Options.
struct OptionTable {
    // A numeric option: the field it sets and its inclusive range.
    struct Number {
        int* field;
        int min;
        int max;
    };
    // Keys view string literals, which last for the whole program. The values point into the
    // Options given to the constructor, so the table must not outlive it.
    std::map<std::string_view, bool*> flags;
    std::map<std::string_view, std::string*> paths;
    std::map<std::string_view, Number> numbers;

    // -h and --help set the same field.
    explicit OptionTable(Options& o)
        : flags{
              {"--show", &o.show},       {"--silent", &o.silent},
              {"--garbage", &o.garbage}, {"--never-silent", &o.neverSilent},
              {"--help", &o.help},       {"-h", &o.help},
              {"--renamed", &o.renamed},
          },
          paths{{"--link", &o.link},
                {"--state", &o.state},
                {"--traffic", &o.traffic},
                {"--mpx", &o.mpx}},
          numbers{
              {"--baud", {&o.baud, 0, kMaxBaud}},
              {"--slow", {&o.slowMs, 0, kMaxPauseMs}},
              {"--cut", {&o.cutMs, 0, kMaxPauseMs}},
              {"--hangup-after", {&o.hangupAfter, 1, kMaxCommands}},
              {"--tcp", {&o.tcpPort, 0, kMaxTcpPort}},
              {"--unplug-after", {&o.unplugAfterMs, 1, kMaxPauseMs}},
              {"--unplug-for", {&o.unplugForMs, 1, kMaxPauseMs}},
              {"--faults", {&o.faultSeed, 0, kMaxSeed}},
              {"--fault-every", {&o.faultEveryMs, 1, kMaxPauseMs}},
              {"--mpx-rate", {&o.mpxRate, kMinMpxRate, kMaxMpxRate}},
          } {}

    // Flags are checked before this, so true means the option needs a value, either inline or from
    // the next argument.
    [[nodiscard]] bool TakesValue(std::string_view arg) const {
        return paths.contains(arg) || numbers.contains(arg);
    }

    // Sets the path or number option `arg` to `value`; the mistake, or empty.
    [[nodiscard]] std::string Set(std::string_view arg, std::string_view value) const {
        if (const auto it = paths.find(arg); it != paths.end()) {
            // Rejects "--link=" and an empty next argument; an empty number is rejected by
            // ParseCount instead.
            if (value.empty()) {
                return std::string(arg) + " needs a path";
            }
            *it->second = std::string(value);
            return {};
        }
        // at throws for a name found in neither map; TakeOption calls Set only after TakesValue
        // has said yes.
        const Number& n = numbers.at(arg);
        const auto parsed = ParseCount(value, n.min, n.max);
        if (!parsed) {
            // For example, "--tcp 70000" gives: --tcp needs a whole number from 0 to 65535, not
            // "70000".
            return std::string(arg) + " needs a whole number from " + std::to_string(n.min) +
                   " to " + std::to_string(n.max) + ", not \"" + std::string(value) + "\"";
        }
        *n.field = *parsed;
        return {};
    }
};

// Takes the option at args[i] and its value, if it has one (moving i past it); the
// mistake, or empty.
std::string TakeOption(const OptionTable& table, const std::vector<std::string>& args,
                       std::size_t& i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> inlineValue;
    // Only long options split at the first '=': "--baud=9600" becomes the name "--baud" and the
    // value "9600". "-h=x" stays whole and is reported as unknown. The value may be empty or hold
    // more '=' signs.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
    }
    if (const auto it = table.flags.find(arg); it != table.flags.end()) {
        if (inlineValue) {
            return std::string(arg) + " takes no value";
        }
        *it->second = true;
        return {};
    }
    if (!table.TakesValue(arg)) {
        // Reports the argument as typed, inline value included.
        return "unknown option: " + args[i];
    }
    // An inline value, even an empty one, counts as given; otherwise the option must not be the
    // last argument.
    if (!inlineValue && i + 1 >= args.size()) {
        return std::string(arg) + " needs a value";
    }
    // The next argument is taken as the value whatever it looks like, so "--link --show" sets the
    // link to "--show" and leaves the show flag unset. ++i moves the caller's loop past it.
    return table.Set(arg, inlineValue ? *inlineValue : std::string_view(args[++i]));
}

// Options that do not go together; the mistake, or empty.
std::string CheckTogether(const Options& o) {
    // A TCP line has no terminal to link to.
    if (o.tcpPort != kNoTcp && !o.link.empty()) {
        return "--link is for the terminal; --tcp has none";
    }
    // --renamed only changes the terminal behind a link, so it needs --link and, by the check
    // above, no --tcp.
    if (o.renamed && (o.tcpPort != kNoTcp || o.link.empty())) {
        return "--renamed needs --link (the name a client keeps using)";
    }
    return {};
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    // table holds pointers into o, so it is built after o and used only while o lives.
    const OptionTable table(o);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // i is passed by reference: TakeOption moves it past a separate value.
        if (std::string error = TakeOption(table, args, i); !error.empty()) {
            return {std::nullopt, std::move(error)};
        }
    }
    // Runs only after every argument is read, so the order of options makes no difference to these
    // checks; a --help run must pass them too.
    if (std::string error = CheckTogether(o); !error.empty()) {
        return {std::nullopt, std::move(error)};
    }
    return {o, {}};
}

// The defaults and ranges in this text are written out by hand rather than taken from the limits
// above, so changing either one calls for a matching change in the other.
std::string UsageText() {
    return R"(Usage: rds-encoder-emulator [options]

A virtual RDS encoder on a pseudo-terminal, or on the network. Prints what to open as
the first line of its output (the terminal's path, or tcp://127.0.0.1:PORT), then
answers the encoder's command language there until ended with Ctrl+C or SIGTERM.

Options:
  --link PATH         also make PATH a symlink to the terminal (an old symlink is
                      replaced; removed again at exit)
  --tcp PORT          listen on 127.0.0.1 PORT instead of a terminal (0: any free
                      port), one client at a time; a second one is sent away
  --state FILE        load the kept values from FILE at start; "SAVE" writes them
  --traffic FILE      append every command received and reply sent, time-stamped
  --baud N            line speed of the replies, characters of 10 bits
                      (default 9600; 0 sends without pacing)
  --show              print to stderr what a receiver shows: PS and RT as they change
  --help              this text

Faults, to play a bad device:
  --silent            never answer
  --slow MS           wait MS milliseconds before each reply
  --cut MS            send the first half of each query reply, pause MS, then the rest
  --garbage           answer queries with random binary bytes (NUL, CR, 0xFF among them)
  --never-silent      send a continuous byte stream from the start, replies within it
  --hangup-after N    answer the Nth command, then close the terminal (the client sees
                      a hang-up) and exit

Unplugging, to play an adapter that drops out and comes back:
  --unplug-after MS   MS milliseconds after the start, go away: the terminal closes and
                      the --link is removed (with --tcp: the client is dropped and
                      nobody can connect); SIGUSR1 does the same at any time
  --unplug-for MS     stay away this long, then come back: a new terminal under the same
                      --link, or the same TCP port (default 5000)
  --renamed           come back under another terminal name behind the same --link

The air, for an on-air monitor:
  --mpx PATH          write the composite (MPX) signal of a transmitter fed by this
                      encoder to PATH, in real time: programme tones, the 19 kHz pilot
                      and the RDS of the values it holds (a new text toggles the A/B
                      flag), as signed 16-bit mono. A named pipe (mkfifo) is waited for
                      until a reader opens it, and again when the reader goes. While
                      unplugged the encoder sends no RDS: the programme goes on
  --mpx-rate N        samples per second of --mpx (default 171000)

Random faults, to play a whole bad day (a seed repeats the same day):
  --faults SEED       after a quiet spell, one fault at a time for a while: silent
                      (5-120 s), garbage (3-30 s), replies cut (3-30 s), a never-silent
                      burst (1-10 s), slow replies around a 1 s reply window (5-60 s),
                      unplugged and back (2-20 s, needs --link or --tcp); each start and
                      end is a note in the traffic log and on stderr
  --fault-every MS    the quiet spell between faults, on average (default 60000)

Commands end with CR; LF is ignored. Settings (PS=, TEXT=, DRTS=, PI=, DI=, PTY=,
MS=, TP=, TA=, AF1= to AF9=) and SAVE answer "OK" or "ERR"; a query NAME? answers
its echo, CR LF, the value, CR LF.
)";
}

}  // namespace emu
