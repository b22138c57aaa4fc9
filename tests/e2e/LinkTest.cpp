// The serial link over a real pseudo-terminal: the program's own port and main window
// (real clock) against the virtual encoder and its fault switches.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "tests/support/Emulator.h"
#include "tests/support/Harness.h"
#include "tests/support/QtTry.h"

namespace {

constexpr int kHangUpTimeoutMs = 8000;
// Mirrors the transport's bound on the reply buffer.
constexpr size_t kRxBufferBound = 4096;

// Resident memory of this process in KiB.
[[maybe_unused]] long ResidentKib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class LinkE2E : public ::testing::Test {
protected:
    void TearDown() override {
        access.reset();
        form.reset();
    }

    void StartEmulator(const QStringList& args = {}) {
        ASSERT_TRUE(emulator.Start(args)) << "rds-encoder-emulator did not start";
    }

    // The window with its INI naming `portName`, a real clock and answered prompts.
    void CreateForm(const QString& portName, bool debug = false, const std::string& moreIni = "") {
        form = CreateRealPortForm(dir, portName, prompts, (debug ? kDebugIni : "") + moreIni);
        access = std::make_unique<MainFormTestAccess>(*form);
    }

    [[nodiscard]] QString IniFile() const { return dir.filePath(QStringLiteral("vexa-rds.ini")); }
    [[nodiscard]] QByteArray IniBytes() const {
        QFile file(IniFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QPushButton* ConnectButton() { return access->Find<QPushButton>("BtnConnect"); }
    void ClickConnect() { QTest::mouseClick(ConnectButton(), Qt::LeftButton); }

    Emulator emulator;
    QTemporaryDir dir;
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    std::unique_ptr<TVexaRDSMainForm> form;
    std::unique_ptr<MainFormTestAccess> access;
};

TEST_F(LinkE2E, QueryIsAnsweredWithEchoAndValue) {
    StartEmulator();
    CreateForm(emulator.PtyPath());
    ClickConnect();
    ASSERT_TRUE(access->Port().Connected())
        << prompts->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ConnectButton()->text(), QStringLiteral("Desconectar"));
    EXPECT_NE(IniBytes().indexOf("Connected=1"), -1);

    access->SendCommand("PS=RADIO 1 \r");
    access->WaitMs(400);
    const std::string reply = access->QueryCommand("PS?\r");

    EXPECT_EQ(reply, "PS?\r\nRADIO 1 \r\n");
    EXPECT_EQ(access->ExtractValue("PS?", reply), "RADIO 1");
    EXPECT_TRUE(emulator.Commands().contains(QStringLiteral("PS?\\r")));
    EXPECT_TRUE(prompts->errors.isEmpty());
}

// A reply that pauses inside is waited for to its end, so nothing of it is left over to
// be taken for the next answer.
TEST_F(LinkE2E, ReplyThatPausesInsideIsReadWholeAndNothingIsLeftOver) {
    StartEmulator({QStringLiteral("--cut"), QStringLiteral("400")});
    CreateForm(emulator.PtyPath());
    ClickConnect();
    ASSERT_TRUE(access->Port().Connected());
    access->SendCommand("PS=RADIO 1 \r");
    access->WaitMs(400);

    const std::string reply = access->QueryCommand("PS?\r");
    EXPECT_EQ(reply, "PS?\r\nRADIO 1 \r\n");
    EXPECT_EQ(access->ExtractValue("PS?", reply), "RADIO 1");
    access->WaitMs(700);
    EXPECT_TRUE(access->RxBuffer().empty());
}

TEST_F(LinkE2E, SilentDeviceGivesAnEmptyReplyAfterAboutOneSecond) {
    StartEmulator({QStringLiteral("--silent")});
    CreateForm(emulator.PtyPath());
    ClickConnect();
    ASSERT_TRUE(access->Port().Connected());

    QElapsedTimer wall;
    wall.start();
    const std::string reply = access->QueryCommand("PI?\r");
    const qint64 took = wall.elapsed();

    EXPECT_EQ(reply, "");
    // The window is measured on the wall clock in whole milliseconds, this timer on the
    // monotonic one: they may disagree by a millisecond or two.
    EXPECT_GE(took, 995);
    EXPECT_LT(took, 1500);
}

// Debug mode collects everything that arrives, the hardest case for the bound.
struct StreamCase {
    const char* name;
    bool debug;
    bool tcp;  // a network peer that floods at loopback speed, not at the line's
};

class NeverSilentE2E : public LinkE2E, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(NeverSilentE2E, QueryReturnsTheWindowKeepsRunningAndMemoryStaysBounded) {
    const bool debug = GetParam().debug;
    QStringList args = {QStringLiteral("--never-silent")};
    if (GetParam().tcp) {
        args += {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--baud"),
                 QStringLiteral("0")};
    }
    StartEmulator(args);
    CreateForm(emulator.PtyPath(), debug);
    ClickConnect();
    ASSERT_TRUE(access->Port().Connected());

    QElapsedTimer wall;
    wall.start();
    const std::string reply = access->QueryCommand("PI?\r");
    EXPECT_LT(wall.elapsed(), 1500);
    EXPECT_FALSE(reply.empty());
    EXPECT_LE(reply.size(), kRxBufferBound);

    // A 20 ms timer stands for the window: the longest gap between its ticks is how
    // long the program was deaf while the stream went on.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, &ticker,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    [[maybe_unused]] const long residentBefore = ResidentKib();
    sinceTick.start();
    ticker.start();
    QTest::qWait(1500);
    ticker.stop();

    // Debug mode spends up to one bounded collection (500 ms) per event; now and then
    // two run back to back before the timer gets its turn.
    EXPECT_LT(longestGap, debug ? 1500 : 300);
    EXPECT_LE(access->RxBuffer().size(), kRxBufferBound);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine (a TCP flood frees a lot):
    // there resident memory says nothing, and the buffer bound above is what counts.
    EXPECT_LT(ResidentKib() - residentBefore, 32 * 1024);
#endif
    EXPECT_TRUE(prompts->errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Link, NeverSilentE2E,
                         ::testing::Values(StreamCase{"Quiet", false, false},
                                           StreamCase{"Debug", true, false},
                                           StreamCase{"TcpFloodQuiet", false, true},
                                           StreamCase{"TcpFloodDebug", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkE2E, HangUpWithReopeningOffClosesThePortOnceWithOneMessage) {
    StartEmulator({QStringLiteral("--hangup-after"), QStringLiteral("2")});
    CreateForm(emulator.PtyPath(), false, "AutoReconnect=0\r\n");
    ClickConnect();
    ASSERT_TRUE(access->Port().Connected());
    QSignalSpy closed(&access->Port(), &ComPort::AfterClose);

    EXPECT_FALSE(access->QueryCommand("PI?\r").empty());
    access->QueryCommand("PS?\r");
    QTRY_VERIFY_WITH_TIMEOUT(!access->Port().Connected(), kHangUpTimeoutMs);
    // Polls that follow find the port closed and say nothing more.
    for (int tick = 0; tick < 5; ++tick) {
        access->Tick();
        QTest::qWait(50);
    }

    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(prompts->errors.size(), 1) << prompts->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ConnectButton()->text(), QStringLiteral("Conectar"));
    EXPECT_TRUE(access->Find<QPushButton>("BtnOptions")->isEnabled());
    EXPECT_EQ(access->Status(), QStringLiteral("Sistema detenido"));
    EXPECT_NE(IniBytes().indexOf("Connected=0"), -1);
}

// The real port's own read pulls from the driver without reporting those characters
// again through the received-characters event.
TEST_F(LinkE2E, PortReadDoesNotRaiseTheReceivedCharactersEvent) {
    StartEmulator();
    CreateForm(emulator.PtyPath());
    ClickConnect();
    ComPort& port = access->Port();
    ASSERT_TRUE(port.Connected());
    QSignalSpy events(&port, &ComPort::RxChar);

    ASSERT_EQ(port.Write("PI?\r"), 4);
    QThread::msleep(300);  // the reply waits in the driver; no event loop runs
    std::string got;
    for (int i = 0; i < 10; ++i) {
        got += port.Read(100);
    }

    EXPECT_TRUE(got.starts_with("PI?\r\n")) << got;
    EXPECT_EQ(events.count(), 0);
}

// --- ports that do not open -------------------------------------------------------

// A loopback port nobody listens on.
int FreeTcpPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A loopback port whose listener never takes anyone: its queue is full, so a new
// connection gets no answer at all, like a host that is switched off.
int DeafTcpPort() {
    static int listener = -1;
    static std::vector<int> waiting;
    if (listener < 0) {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener, 0);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        for (int i = 0; i < 3; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            waiting.push_back(fd);
        }
        QThread::msleep(100);
    }
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

struct MissingPortCase {
    const char* name;
    const char* reason;  // what the message tells the operator
    // The port name, given the test's temporary folder.
    QString (*portName)(const QTemporaryDir& dir);
};

class MissingPortE2E : public LinkE2E, public ::testing::WithParamInterface<MissingPortCase> {};

TEST_P(MissingPortE2E, ConnectShowsOneErrorAndChangesNothing) {
    const QString name = GetParam().portName(dir);
    CreateForm(name);
    const QByteArray iniBefore = IniBytes();

    ClickConnect();

    ASSERT_EQ(prompts->errors.size(), 1);
    // A name of thousands of characters is shown by its start.
    EXPECT_TRUE(prompts->errors.front().contains(name.left(60)))
        << prompts->errors.front().toStdString();
    EXPECT_TRUE(prompts->errors.front().contains(QString::fromUtf8(GetParam().reason)))
        << prompts->errors.front().toStdString();
    EXPECT_FALSE(access->Port().Connected());
    EXPECT_EQ(ConnectButton()->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(access->Status(), QStringLiteral("Sistema detenido"));
    EXPECT_EQ(IniBytes(), iniBefore);

    // The program goes on: the next try reports again, once.
    ClickConnect();
    EXPECT_EQ(prompts->errors.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Link, MissingPortE2E,
    ::testing::Values(
        MissingPortCase{"SystemName", "el puerto no existe",
                        [](const QTemporaryDir&) { return QStringLiteral("ttyVEXA_MISSING"); }},
        MissingPortCase{"Path", "el puerto no existe",
                        [](const QTemporaryDir& d) { return d.filePath(QStringLiteral("none")); }},
        MissingPortCase{"NotATerminal", "no es un puerto serie",
                        [](const QTemporaryDir& d) {
                            QFile plain(d.filePath(QStringLiteral("plain.txt")));
                            plain.open(QIODevice::WriteOnly);
                            plain.write("not a terminal\n");
                            return plain.fileName();
                        }},
        MissingPortCase{"StableLinkThatLeadsNowhere",
                        "el enlace lleva a /nonexistent/ttyUSB9, que no existe",
                        [](const QTemporaryDir& d) {
                            const QString link = d.filePath(QStringLiteral("usb-FTDI-if00"));
                            QFile::link(QStringLiteral("/nonexistent/ttyUSB9"), link);
                            return link;
                        }},
        MissingPortCase{"ThousandsOfCharacters", "más de los que el sistema admite",
                        [](const QTemporaryDir& d) { return d.filePath(QString(5000, 'x')); }},
        MissingPortCase{"TcpWithoutHostOrPort", "faltan el equipo y el puerto",
                        [](const QTemporaryDir&) { return QStringLiteral("tcp://"); }},
        MissingPortCase{"TcpWithoutPort", "falta el puerto",
                        [](const QTemporaryDir&) { return QStringLiteral("tcp://host"); }},
        MissingPortCase{"TcpPortZero", "el puerto debe ser un número de 1 a 65535",
                        [](const QTemporaryDir&) { return QStringLiteral("tcp://host:0"); }},
        MissingPortCase{"TcpPortTooLarge", "el puerto debe ser un número de 1 a 65535",
                        [](const QTemporaryDir&) { return QStringLiteral("tcp://host:99999"); }},
        MissingPortCase{"TcpUnterminatedIpv6", "falta el corchete de cierre",
                        [](const QTemporaryDir&) { return QStringLiteral("tcp://[::1"); }},
        MissingPortCase{"TcpRefused", "la conexión fue rechazada",
                        [](const QTemporaryDir&) {
                            return QStringLiteral("tcp://127.0.0.1:%1").arg(FreeTcpPort());
                        }},
        MissingPortCase{
            "TcpUnknownHost", "no se encuentra el equipo no-such-host.invalid",
            [](const QTemporaryDir&) { return QStringLiteral("tcp://no-such-host.invalid:4001"); }},
        MissingPortCase{"TcpNoAnswer", "el equipo no respondió en 3 segundos",
                        [](const QTemporaryDir&) {
                            return QStringLiteral("tcp://127.0.0.1:%1").arg(DeafTcpPort());
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkE2E, PortInUseByAnotherProgramShowsOneError) {
    StartEmulator();
    QSerialPort other(emulator.PtyPath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
    CreateForm(emulator.PtyPath());
    const QByteArray iniBefore = IniBytes();

    ClickConnect();

    ASSERT_EQ(prompts->errors.size(), 1);
    EXPECT_TRUE(prompts->errors.front().contains(QStringLiteral("en uso por otro programa")))
        << prompts->errors.front().toStdString();
    EXPECT_FALSE(access->Port().Connected());
    EXPECT_EQ(ConnectButton()->text(), QStringLiteral("Conectar"));
    EXPECT_EQ(IniBytes(), iniBefore);
}

// A device the user may not open: the message names the group that owns it and says
// what to do. Tests run as root, who may open anything, so a child process drops to
// "nobody" first.
TEST(PortPermission, RefusedOpenNamesTheOwningGroupAndSaysToJoinItAndLogInAgain) {
    const group* dialout = getgrnam("dialout");
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || dialout == nullptr || nobody == nullptr) {
        GTEST_SKIP() << "needs root (to drop to nobody), a dialout group and a nobody user";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(chown(QFile::encodeName(device).constData(), 0, dialout->gr_gid), 0);
    ASSERT_TRUE(QFile::setPermissions(
        device, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
                std::exit(2);
            }
            ComPort port;
            SerialSettings settings = port.Settings();
            settings.port = PortAddress(device.toStdString());
            port.SetSettings(settings);
            try {
                port.Open();
            } catch (const PortError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(e.MayPass() ? 0 : 3);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0),
        "no hay permiso para usarlo\\. El dispositivo .*ttyUSB0 pertenece al grupo dialout: el "
        "usuario nobody debe pertenecer a ese grupo \\(sudo usermod -aG dialout nobody\\) y "
        "volver a iniciar la sesión");
}

// --- port names that open -----------------------------------------------------------

TEST_F(LinkE2E, SymlinkToTheTerminalOpensLikeTheTerminal) {
    StartEmulator();
    const QString link = dir.filePath(QStringLiteral("rds-link"));
    ASSERT_TRUE(QFile::link(emulator.PtyPath(), link));
    CreateForm(link);

    ClickConnect();

    ASSERT_TRUE(access->Port().Connected())
        << prompts->errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(access->QueryCommand("PI?\r").starts_with("PI?\r\n"));
}

}  // namespace
