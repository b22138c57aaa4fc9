// The network input on real loopback sockets: lines over TCP and UDP, their limits,
// the connection limit, the one-update-a-second rule and a port another program holds.
#include "rdstext/NetworkInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Subnet = NetworkTextInput::Subnet;

// The longest time any wait in these tests lets the event loop run.
constexpr int kWaitMs = 5000;

// One LineReceived signal: the bytes, whether the line was cut at the limit, and the sender's
// address as text.
struct Got {
    QByteArray line;
    bool cut;
    QString sender;
};

class NetworkInputTest : public ::testing::Test {
protected:
    // Short update interval and retry, so the rules show in a fraction of a second.
    explicit NetworkInputTest(int64_t updateMs = 0) : input(nullptr, updateMs, 200) {
        // Every line is stored in the order the signals come. Using input as the context object
        // ties the connection to input's lifetime.
        QObject::connect(&input, &NetworkTextInput::LineReceived, &input,
                         [this](const QByteArray& line, bool cut, const QString& sender) {
                             got.push_back({line, cut, sender});
                         });
        // Notes are kept so tests can look for log text.
        QObject::connect(&input, &NetworkTextInput::Note, &input,
                         [this](const QString& note) { notes << note; });
    }

    // Port 0 lets the system pick a free port, and Port() then reports the real one. A failed
    // ASSERT here ends only this helper, not the calling test.
    void Listen(bool open = false, const QList<Subnet>& allowed = {}) {
        ASSERT_TRUE(input.Listen(0, open, allowed)) << input.Problem().toStdString();
        ASSERT_NE(input.Port(), 0);
    }

    std::unique_ptr<QTcpSocket> Connect(const QHostAddress& to = QHostAddress::LocalHost) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(to, input.Port());
        // The socket is returned even if it never connected. EXPECT records the failure and the
        // test goes on.
        EXPECT_TRUE(socket->waitForConnected(kWaitMs));
        return socket;
    }

    // Sends while the event loop runs, so the input reads as the bytes go.
    void Send(QTcpSocket& socket, const QByteArray& bytes) {
        socket.write(bytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, kWaitMs));
    }

    // Each datagram goes from a new socket. writeDatagram returns -1 on failure, which fails the
    // size check.
    void SendDatagram(const QByteArray& bytes, const QHostAddress& to = QHostAddress::LocalHost) {
        QUdpSocket udp;
        EXPECT_EQ(udp.writeDatagram(bytes, to, input.Port()), bytes.size());
    }

    // qWaitFor keeps processing events until at least n lines have come or the time is up.
    bool WaitForLines(size_t n, int ms = kWaitMs) {
        return QTest::qWaitFor([&] { return got.size() >= n; }, ms);
    }

    [[nodiscard]] std::vector<QByteArray> Lines() const {
        std::vector<QByteArray> lines;
        for (const Got& g : got) {
            lines.push_back(g.line);
        }
        return lines;
    }

    NetworkTextInput input;
    std::vector<Got> got;
    QStringList notes;
};

TEST_F(NetworkInputTest, TcpLinesEndAtCrOrLfAndALastLineCountsWhenTheSenderCloses) {
    Listen();
    auto client = Connect();
    // "\r\n" ends only one line, with no empty line after it. "SEGUNDO" is held until " TEMA\n"
    // completes it across two writes.
    Send(*client, "ARTISTA - TEMA\r\nSEGUNDO");
    Send(*client, " TEMA\nTERCERO");
    ASSERT_TRUE(WaitForLines(2));
    // "TERCERO" has no line end, so it comes out only when the sender closes.
    client->disconnectFromHost();
    ASSERT_TRUE(WaitForLines(3));
    EXPECT_THAT(Lines(), ElementsAre("ARTISTA - TEMA", "SEGUNDO TEMA", "TERCERO"));
    EXPECT_EQ(got[0].sender, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return input.Connections() == 0; }, kWaitMs));
}

TEST_F(NetworkInputTest, UdpDatagramIsOneLineUpToItsFirstLineEnd) {
    Listen();
    // Only the text up to the first line end counts. "DOS" is dropped, and the line is not marked
    // as cut.
    SendDatagram("UNO\r\nDOS");
    ASSERT_TRUE(WaitForLines(1));
    SendDatagram("TRES");
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_THAT(Lines(), ElementsAre("UNO", "TRES"));
    EXPECT_FALSE(got[0].cut);
}

TEST_F(NetworkInputTest, IPv6LoopbackIsHeardTooForSendersThatSayLocalhost) {
    Listen();
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHostIPv6, input.Port());
    // Hosts without IPv6 loopback skip this test rather than fail it.
    if (!probe.waitForConnected(kWaitMs)) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    Send(probe, "SEIS\n");
    ASSERT_TRUE(WaitForLines(1));
    SendDatagram("SIETE", QHostAddress::LocalHostIPv6);
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_THAT(Lines(), ElementsAre("SEIS", "SIETE"));
}

TEST_F(NetworkInputTest, MebibyteLineIsCutAtOneKibibyteAndTheNextLineStillComes) {
    Listen();
    auto client = Connect();
    // The bytes past the limit up to the newline are thrown away, so the next line on the same
    // connection starts clean.
    Send(*client, QByteArray(1 << 20, 'x') + "\n");
    ASSERT_TRUE(WaitForLines(1));
    Send(*client, "DESPUES\n");
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_EQ(got[0].line, QByteArray(kMaxNetworkLineBytes, 'x'));
    EXPECT_TRUE(got[0].cut);
    EXPECT_EQ(got[1].line, "DESPUES");

    // A datagram with no line end is cut to the same limit.
    SendDatagram(QByteArray(60'000, 'y'));
    ASSERT_TRUE(WaitForLines(3));
    EXPECT_EQ(got[2].line, QByteArray(kMaxNetworkLineBytes, 'y'));
    EXPECT_TRUE(got[2].cut);
}

TEST_F(NetworkInputTest, NulBytesAndInvalidUtf8PassAsReceived) {
    Listen();
    auto client = Connect();
    // The length is given explicitly because the literal holds a NUL byte.
    Send(*client, QByteArray("A\0B\xFF\xFE\n", 6));
    ASSERT_TRUE(WaitForLines(1));
    EXPECT_EQ(got[0].line, QByteArray("A\0B\xFF\xFE", 5));
}

TEST_F(NetworkInputTest, SenderWithoutLineEndHoldsOneKibibyteAndBlocksNobody) {
    Listen();
    auto endless = Connect();
    // 64 writes of 16 KiB make 1 MiB with no line end, sent before the second client connects.
    for (int i = 0; i < 64; ++i) {
        Send(*endless, QByteArray(16 * 1024, 'z'));
    }
    auto other = Connect();
    Send(*other, "OTRO\n");
    ASSERT_TRUE(WaitForLines(1));
    EXPECT_THAT(Lines(), ElementsAre("OTRO"));
}

TEST_F(NetworkInputTest, AtMostFourConnectionsAndTheQuietestMakesRoom) {
    Listen();
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    // kMaxConnections silent clients fill every slot before the late one arrives.
    for (int i = 0; i < NetworkTextInput::kMaxConnections; ++i) {
        silent.push_back(Connect());
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return input.Connections() == NetworkTextInput::kMaxConnections; }, kWaitMs));
    auto late = Connect();
    Send(*late, "TARDE\n");
    ASSERT_TRUE(WaitForLines(1));
    EXPECT_THAT(Lines(), ElementsAre("TARDE"));
    // The late client takes a slot, so the count stays at the maximum instead of going above it.
    EXPECT_EQ(input.Connections(), NetworkTextInput::kMaxConnections);
    // The first of the silent ones was closed.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return silent.front()->state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    EXPECT_THAT(notes.join(QLatin1Char('\n')).toStdString(), HasSubstr("4 connections at once"));
}

TEST_F(NetworkInputTest, PortHeldByAnotherProgramIsReportedAndTakenOnceFree) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    // A port held over TCP makes Listen fail at once and report the problem.
    EXPECT_FALSE(input.Listen(other.serverPort(), false, {}));
    EXPECT_FALSE(input.Listening());
    EXPECT_THAT(input.Problem().toStdString(), HasSubstr("ya está en uso por otro programa"));
    EXPECT_THAT(notes.join(QLatin1Char('\n')).toStdString(), HasSubstr("Cannot listen"));

    QTest::qWait(500);  // retried meanwhile, logged once
    // With a 200 ms retry, 500 ms means several retries, yet the failure is logged only once.
    EXPECT_EQ(notes.filter(QStringLiteral("Cannot listen")).size(), 1);
    const quint16 port = other.serverPort();
    other.close();
    // Once the other program lets go, a retry takes the same port and clears the problem.
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.Listening(); }, kWaitMs));
    EXPECT_EQ(input.Port(), port);
    EXPECT_TRUE(input.Problem().isEmpty());
}

TEST_F(NetworkInputTest, UdpPortHeldByAnotherProgramIsReportedToo) {
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
    // A port held only for UDP also makes Listen fail.
    EXPECT_FALSE(input.Listen(other.localPort(), false, {}));
    EXPECT_THAT(input.Problem().toStdString(), HasSubstr("ya está en uso"));
}

TEST_F(NetworkInputTest, OpenedToTheNetworkStillHearsTheLoopbackAddress) {
    // The allowed list names only an outside address, and loopback is still heard.
    Listen(true, NetworkTextInput::ParseAllowed(QStringLiteral("192.0.2.10"), nullptr));
    auto client = Connect();
    Send(*client, "ABIERTO\n");
    ASSERT_TRUE(WaitForLines(1));
    EXPECT_THAT(Lines(), ElementsAre("ABIERTO"));
}

TEST_F(NetworkInputTest, StopClosesThePortAndItsConnections) {
    Listen();
    auto client = Connect();
    const quint16 port = input.Port();
    input.Stop();
    EXPECT_FALSE(input.Listening());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return client->state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    QTcpServer again;
    // Binding the same port again shows that Stop released it.
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port)) << "the port is free again";
}

class NetworkInputThrottleTest : public NetworkInputTest {
protected:
    // With a 300 ms interval, a second line soon after the first must wait.
    NetworkInputThrottleTest() : NetworkInputTest(300) {}
};

TEST_F(NetworkInputThrottleTest, OneLinePerIntervalAndTheNewestWins) {
    Listen();
    auto client = Connect();
    Send(*client, "PRIMERO\n");
    ASSERT_TRUE(WaitForLines(1));
    QElapsedTimer since;
    since.start();
    Send(*client, "SEGUNDO\n");
    QTest::qWait(20);
    // TERCERO comes 20 ms after SEGUNDO, inside the same interval, and takes its place.
    SendDatagram("TERCERO");
    ASSERT_TRUE(WaitForLines(2));
    // 250 ms rather than 300 ms leaves slack for timer granularity.
    EXPECT_GE(since.elapsed(), 250);
    // The extra wait shows that the replaced line SEGUNDO is never sent later.
    QTest::qWait(400);
    EXPECT_THAT(Lines(), ElementsAre("PRIMERO", "TERCERO"));
}

// ---- Which senders are heard ----

struct SenderCase {
    const char* name;
    // The sender's address as text, whether the input is open to the network, the allowed list as
    // text, and whether the sender should be heard.
    const char* sender;
    bool open;
    const char* allowed;
    bool heard;
};

void PrintTo(const SenderCase& c, std::ostream* os) {
    *os << c.name;
}

class SenderAllowedTest : public ::testing::TestWithParam<SenderCase> {};

TEST_P(SenderAllowedTest, LoopbackAlwaysOthersOnlyWhenOpenAndListed) {
    const SenderCase& c = GetParam();
    // SenderAllowed is checked directly, with no sockets. Invalid entries in the list are not
    // collected here.
    const auto allowed = NetworkTextInput::ParseAllowed(QString::fromLatin1(c.allowed), nullptr);
    EXPECT_EQ(NetworkTextInput::SenderAllowed(QHostAddress(QString::fromLatin1(c.sender)), c.open,
                                              allowed),
              c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SenderAllowedTest,
    ::testing::Values(
        SenderCase{"Loopback", "127.0.0.1", false, "", true},
        SenderCase{"LoopbackRange", "127.0.0.5", false, "", true},
        SenderCase{"Ipv6Loopback", "::1", false, "", true},
        SenderCase{"OtherWhileClosedEvenIfListed", "192.168.1.20", false, "192.168.1.20", false},
        SenderCase{"ListedWhenOpen", "192.168.1.20", true, "10.0.0.1, 192.168.1.20", true},
        SenderCase{"UnlistedWhenOpen", "192.168.1.21", true, "192.168.1.20", false},
        SenderCase{"OpenWithEmptyListHearsOnlyLoopback", "192.168.1.20", true, "", false},
        SenderCase{"InSubnet", "10.1.2.3", true, "10.0.0.0/8", true},
        SenderCase{"OutsideSubnet", "11.1.2.3", true, "10.0.0.0/8", false},
        SenderCase{"Ipv4SeenThroughIpv6", "::ffff:192.168.1.20", true, "192.168.1.20", true},
        SenderCase{"Ipv6Listed", "2001:db8::7", true, "2001:db8::/32", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseAllowedTest, AddressesAndSubnetsSeparatedByCommasSemicolonsOrSpaces) {
    QStringList invalid;
    const auto allowed = NetworkTextInput::ParseAllowed(
        QStringLiteral(" 192.168.1.20,10.0.0.0/8; fe80::1  estudio 300.1.1.1 10.0.0.0/33"),
        &invalid);
    // Three of the six entries are valid. The name, the octet above 255 and the prefix above 32
    // are left out.
    ASSERT_EQ(allowed.size(), 3);
    // A bare address becomes a subnet with a full prefix: 32 bits for IPv4, 128 for IPv6.
    EXPECT_EQ(allowed[0], Subnet(QHostAddress(QStringLiteral("192.168.1.20")), 32));
    EXPECT_EQ(allowed[1], Subnet(QHostAddress(QStringLiteral("10.0.0.0")), 8));
    EXPECT_EQ(allowed[2], Subnet(QHostAddress(QStringLiteral("fe80::1")), 128));
    // Invalid entries are reported in the order they appear.
    EXPECT_EQ(invalid, (QStringList{QStringLiteral("estudio"), QStringLiteral("300.1.1.1"),
                                    QStringLiteral("10.0.0.0/33")}));
}

}  // namespace
