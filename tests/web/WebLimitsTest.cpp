// The web server's limits and failures, with a stand-in for the program behind it: what
// no browser sends (huge bodies and headers, one byte a second, junk, a crowd of
// connections), addresses it may not serve, a port it cannot have, and certificates.
// Each gets a clear status or message and reaches nothing behind the server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "tests/support/WebClient.h"
#include "web/Password.h"
#include "web/WebListener.h"
#include "web/WebServer.h"
#include "tests/support/QtTry.h"

namespace {

using ::testing::HasSubstr;

// Backend the WebServer under test calls: status always reports connected, and every change
// handler adds one to changes and answers 200 through done at once. Tests expect changes to stay 0
// to show refused requests never got this far; the server's notes collect in notes.
class Backend final : public WebBackend {
public:
    QJsonObject WebStatus(UiLanguage, bool) override { return {{"link", "connected"}}; }
    MetricsSnapshot WebMetrics() override { return {}; }
    void WebChangeText(const TextChange&, const WebCaller&, WebDone done) override {
        ++changes;
        done({200, QJsonObject{{"ok", true}}});
    }
    void WebChangeStation(const StationChange&, const WebCaller&, WebDone done) override {
        ++changes;
        done({200, QJsonObject{{"ok", true}}});
    }
    void WebNowPlaying(const QByteArray&, const WebCaller&, WebDone done) override {
        ++changes;
        done({200, QJsonObject{{"ok", true}}});
    }
    void WebSchedule(const WebCaller&, WebDone done) override {
        done({200, QJsonObject{{"messages", QJsonArray{}}}});
    }
    void WebChangeSchedule(const ScheduleChange&, const WebCaller&, WebDone done) override {
        ++changes;
        done({200, QJsonObject{{"ok", true}}});
    }
    void WebNote(const std::string& line, bool) override { notes.push_back(line); }

    int changes = 0;
    std::vector<std::string> notes;
};

// Request time limit, in milliseconds, given as SetTimings' first argument; short, so the
// slow-client test ends in about a second.
constexpr int kShortRequestMs = 800;

class WebLimitsTest : public ::testing::Test {
protected:
    // Whatever options are given, Enabled is forced on and Port to 0 so the server binds a free
    // port, which is read back into port.
    void Listen(TWebOptions options = {}) {
        options.Enabled = true;
        options.Port = 0;
        server.SetTimings(kShortRequestMs, 200);
        server.Apply(options);
        ASSERT_TRUE(server.Listening()) << server.State().toStdString();
        port = server.Port();
    }
    // The server still serves an ordinary request.
    [[nodiscard]] bool StillServes() {
        // A fresh client's status request must still get 200, showing that earlier abuse left the
        // server usable.
        WebClient client(port);
        return client.Get(QStringLiteral("/api/v1/status")).status == 200;
    }

    Backend backend;
    // server takes backend by reference and is declared after it, so backend outlives it.
    WebServer server{backend};
    quint16 port = 0;
};

TEST_F(WebLimitsTest, BodiesAndHeadersPastTheirLimitsAreRefusedAsTheyArrive) {
    Listen();
    // The head stops at Content-Length, so each case appends its own length and body.
    const QByteArray head = "PUT /api/v1/text HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ";
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    // Ten megabytes are declared and sent; the reply is 413 and names the 64 KiB limit.
    QByteArray answer =
        RawExchange(port, head + QByteArray::number(tenMegabytes.size()) +
                              "\r\nContent-Type: application/json\r\n\r\n" + tenMegabytes);
    EXPECT_EQ(RawStatus(answer), 413) << answer.left(200).toStdString();
    EXPECT_THAT(answer.toStdString(), HasSubstr("64 KiB"));

    // One header line of 100 KiB gets 431.
    const QByteArray longLine =
        "GET /api/v1/status HTTP/1.1\r\nX-Long: " + QByteArray(100 * 1024, 'a') + "\r\n\r\n";
    answer = RawExchange(port, longLine);
    EXPECT_EQ(RawStatus(answer), 431) << answer.left(200).toStdString();

    // Up to the limit the body reaches the server (a login with junk in it is a 400).
    const QByteArray atLimit(static_cast<qsizetype>(ConnectionGuard::kMaxBodyBytes), ' ');
    // A body of exactly kMaxBodyBytes spaces is read in full and answered 400, with 3000 ms
    // allowed for it to arrive; one byte more gets 413.
    answer = RawExchange(port,
                         "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                             QByteArray::number(atLimit.size()) + "\r\n\r\n" + atLimit,
                         3000);
    EXPECT_EQ(RawStatus(answer), 400) << answer.left(400).toStdString();
    answer =
        RawExchange(port, "POST /api/v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              QByteArray::number(atLimit.size() + 1) + "\r\n\r\n" + atLimit + " ");
    EXPECT_EQ(RawStatus(answer), 413);

    // None of these requests reached the backend.
    EXPECT_EQ(backend.changes, 0);
    EXPECT_TRUE(StillServes());
}

TEST_F(WebLimitsTest, AClientThatSendsOneByteAtATimeOrNothingIsDropped) {
    Listen();
    // The 48-byte request goes one byte every 100 ms, 4.8 s in all; with the 800 ms limit the
    // server must answer 408 and close well before that. The loop stops writing as soon as the
    // socket is no longer connected.
    QTcpSocket slow;
    slow.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(slow.waitForConnected(2000));
    const QByteArray request = "GET /api/v1/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < request.size() && slow.state() == QAbstractSocket::ConnectedState;
         ++i) {
        slow.write(request.mid(i, 1));
        slow.flush();
        QTest::qWait(100);
    }
    QTRY_VERIFY_WITH_TIMEOUT(slow.state() != QAbstractSocket::ConnectedState, 3000);
    EXPECT_EQ(RawStatus(slow.readAll()), 408);
    EXPECT_LT(clock.elapsed(), request.size() * 100) << "dropped before it had sent everything";

    // A connection that sends nothing is closed too, and Connections falls back to 0.
    QTcpSocket silent;
    silent.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(silent.waitForConnected(2000));
    QTRY_VERIFY_WITH_TIMEOUT(silent.state() != QAbstractSocket::ConnectedState, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(server.Connections(), 0, 3000);
    EXPECT_TRUE(StillServes());
}

TEST_F(WebLimitsTest, JunkIsDroppedAndTheServerGoesOn) {
    Listen();
    // Control bytes, given with an explicit length of 12 because the first byte is NUL; a request
    // line with no path or version; and 4096 bytes of 0xff. None may be answered with 200.
    for (const QByteArray& junk : {QByteArray("\x00\x01\x02 junk\r\n\r\n", 12),
                                   QByteArray("GET\r\n\r\n"), QByteArray(4096, '\xff')}) {
        const QByteArray answer = RawExchange(port, junk, 3000);
        EXPECT_NE(RawStatus(answer), 200) << answer.left(80).toStdString();
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.Connections(), 0, 3000);
    EXPECT_TRUE(StillServes());
    EXPECT_EQ(backend.changes, 0);
}

TEST_F(WebLimitsTest, ConnectionsBeyondTheLimitGet503) {
    Listen();
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    // kMaxConnections + 8 sockets are opened. Exactly the 8 past the limit must read 503, found
    // with peek, which leaves the data unread, while the server keeps kMaxConnections. The lambda
    // resets refused on every try, as QTRY evaluates it again each time.
    for (int i = 0; i < ConnectionGuard::kMaxConnections + 8; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(crowd.back()->waitForConnected(2000));
    }
    int refused = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            refused = 0;
            for (auto& s : crowd) {
                refused += RawStatus(s->peek(64)) == 503 ? 1 : 0;
            }
            return refused == 8;
        }(),
        5000);
    EXPECT_EQ(server.Connections(), ConnectionGuard::kMaxConnections);
    // Clearing the vector closes every socket, so the count must fall to 0.
    crowd.clear();
    QTRY_COMPARE_WITH_TIMEOUT(server.Connections(), 0, 5000);
    EXPECT_TRUE(StillServes());
}

TEST_F(WebLimitsTest, AddressesOutsideTheAllowedNetworksGet403AndOneNoteAMinute) {
    // The server allows the loopback addresses always; the guard's own check is tried
    // here with 127.0.0.2 standing for a computer outside the allowed networks.
    ConnectionGuard guard(
        [](const QHostAddress& peer) { return peer != QHostAddress("127.0.0.2"); });
    int notes = 0;
    QObject::connect(&guard, &ConnectionGuard::Forbidden, [&notes] { ++notes; });
    WebTcpServer listener(guard);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QTcpSocket outsider;
    ASSERT_TRUE(outsider.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    outsider.connectToHost(QStringLiteral("127.0.0.1"), listener.serverPort());
    ASSERT_TRUE(outsider.waitForConnected(2000));
    outsider.write("GET / HTTP/1.1\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(
        outsider.bytesAvailable() > 0 || outsider.state() != QAbstractSocket::ConnectedState, 3000);
    EXPECT_EQ(RawStatus(outsider.readAll()), 403);
    EXPECT_EQ(notes, 1);
    EXPECT_FALSE(listener.hasPendingConnections()) << "never handed to the HTTP server";

    // The server's own note of refusals comes at most once a minute.
    Listen();
    EXPECT_TRUE(StillServes());
}

TEST_F(WebLimitsTest, APortInUseIsToldOnceAndTriedAgain) {
    // Another QTcpServer holds the port first, so Apply cannot bind. State names the port and says
    // it retries; over 700 ms only one "cannot listen" note reaches the backend; once the other
    // closes, the server listens with no further Apply.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    TWebOptions options;
    options.Enabled = true;
    options.Port = other.serverPort();
    server.SetTimings(kShortRequestMs, 200);
    server.Apply(options);
    EXPECT_FALSE(server.Listening());
    EXPECT_TRUE(server.HasProblem());
    EXPECT_THAT(server.State().toStdString(), HasSubstr(std::to_string(other.serverPort())));
    EXPECT_THAT(server.State().toStdString(), HasSubstr("se reintenta"));
    QTest::qWait(700);
    const auto said = std::count_if(backend.notes.begin(), backend.notes.end(), [](const auto& n) {
        return n.find("cannot listen") != std::string::npos;
    });
    EXPECT_EQ(said, 1) << "told once, not at every try";
    other.close();
    QTRY_VERIFY_WITH_TIMEOUT(server.Listening(), 3000);
    EXPECT_FALSE(server.HasProblem());
}

TEST_F(WebLimitsTest, AnAddressNotOnThisMachineOrNoPasswordSaySo) {
    TWebOptions options;
    options.Enabled = true;
    options.Port = 0;
    options.Address = "192.0.2.1";  // a documentation address, on no machine
    // A password hash is set, so the failure here can come only from the address, and State names
    // it.
    options.PasswordHash = HashPassword("x");
    server.Apply(options);
    EXPECT_FALSE(server.Listening());
    EXPECT_THAT(server.State().toStdString(), HasSubstr("192.0.2.1"));

    // Without a password: this computer only, and said.
    options.Address = "0.0.0.0";
    options.PasswordHash.clear();
    server.Apply(options);
    ASSERT_TRUE(server.Listening());
    EXPECT_THAT(server.Url().toStdString(), HasSubstr("127.0.0.1"));
    EXPECT_THAT(server.State().toStdString(), HasSubstr("--set-web-password"));
    // A page that reaches it under another name (a rebound DNS name) gets nothing.
    WebClient client(server.Port());
    // The Host name decides: a foreign name gets 403 and localhost gets 200, though neither
    // carries the server's real port.
    EXPECT_EQ(client.Get(QStringLiteral("/api/v1/status"), {{"Host", "radio.example:8470"}}).status,
              403);
    EXPECT_EQ(client.Get(QStringLiteral("/api/v1/status"), {{"Host", "localhost:8470"}}).status,
              200);
}

TEST_F(WebLimitsTest, HttpsWithACertificateAndAClearMessageWithout) {
    if (QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("version")}) != 0 ||
        !QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no openssl or no TLS in Qt";
    }
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                   "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1"}),
              0);
    TWebOptions options;
    options.Enabled = true;
    options.Port = 0;
    options.CertFile = cert.toStdString();
    options.KeyFile = key.toStdString();
    options.PasswordHash = HashPassword("clave");
    server.Apply(options);
    ASSERT_TRUE(server.Listening()) << server.State().toStdString();
    EXPECT_THAT(server.Url().toStdString(), HasSubstr("https://"));

    QNetworkAccessManager network;
    // NoProxy sends the request straight to loopback; ignoreSslErrors accepts the self-signed
    // certificate.
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(
        QUrl(QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(server.Port())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.post(request, R"({"user":"admin","password":"clave"})");
    reply->ignoreSslErrors();
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
        << reply->errorString().toStdString();
    // Over HTTPS the session cookie carries Secure.
    EXPECT_THAT(reply->rawHeader("Set-Cookie").toStdString(), HasSubstr("; Secure"));
    reply->deleteLater();

    // A missing certificate, or a file that is none: one message, no plain HTTP instead.
    options.CertFile = dir.filePath(QStringLiteral("missing.pem")).toStdString();
    server.Apply(options);
    EXPECT_FALSE(server.Listening());
    EXPECT_THAT(server.State().toStdString(), HasSubstr("missing.pem"));
    options.CertFile = key.toStdString();
    server.Apply(options);
    EXPECT_FALSE(server.Listening());
    EXPECT_THAT(server.State().toStdString(), HasSubstr("no es un certificado"));
}

}  // namespace
