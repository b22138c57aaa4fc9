// now-playing-sender: sends now-playing lines to a running Vexa RDS, the way a playout
// system does, to the loopback address only. See --help.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Printed for --help and after every command-line mistake.
constexpr const char* kUsage =
    "usage: now-playing-sender [--tcp PORT] [--udp PORT] [--command VEXA-RDS]\n"
    "                          [--every SECONDS] [--count N] [TEXT...]\n"
    "       now-playing-sender --udp PORT --flood RATE --for SECONDS [TEXT]\n"
    "\n"
    "Sends each TEXT (or a built-in playlist) as a now-playing line to Vexa RDS on\n"
    "127.0.0.1: over TCP (one connection a line), as a UDP datagram, or by running\n"
    "VEXA-RDS --now-playing TEXT. Given more than one way, the lines take them in turn.\n"
    "--every repeats the list every SECONDS until --count lines are sent (forever\n"
    "without it). --flood sends RATE datagrams a second for SECONDS, then TEXT once.\n"
    "Each line sent is printed with its time and way.\n";

// Sent when the command line gives no TEXT.
const std::vector<std::string> kPlaylist = {"Los Tigres del Norte - La puerta negra",
                                            "Mercedes Sosa - Gracias a la vida",
                                            "Soda Stereo - De musica ligera",
                                            "Celia Cruz - La vida es un carnaval",
                                            "Juanes - La camisa negra",
                                            "Shakira - Ojos asi"};

// One way of delivering a line: `port` is used for Tcp and Udp, `program` only for Command.
struct Way {
    enum Kind { Tcp, Udp, Command } kind;
    int port = 0;
    std::string program;
    [[nodiscard]] std::string Name() const {
        return kind == Tcp ? "tcp" : kind == Udp ? "udp" : "command";
    }
};

struct Options {
    std::vector<Way> ways;
    double everySeconds = 0;
    // -1 stands for no --count given; SendLines then picks the number of lines.
    long count = -1;
    long floodRate = 0;
    double floodSeconds = 0;
    std::vector<std::string> texts;
};

// Only a whole, non-negative number is accepted: "1.5" passes, "1.5x" and "-1" fail.
bool ParseNumber(std::string_view text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(std::string(text), &used);
        return used == text.size() && out >= 0;
    } catch (...) {
        // std::stod throws for no number and for one out of range: both are no number here.
        return false;
    }
}

// The whole text must be a decimal port from 1 to 65535: "0" and "80a" fail.
bool ParsePort(std::string_view text, int& port) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc{} && ptr == text.data() + text.size() && port >= 1 && port <= 65535;
}

// Local time to the millisecond, as "YYYY-MM-DD HH:MM:SS.mmm".
std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03d", text, static_cast<int>(ms));
    return out;
}

sockaddr_in Loopback(int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

// One connection per line, ended with "\r\n"; the loop resends what a partial send left, and
// MSG_NOSIGNAL makes a closed peer an error instead of SIGPIPE.
bool SendTcp(int port, const std::string& line) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const sockaddr_in to = Loopback(port);
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    const std::string bytes = line + "\r\n";
    for (size_t sent = 0; ok && sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        ok = n > 0;
        sent += ok ? static_cast<size_t>(n) : 0;
    }
    ::close(fd);
    return ok;
}

// One datagram holding the bare line with no line end; true only when all of it was sent.
bool SendUdp(int fd, int port, const std::string& line) {
    const sockaddr_in to = Loopback(port);
    return ::sendto(fd, line.data(), line.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(line.size());
}

bool RunCommand(const std::string& program, const std::string& line) {
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        ::execl(program.c_str(), program.c_str(), "--now-playing", line.c_str(),
                static_cast<char*>(nullptr));
        std::fprintf(stderr, "now-playing-sender: cannot run %s: %s\n", program.c_str(),
                     std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    // Waits again when a signal interrupts waitpid, so the child's real status is read.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a normal exit with status 0 counts; a child killed by a signal, or one whose exec
    // failed (127), is a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Send(const Way& way, int udp, const std::string& line) {
    switch (way.kind) {
        case Way::Tcp:
            return SendTcp(way.port, line);
        case Way::Udp:
            return SendUdp(udp, way.port, line);
        case Way::Command:
            return RunCommand(way.program, line);
    }
    return false;
}

// The send results are not checked here; the exit status is always 0.
int Flood(const Options& o, int udp) {
    const Way& way = o.ways.front();
    const auto start = std::chrono::steady_clock::now();
    // The fractional datagram is dropped: 1000 a second for 2.5 s gives 2500.
    const auto total = static_cast<long>(static_cast<double>(o.floodRate) * o.floodSeconds);
    long sent = 0;
    std::printf("%s flood: %ld datagrams a second for %g s to udp port %d\n", Stamp().c_str(),
                o.floodRate, o.floodSeconds, way.port);
    std::fflush(stdout);
    while (sent < total) {
        // Datagram number `sent` is due at sent / rate seconds after start; at 1000 a second,
        // number 10 is due at 10 000 µs.
        const auto due = start + std::chrono::microseconds(sent * 1'000'000 / o.floodRate);
        std::this_thread::sleep_until(due);
        // Ten a wake-up, so that the rate holds without a system call per datagram pause.
        for (int k = 0; k < 10 && sent < total; ++k, ++sent) {
            SendUdp(udp, way.port, "FLOOD " + std::to_string(sent));
        }
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s flood: %ld datagrams in %.2f s\n", Stamp().c_str(), sent, took);
    // The first TEXT, if any, follows the flood once.
    if (!o.texts.empty()) {
        SendUdp(udp, way.port, o.texts.front());
        std::printf("%s sent via udp: %s\n", Stamp().c_str(), o.texts.front().c_str());
    }
    std::fflush(stdout);
    return 0;
}

// Sets the option `arg` that takes `value`; false when `arg` is no such option or the
// value does not fit it.
bool SetOption(Options& o, std::string_view arg, std::string_view value) {
    int port = 0;
    double number = 0;
    if ((arg == "--tcp" || arg == "--udp") && ParsePort(value, port)) {
        o.ways.push_back({arg == "--tcp" ? Way::Tcp : Way::Udp, port, {}});
        return true;
    }
    if (arg == "--command") {
        o.ways.push_back({Way::Command, 0, std::string(value)});
        return true;
    }
    if (arg == "--every" && ParseNumber(value, number)) {
        o.everySeconds = number;
        return true;
    }
    if (arg == "--count" && ParseNumber(value, number)) {
        o.count = static_cast<long>(number);
        return true;
    }
    if (arg == "--flood" && ParseNumber(value, number) && number >= 1) {
        o.floodRate = static_cast<long>(number);
        return true;
    }
    if (arg == "--for" && ParseNumber(value, number)) {
        o.floodSeconds = number;
        return true;
    }
    return false;
}

// Reads the command line into `o`. The exit status when the program ends here: after
// --help, or on a mistake.
std::optional<int> ParseCommandLine(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // An argument takes the next one as its value only when SetOption accepts the pair;
        // --command accepts any value, even one beginning with "--".
        if (i + 1 < argc && SetOption(o, arg, argv[i + 1])) {
            ++i;
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "now-playing-sender: bad option or value: %s\n%s", argv[i],
                         kUsage);
            return 2;
        } else {
            // Anything not beginning with "--" is a TEXT, "-x" included.
            o.texts.emplace_back(arg);
        }
    }
    // At least one way is needed, flood included.
    if (o.ways.empty()) {
        std::fprintf(stderr, "now-playing-sender: say how: --tcp, --udp or --command\n%s", kUsage);
        return 2;
    }
    return std::nullopt;
}

// Sends the texts (or the playlist) in turn over the ways in turn; 0 when every line was
// sent, 1 otherwise.
int SendLines(const Options& o, int udp) {
    const std::vector<std::string>& texts = o.texts.empty() ? kPlaylist : o.texts;
    // A given --count wins; otherwise --every repeats forever (-1); otherwise each text goes once.
    const long lines = o.count >= 0         ? o.count
                       : o.everySeconds > 0 ? -1
                                            : static_cast<long>(texts.size());
    int failures = 0;
    for (long n = 0; lines < 0 || n < lines; ++n) {
        // The wait comes between lines, none before the first.
        if (n > 0 && o.everySeconds > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(o.everySeconds));
        }
        const Way& way = o.ways[static_cast<size_t>(n) % o.ways.size()];
        const std::string& text = texts[static_cast<size_t>(n) % texts.size()];
        const bool ok = Send(way, udp, text);
        failures += ok ? 0 : 1;
        std::printf("%s %s via %s: %s\n", Stamp().c_str(), ok ? "sent" : "NOT sent",
                    way.Name().c_str(), text.c_str());
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const std::optional<int> status = ParseCommandLine(argc, argv, o)) {
        return *status;
    }
    // Made before the ways are known; if socket fails the descriptor is -1 and every UDP send
    // reports a failure.
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (o.floodRate > 0) {
        // A flood needs exactly one way, and it must be --udp.
        if (o.ways.size() != 1 || o.ways.front().kind != Way::Udp) {
            std::fprintf(stderr, "now-playing-sender: --flood goes with one --udp PORT\n");
            return 2;
        }
        return Flood(o, udp);
    }
    return SendLines(o, udp);
}
