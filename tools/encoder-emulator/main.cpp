// rds-encoder-emulator: a virtual RDS encoder on a pseudo-terminal, for tests, demos
// and trying the program without hardware. See UsageText() for what it does.

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/encoder-emulator/EncoderState.h"
#include "tools/encoder-emulator/Options.h"
#include "tools/encoder-emulator/Pty.h"
#include "tools/encoder-emulator/Session.h"
#include "tools/encoder-emulator/TrafficLog.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kName = "rds-encoder-emulator";

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int) {
    g_stop = 1;
}

int Fail(const std::string& message) {
    std::cerr << kName << ": " << message << "\n";
    return kExitFailure;
}

// A missing state file means a device that was never saved: defaults.
bool LoadState(const std::string& path, emu::EncoderState& state, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) {
            return true;
        }
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& problem : emu::LoadStateFileText(text.str(), state)) {
        std::cerr << kName << ": " << path << ": " << problem << "\n";
    }
    return true;
}

// Blocks the stop signals (they are taken only while the session waits) and returns
// the mask to wait under.
sigset_t InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(sig, &action, nullptr);
        sigaddset(&stopSignals, sig);
    }
    signal(SIGPIPE, SIG_IGN);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigdelset(&waitMask, sig);
    }
    return waitMask;
}

}  // namespace

int main(int argc, char** argv) {
    const emu::ParseResult parsed =
        emu::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << kName << ": " << parsed.error << "\nTry '" << kName << " --help'.\n";
        return kExitUsage;
    }
    const emu::Options& options = *parsed.options;
    if (options.help) {
        std::cout << emu::UsageText();
        return 0;
    }

    const sigset_t waitMask = InstallSignals();

    emu::EncoderState state;
    std::string error;
    if (!options.state.empty() && !LoadState(options.state, state, error)) {
        return Fail("cannot read the state file " + error);
    }
    emu::TrafficLog traffic;
    if (!options.traffic.empty() && !traffic.Open(options.traffic)) {
        return Fail("cannot open the traffic log " + options.traffic + ": " + std::strerror(errno));
    }
    auto pty = emu::OpenPty(error);
    if (!pty) {
        return Fail("cannot open a pseudo-terminal: " + error);
    }
    const std::string slavePath = pty->slavePath;
    emu::Session session(options, std::move(*pty), std::move(state), traffic);
    if (!options.link.empty() && !emu::MakeLink(options.link, slavePath, error)) {
        return Fail("cannot make the link: " + error);
    }

    std::cout << slavePath << std::endl;

    const int status = session.Run(g_stop, waitMask);
    if (!options.link.empty()) {
        emu::RemoveLink(options.link, slavePath);
    }
    return status;
}
