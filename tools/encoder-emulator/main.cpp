// rds-encoder-emulator: a virtual RDS encoder on a pseudo-terminal or on the network,
// for tests, demos and trying the program without hardware. See UsageText() for what it does.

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
#include "tools/encoder-emulator/Line.h"
#include "tools/encoder-emulator/Options.h"
#include "tools/encoder-emulator/Session.h"
#include "tools/encoder-emulator/TrafficLog.h"

namespace {

// Exit status 1 is for failures while starting up and 2 for a command line that does not parse;
// UsageTest checks both, along with 0 for --help.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr const char* kName = "rds-encoder-emulator";

// Written only by the signal handlers and handed to Session::Run, which reads them; volatile
// sig_atomic_t is the type a handler may write to.
volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_unplug = 0;

// Shared by SIGINT, SIGTERM and SIGHUP. It only raises a flag, because a signal handler may do
// little more than that.
extern "C" void OnStopSignal(int) {
    g_stop = 1;
}

// Handler for SIGUSR1, the request to unplug at once.
extern "C" void OnUnplugSignal(int) {
    g_unplug = 1;
}

int Fail(const std::string& message) {
    std::cerr << kName << ": " << message << "\n";
    return kExitFailure;
}

// A missing state file means a device that was never saved: defaults.
bool LoadState(const std::string& path, emu::EncoderState& state, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is read straight after the failed open. ENOENT means a device that was never saved
        // and counts as success; any other cause ends startup with the message.
        if (errno == ENOENT) {
            return true;
        }
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Each line the parser could not use is printed as a warning and the lines it could use still
    // apply, so the load succeeds anyway.
    for (const std::string& problem : emu::LoadStateFileText(text.str(), state)) {
        std::cerr << kName << ": " << path << ": " << problem << "\n";
    }
    return true;
}

// Blocks the stop signals and SIGUSR1 (unplug now); they are taken only while the
// session waits. Returns the mask to wait under.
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
    struct sigaction unplug {};
    unplug.sa_handler = OnUnplugSignal;
    sigemptyset(&unplug.sa_mask);
    sigaction(SIGUSR1, &unplug, nullptr);
    sigaddset(&stopSignals, SIGUSR1);
    // A write to a client that has gone away would raise SIGPIPE and kill the process; with the
    // signal ignored, the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);
    sigset_t waitMask;
    // The mask in force before the block comes back in waitMask. With the four signals deleted
    // from it, it becomes the mask under which they are let through.
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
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

    // Signals are blocked before anything is opened. A stop that arrives during startup is held
    // until the session waits and does not kill the process halfway.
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
    emu::Line line;
    // With a TCP port the line listens on the network; otherwise it opens a pseudo-terminal using
    // options.link.
    const bool opened = options.tcpPort != emu::kNoTcp ? line.Listen(options.tcpPort, error)
                                                       : line.OpenTerminal(options.link, error);
    if (!opened) {
        return Fail(error);
    }
    // The address is read before the line is moved into the session.
    const std::string address = line.Address();
    emu::MpxOutput mpx;
    if (!options.mpx.empty() && !mpx.Start(options.mpx, options.mpxRate, state, error)) {
        return Fail("cannot write the MPX signal to " + error);
    }
    // The MPX writer is passed only when --mpx was given. traffic and mpx are locals of main, so
    // they outlive the session.
    emu::Session session(options, std::move(line), std::move(state), traffic,
                         options.mpx.empty() ? nullptr : &mpx);

    // The address on the first stdout line, flushed by endl, is what the terminal tests wait for
    // before they connect.
    std::cout << address << std::endl;

    return session.Run(g_stop, g_unplug, waitMask);
}
