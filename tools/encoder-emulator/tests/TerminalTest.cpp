// The real program on a real pseudo-terminal, driven as a serial client would.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/encoder-emulator/Faults.h"

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Start waits this long for the address line, ReadUntil this long for a reply by default, and
// WaitExit this long for the exit.
constexpr auto kStartTimeout = std::chrono::seconds(5);
constexpr auto kReplyTimeout = std::chrono::seconds(3);
constexpr auto kExitTimeout = std::chrono::seconds(5);

// The bytes of one read and when they arrived, so the pauses between parts of a reply can be
// measured.
struct Chunk {
    Clock::time_point at;
    std::string bytes;
};

struct Reception {
    std::vector<Chunk> chunks;
    // Set when a read returned end of file or an error, as when a connection is closed or a
    // terminal's other side goes away.
    bool hungUp = false;

    [[nodiscard]] std::string Bytes() const {
        std::string all;
        for (const auto& c : chunks) {
            all += c.bytes;
        }
        return all;
    }
    // The longest silence between two arrivals, and what had arrived before it.
    [[nodiscard]] std::pair<Clock::duration, std::string> LongestGap() const {
        // Compares the arrival times of neighbouring chunks; `before` collects the bytes of every
        // chunk ahead of the later one of the widest pair. For example, "PI?\r\n" at 0 ms and
        // "FFFF\r\n" at 400 ms give 400 ms and "PI?\r\n". Because the comparison is strict, the
        // first of two equal gaps wins.
        Clock::duration gap{};
        std::string before;
        std::string sofar;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            if (i > 0 && chunks[i].at - chunks[i - 1].at > gap) {
                gap = chunks[i].at - chunks[i - 1].at;
                before = sofar;
            }
            sofar += chunks[i].bytes;
        }
        return {gap, before};
    }
};

// A client of the emulator: a serial client on its terminal, in raw mode, or for an
// address "tcp://127.0.0.1:PORT" a TCP connection.
class Client {
public:
    explicit Client(const std::string& path) {
        if (path.starts_with("tcp://")) {
            // The port is the text after the last ':'.
            const int port = std::stoi(path.substr(path.rfind(':') + 1));
            fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(port));
            // A failed connect leaves fd_ at -1, so IsOpen is false; the unplug test uses this to
            // see connections refused.
            if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                close(fd_);
                fd_ = -1;
            }
            return;
        }
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0) {
            termios tio{};
            tcgetattr(fd_, &tio);
            // Raw mode turns off echo, line editing and CR/LF translation, so the bytes read are
            // exactly the bytes the emulator wrote.
            cfmakeraw(&tio);
            tcsetattr(fd_, TCSANOW, &tio);
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }

    void Send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            // write may accept only part of the buffer, so the loop sends the rest; a failed write
            // ends Send through the ASSERT.
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0) << std::strerror(errno);
            done += static_cast<std::size_t>(n);
        }
    }

    // Reads until `expected` has arrived, a hang-up, or the time-out.
    Reception ReadUntil(const std::string& expected, Clock::duration timeout = kReplyTimeout) {
        return Read(timeout, [&expected](const std::string& all) {
            // An empty expected string never counts as arrived.
            return !expected.empty() && all.find(expected) != std::string::npos;
        });
    }
    // Collects as the program does: read what is there; after a read that finds
    // nothing, sleep 50 ms; two such reads in a row end the collection. Returns how
    // long it ran, at most `limit`.
    Clock::duration CollectLikeTheProgram(Clock::duration limit) {
        const auto start = Clock::now();
        int emptyReads = 0;
        char buffer[100];
        while (Clock::now() - start < limit) {
            pollfd pfd{fd_, POLLIN, 0};
            // The poll only looks, with no wait. Any bytes read reset the count of empty reads, so
            // a steady stream keeps the collection going until `limit`.
            if (poll(&pfd, 1, 0) > 0 && read(fd_, buffer, sizeof buffer) > 0) {
                emptyReads = 0;
                continue;
            }
            std::this_thread::sleep_for(milliseconds(50));
            if (++emptyReads == 2) {
                break;
            }
        }
        return Clock::now() - start;
    }

    // Reads everything that arrives within the time.
    Reception ReadFor(Clock::duration time) {
        // The predicate is never true, so reading ends only at the time-out or a hang-up.
        return Read(time, [](const std::string&) { return false; });
    }

private:
    template <typename Done>
    Reception Read(Clock::duration timeout, Done done) {
        Reception r;
        std::string all;
        const auto deadline = Clock::now() + timeout;
        char buffer[4096];
        // `done` is checked before each read, so reading stops once the expected text is in; the
        // last chunk may still carry bytes after it.
        for (auto now = Clock::now(); now < deadline && !done(all); now = Clock::now()) {
            pollfd pfd{fd_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - now).count();
            // The wait is the time left in whole milliseconds plus one, so it does not wake just
            // short of the deadline and spin. A time-out or an error just goes back to the
            // deadline check.
            if (poll(&pfd, 1, static_cast<int>(left) + 1) <= 0) {
                continue;
            }
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            // Zero is end of file. A pseudo-terminal whose other side has closed may report an
            // error instead; both count as a hang-up.
            if (n <= 0) {
                r.hungUp = true;
                break;
            }
            r.chunks.push_back({Clock::now(), std::string(buffer, static_cast<std::size_t>(n))});
            all += r.chunks.back().bytes;
        }
        return r;
    }

    int fd_ = -1;
};

// The emulator as a child process with its stdout on a pipe.
class Emulator {
public:
    Emulator() = default;
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
    // A child still running at destruction is killed and reaped, so a failed test leaves no
    // process behind.
    ~Emulator() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) {
            close(out_);
        }
    }

    // Starts it and waits for the first line; false when none came.
    bool Start(const std::vector<std::string>& args) {
        int fds[2];
        // Both ends are close-on-exec, so the child keeps only the copy duplicated onto its
        // stdout. Closing the write end here lets the read end see end of file once the child
        // exits.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // argv[0] is EMULATOR_PATH, followed by the test's arguments and then the null pointer
        // exec needs.
        std::vector<std::string> all = {EMULATOR_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, EMULATOR_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        // The read end is kept even when the spawn failed, so the destructor closes it.
        if (rc != 0) {
            pid_ = -1;
            return false;
        }
        const auto deadline = Clock::now() + kStartTimeout;
        char c = 0;
        while (Clock::now() < deadline) {
            pollfd pfd{out_, POLLIN, 0};
            if (poll(&pfd, 1, 100) <= 0) {
                continue;
            }
            if (read(out_, &c, 1) != 1) {
                return false;
            }
            if (c == '\n') {
                // An empty first line also counts as a failed start.
                return !path.empty();
            }
            path += c;
        }
        return false;
    }

    // The exit status once it has ended, or nullopt after the time-out.
    std::optional<int> WaitExit(Clock::duration timeout = kExitTimeout) {
        const auto deadline = Clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            // WNOHANG makes this a check rather than a wait; repeating it every 10 ms lets the
            // wait give up at the deadline.
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                // A child killed by a signal reports 128 plus the signal number, as shells do, so
                // it cannot be confused with exit status 0, 1 or 2.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return std::nullopt;
    }

    std::optional<int> Stop(int signal = SIGTERM) {
        kill(pid_, signal);
        return WaitExit();
    }

    // waitpid with WNOHANG returns 0 only while the child is still alive.
    [[nodiscard]] bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

    void Signal(int signal) { kill(pid_, signal); }

    std::string path;

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class TerminalTest : public ::testing::Test {
protected:
    // Each test gets its own folder for links, state and traffic files, removed again in TearDown.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "emulator-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] std::string File(const std::string& name) const { return (dir_ / name).string(); }

    [[nodiscard]] std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(TerminalTest, QueryIsAnsweredWithEchoAndValue) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({}));
    Client client(emulator.path);
    ASSERT_TRUE(client.IsOpen());
    client.Send("PI?\r");
    EXPECT_EQ(client.ReadUntil("FFFF\r\n").Bytes(), "PI?\r\nFFFF\r\n");
    // 200 ms with no more bytes shows the reply carries nothing after its value.
    EXPECT_EQ(client.ReadFor(milliseconds(200)).Bytes(), "");
    // SIGTERM must end the emulator with status 0.
    EXPECT_EQ(emulator.Stop(), 0);
}

TEST_F(TerminalTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    const std::vector<std::string> args = {"--state", File("state.txt")};
    {
        Emulator emulator;
        ASSERT_TRUE(emulator.Start(args));
        Client client(emulator.path);
        // PI is set after SAVE, so after the restart PS shows a saved value and PI an unsaved one.
        for (const std::string command : {"PS=RADIO 1\r", "SAVE\r", "PI=1234\r"}) {
            client.Send(command);
            EXPECT_EQ(client.ReadUntil("\r\n").Bytes(), "OK\r\n") << command;
        }
        EXPECT_EQ(emulator.Stop(), 0);
    }
    Emulator emulator;
    ASSERT_TRUE(emulator.Start(args));
    Client client(emulator.path);
    client.Send("PS?\r");
    EXPECT_EQ(client.ReadUntil("PS?\r\nRADIO 1 \r\n").Bytes(), "PS?\r\nRADIO 1 \r\n");
    client.Send("PI?\r");
    EXPECT_EQ(client.ReadUntil("PI?\r\nFFFF\r\n").Bytes(), "PI?\r\nFFFF\r\n");
    // the save leaves no temporary file behind
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TerminalTest, ClientMayCloseAndReopenThePort) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({}));
    // Three clients open and close the port in turn; each must be answered without a hang-up, and
    // the emulator must still be running at the end.
    for (int round = 0; round < 3; ++round) {
        Client client(emulator.path);
        ASSERT_TRUE(client.IsOpen());
        client.Send("DI?\r");
        const Reception r = client.ReadUntil("DI?\r\n1\r\n");
        EXPECT_FALSE(r.hungUp);
        EXPECT_EQ(r.Bytes(), "DI?\r\n1\r\n") << "round " << round;
    }
    EXPECT_TRUE(emulator.Running());
    EXPECT_EQ(emulator.Stop(), 0);
}

TEST_F(TerminalTest, HangupAfterNAnswersTheNthCommandThenHangsUp) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--hangup-after", "2", "--traffic", File("traffic.log")}));
    Client client(emulator.path);
    client.Send("PI?\r");
    EXPECT_EQ(client.ReadUntil("PI?\r\nFFFF\r\n").Bytes(), "PI?\r\nFFFF\r\n");
    client.Send("DI?\r");
    // "never" does not arrive, so this reads until the hang-up or 5 s; the second reply must
    // arrive in full before the line closes.
    const Reception last = client.ReadUntil("never", std::chrono::seconds(5));
    EXPECT_EQ(last.Bytes(), "DI?\r\n1\r\n");
    EXPECT_TRUE(last.hungUp);
    // After hanging up, the emulator exits by itself with status 0.
    EXPECT_EQ(emulator.WaitExit(), 0);
}

TEST_F(TerminalTest, HangupHappensEvenWhenTheClientReadsNothing) {
    Emulator emulator;
    // the stream fills the port's queue at once, so the last reply cannot go out
    ASSERT_TRUE(emulator.Start({"--never-silent", "--baud", "0", "--hangup-after", "1"}));
    Client client(emulator.path);
    client.Send("PI?\r");
    // The exit must come even though the client never reads the reply.
    EXPECT_EQ(emulator.WaitExit(), 0);
}

struct StopCase {
    int signal;
    const char* name;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopSignalTest : public TerminalTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopSignalTest, LinkLeadsToTheTerminalAndIsRemovedAtExit) {
    const std::string link = File("encoder");
    // A dangling symlink at the path must not stop the start.
    fs::create_symlink("/nonexistent/old-terminal", link);  // left by an earlier run
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--link", link}));
    // The link must point at the terminal path printed on stdout.
    EXPECT_EQ(fs::read_symlink(link).string(), emulator.path);
    Client client(link);
    client.Send("TP?\r");
    EXPECT_EQ(client.ReadUntil("TP?\r\n0\r\n").Bytes(), "TP?\r\n0\r\n");
    EXPECT_EQ(emulator.Stop(GetParam().signal), 0);
    // After either stop signal, the link is gone.
    EXPECT_FALSE(fs::is_symlink(link));
}

// The third argument names each case after its signal, so SIGTERM and SIGINT appear in test names
// and failures.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         ::testing::Values(StopCase{SIGTERM, "SIGTERM"},
                                           StopCase{SIGINT, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalTest, LinkNeverReplacesAFileThatIsNotASymlink) {
    const std::string link = File("encoder");
    std::ofstream(link) << "precious";
    Emulator emulator;
    // A regular file at the link path makes the start fail with status 1 and is left as it was.
    EXPECT_FALSE(emulator.Start({"--link", link}));
    EXPECT_EQ(emulator.WaitExit(), 1);
    EXPECT_EQ(Read("encoder"), "precious");
}

TEST_F(TerminalTest, TrafficLogHasEveryCommandAndReplyTimeStamped) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--traffic", File("traffic.log")}));
    Client client(emulator.path);
    client.Send("PS=AB\r");
    client.ReadUntil("OK\r\n");
    // The leading LF is ignored, so the log shows only "NOPE\r". Entries are compared in order, so
    // each command must come before its reply.
    client.Send("\nNOPE\r");
    client.ReadUntil("ERR\r\n");
    client.Send("PI?\r");
    client.ReadUntil("FFFF\r\n");
    EXPECT_EQ(emulator.Stop(), 0);

    // "0" stands for any digit.
    const std::string stamp = "0000-00-00 00:00:00.000 ";
    std::vector<std::string> entries;
    std::istringstream log(Read("traffic.log"));
    for (std::string l; std::getline(log, l);) {
        // Each line must be longer than the stamp and match it character by character: a digit
        // where the pattern holds '0', the same character everywhere else.
        ASSERT_GT(l.size(), stamp.size()) << l;
        for (std::size_t i = 0; i < stamp.size(); ++i) {
            ASSERT_TRUE(stamp[i] == '0' ? std::isdigit(static_cast<unsigned char>(l[i])) != 0
                                        : l[i] == stamp[i])
                << l;
        }
        entries.push_back(l.substr(stamp.size()));
    }
    EXPECT_EQ(entries,
              (std::vector<std::string>{R"(> PS=AB\r)", R"(< OK\r\n)", R"(> NOPE\r)",
                                        R"(< ERR\r\n)", R"(> PI?\r)", R"(< PI?\r\nFFFF\r\n)"}));
}

TEST_F(TerminalTest, SilentDeviceLogsTheCommandButNeverAnswers) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--silent", "--traffic", File("traffic.log")}));
    Client client(emulator.path);
    client.Send("PI?\r");
    EXPECT_EQ(client.ReadFor(milliseconds(500)).Bytes(), "");
    // A silent device still logs what it received, with the CR escaped as "\r".
    EXPECT_NE(Read("traffic.log").find("> PI?\\r"), std::string::npos);
}

TEST_F(TerminalTest, SlowDeviceWaitsBeforeTheReply) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--slow", "300"}));
    Client client(emulator.path);
    const auto sent = Clock::now();
    client.Send("PI?\r");
    const Reception r = client.ReadUntil("PI?\r\nFFFF\r\n");
    ASSERT_FALSE(r.chunks.empty());
    // The first byte must wait the 300 ms delay, less a 10 ms margin.
    EXPECT_GE(r.chunks.front().at - sent, milliseconds(290));
    EXPECT_EQ(r.Bytes(), "PI?\r\nFFFF\r\n");
}

TEST_F(TerminalTest, CutReplyPausesAfterItsFirstHalf) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--cut", "400"}));
    Client client(emulator.path);
    client.Send("PS=AB\r");
    EXPECT_EQ(client.ReadUntil("OK\r\n").Bytes(), "OK\r\n");  // settings are not cut
    client.Send("PI?\r");
    const Reception r = client.ReadUntil("PI?\r\nFFFF\r\n");
    EXPECT_EQ(r.Bytes(), "PI?\r\nFFFF\r\n");
    const auto [gap, before] = r.LongestGap();
    // At least 200 ms of the 400 ms pause must fall after "PI?\r\n", the first 5 of the reply's 11
    // bytes.
    EXPECT_GE(gap, milliseconds(200));
    EXPECT_EQ(before, "PI?\r\n");
}

TEST_F(TerminalTest, SplitAtPausesAfterTheGivenByte) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--cut", "300", "--split-at", "2"}));
    Client client(emulator.path);
    client.Send("PI?\r");
    const Reception r = client.ReadUntil("PI?\r\nFFFF\r\n");
    EXPECT_EQ(r.Bytes(), "PI?\r\nFFFF\r\n");
    const auto [gap, before] = r.LongestGap();
    EXPECT_GE(gap, milliseconds(200));
    // With --split-at 2, the pause comes after the first two bytes, "PI".
    EXPECT_EQ(before, "PI");
}

TEST_F(TerminalTest, GarbageAnswersQueriesWithBinaryBytesButSettingsNormally) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--garbage"}));
    Client client(emulator.path);
    client.Send("PS=AB\r");
    EXPECT_EQ(client.ReadUntil("OK\r\n").Bytes(), "OK\r\n");
    client.Send("PI?\r");
    const std::string reply = client.ReadFor(milliseconds(400)).Bytes();
    // At least 8 bytes with no echo, holding both a NUL and a 0xFF byte.
    EXPECT_GE(reply.size(), 8u);
    EXPECT_EQ(reply.find("PI?"), std::string::npos);
    EXPECT_NE(reply.find('\0'), std::string::npos);
    EXPECT_NE(reply.find('\xFF'), std::string::npos);
}

TEST_F(TerminalTest, NeverSilentStreamHasNoPauseAndCarriesTheReplies) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--never-silent"}));
    Client client(emulator.path);
    // a client that waits for 100 ms of silence never sees the end of a reply
    EXPECT_GE(client.CollectLikeTheProgram(std::chrono::seconds(1)), std::chrono::seconds(1));
    // The reply arrives inside the filler stream, so it is searched for instead of compared whole.
    client.Send("PI?\r");
    EXPECT_NE(client.ReadUntil("PI?\r\nFFFF\r\n").Bytes().find("PI?\r\nFFFF\r\n"),
              std::string::npos);
    EXPECT_EQ(emulator.Stop(), 0);
}

TEST_F(TerminalTest, RandomInputNeitherCrashesNorStopsTheDevice) {
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--baud", "0"}));
    Client client(emulator.path);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise) {
        c = static_cast<char>(byte(rng));
    }
    // A long line with no CR at all, then random bytes, then a real query.
    client.Send(std::string(20'000, 'X'));
    client.Send(noise);
    client.Send("\rPI?\r");
    EXPECT_NE(client.ReadUntil("PI?\r\nFFFF\r\n", std::chrono::seconds(10))
                  .Bytes()
                  .find("PI?\r\nFFFF\r\n"),
              std::string::npos);
    EXPECT_EQ(emulator.Stop(), 0);
}

// --- on the network ------------------------------------------------------------------

TEST_F(TerminalTest, TcpServesOneClientAtATimeAndTheNextOneAfterIt) {
    Emulator emulator;
    // Port 0 lets the system pick a free port; the printed address shows which one.
    ASSERT_TRUE(emulator.Start({"--tcp", "0"}));
    ASSERT_TRUE(emulator.path.starts_with("tcp://127.0.0.1:")) << emulator.path;
    {
        Client first(emulator.path);
        ASSERT_TRUE(first.IsOpen());
        first.Send("PI?\r");
        EXPECT_EQ(first.ReadUntil("FFFF\r\n").Bytes(), "PI?\r\nFFFF\r\n");
        Client second(emulator.path);
        ASSERT_TRUE(second.IsOpen());  // the system accepts; the encoder sends it away
        // The second connection is closed by the emulator while the first is being served, and the
        // first keeps working.
        EXPECT_TRUE(second.ReadFor(std::chrono::seconds(2)).hungUp);
        first.Send("DI?\r");
        EXPECT_EQ(first.ReadUntil("DI?\r\n1\r\n").Bytes(), "DI?\r\n1\r\n");
    }
    // Once the first client has closed at the end of its scope, a new one is served.
    Client next(emulator.path);
    next.Send("TP?\r");
    EXPECT_EQ(next.ReadUntil("TP?\r\n0\r\n").Bytes(), "TP?\r\n0\r\n");
    EXPECT_EQ(emulator.Stop(), 0);
}

TEST_F(TerminalTest, TcpRestartTakesTheSamePortAgainAtOnce) {
    Emulator first;
    ASSERT_TRUE(first.Start({"--tcp", "0"}));
    const std::string address = first.path;
    {
        Client client(address);
        client.Send("PI?\r");
        client.ReadUntil("FFFF\r\n");
        EXPECT_EQ(first.Stop(), 0);
    }
    Emulator again;
    // The restart asks for the port explicitly and must print exactly the same address.
    ASSERT_TRUE(again.Start({"--tcp", address.substr(address.rfind(':') + 1)}));
    EXPECT_EQ(again.path, address);
}

// --- unplugging ---------------------------------------------------------------------

TEST_F(TerminalTest, UnplugRemovesTheLinkAndTheReturnComesUnderItWithAnotherName) {
    const std::string link = File("encoder");
    Emulator emulator;
    ASSERT_TRUE(emulator.Start(
        {"--link", link, "--unplug-for", "2000", "--renamed", "--traffic", File("traffic.log")}));
    const std::string before = fs::read_symlink(link).string();
    Client client(link);
    client.Send("PI?\r");
    EXPECT_EQ(client.ReadUntil("FFFF\r\n").Bytes(), "PI?\r\nFFFF\r\n");

    // SIGUSR1 unplugs at once. After 2000 ms the device comes back, under another terminal name
    // because of --renamed.
    emulator.Signal(SIGUSR1);
    EXPECT_TRUE(client.ReadFor(std::chrono::seconds(1)).hungUp);  // as a pulled adapter
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // symlink_status checks for the link itself, not for its target.
    while (!fs::exists(fs::symlink_status(link)) && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_TRUE(fs::is_symlink(link)) << "not back";
    EXPECT_NE(fs::read_symlink(link).string(), before);
    Client back(link);
    back.Send("PI?\r");
    EXPECT_EQ(back.ReadUntil("FFFF\r\n").Bytes(), "PI?\r\nFFFF\r\n");
    const std::string traffic = Read("traffic.log");
    // Unplug and return are noted in the traffic log on lines marked '!'.
    EXPECT_NE(traffic.find("! unplugged for 2000 ms"), std::string::npos) << traffic;
    EXPECT_NE(traffic.find("! back as " + fs::read_symlink(link).string()), std::string::npos)
        << traffic;
    EXPECT_EQ(emulator.Stop(), 0);
    EXPECT_FALSE(fs::is_symlink(link));
}

TEST_F(TerminalTest, UnplugAfterAGivenTimeOnTcpRefusesConnectionsUntilTheReturn) {
    Emulator emulator;
    // Unplugs by itself after 300 ms and stays away for 3 s, so the 2 s read sees the hang-up.
    ASSERT_TRUE(emulator.Start({"--tcp", "0", "--unplug-after", "300", "--unplug-for", "3000"}));
    Client client(emulator.path);
    ASSERT_TRUE(client.IsOpen());
    EXPECT_TRUE(client.ReadFor(std::chrono::seconds(2)).hungUp);
    // While unplugged, connections are refused.
    EXPECT_FALSE(Client(emulator.path).IsOpen()) << "nobody may connect while unplugged";
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::optional<Client> back;
    // The comma operator makes a fresh Client each round and then tests it; the loop stops at the
    // first one that connects or at the deadline.
    while (Clock::now() < deadline && !(back.emplace(emulator.path), back->IsOpen())) {
        std::this_thread::sleep_for(milliseconds(100));
    }
    ASSERT_TRUE(back->IsOpen()) << "not back";
    back->Send("MS?\r");
    EXPECT_EQ(back->ReadUntil("MS?\r\n0\r\n").Bytes(), "MS?\r\n0\r\n");
    EXPECT_EQ(emulator.Stop(), 0);
}

TEST_F(TerminalTest, RandomFaultsFollowTheirSeedAndAreNotedInTheTraffic) {
    // A seed whose first fault silences the device for a few seconds at least.
    int seed = 0;
    // A schedule depends only on its seed and interval. Seeds are tried from 0 until the first
    // fault is Silent, and the same schedule is built again to learn when that fault starts
    // (after) and how long it lasts.
    while (emu::FaultSchedule(static_cast<std::uint32_t>(seed), milliseconds(400)).Next().kind !=
           emu::FaultKind::Silent) {
        ++seed;
    }
    const emu::ScheduledFault first =
        emu::FaultSchedule(static_cast<std::uint32_t>(seed), milliseconds(400)).Next();
    Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--faults", std::to_string(seed), "--fault-every", "400",
                                "--traffic", File("traffic.log")}));
    Client client(emulator.path);
    client.Send("PI?\r");
    EXPECT_EQ(client.ReadUntil("FFFF\r\n").Bytes(), "PI?\r\nFFFF\r\n") << "quiet at first";
    // Sleeps until 100 ms into the fault.
    std::this_thread::sleep_for(first.after + milliseconds(100));
    client.Send("PI?\r");
    EXPECT_EQ(client.ReadFor(milliseconds(500)).Bytes(), "") << "silent now";
    const std::string traffic = Read("traffic.log");
    // The log gives the fault's length in milliseconds, as the schedule computed it.
    EXPECT_NE(traffic.find("! fault: silent for " + std::to_string(first.lasting.count()) + " ms"),
              std::string::npos)
        << traffic;
    EXPECT_EQ(emulator.Stop(), 0);
}

struct UsageCase {
    std::vector<std::string> args;
    int status;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    for (const auto& a : c.args) {
        *os << a << ' ';
    }
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, ExitsWithItsStatus) {
    Emulator emulator;
    // --help prints its usage text, and a non-empty first line counts as a start; the failing
    // cases print nothing on stdout.
    EXPECT_EQ(emulator.Start(GetParam().args), GetParam().status == 0);
    EXPECT_EQ(emulator.WaitExit(), GetParam().status);
}

// 2 is for a command line that does not parse, 1 for a traffic log in a folder that does not
// exist.
INSTANTIATE_TEST_SUITE_P(Table, UsageTest,
                         ::testing::Values(UsageCase{{"--help"}, 0}, UsageCase{{"--bogus"}, 2},
                                           UsageCase{{"--baud", "fast"}, 2},
                                           UsageCase{{"--traffic", "/nonexistent/dir/t.log"}, 1}));

}  // namespace
