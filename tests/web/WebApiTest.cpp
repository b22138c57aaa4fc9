// The API against the virtual encoder: the window runs in this process on its real port
// and clock, its web page on a free loopback port, and the tests are the page's browser.
// Every endpoint, the refusals the windows make, and a text written through the API
// reaching the encoder exactly as the tab's own write does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>

#include "tests/support/Emulator.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"
#include "tests/support/WebClient.h"
#include "web/Password.h"
#include "web/WebServer.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The settings given to the window: the web page on, Port=0 so the test reads the real port back
// from Web()->Port() instead of fixing one, and DebugLog on so the Logs folder has lines to
// search. Start appends moreIni after this text, so a test can add a second [Web] section with
// PasswordHash or User, or other sections such as [Txt Options].
constexpr const char* kWebIni = "[Web]\r\nEnabled=1\r\nPort=0\r\n[General]\r\nDebugLog=1\r\n";

// Each test gets its own emulated encoder, temporary folder and state file, read back through
// Commands(), Logs() and statePath. The window, its test access and the HTTP client are made in
// Start, not SetUp, so each test can pass its own extra settings first.
class WebApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty VEXA_BIN_DIR skips the test instead of failing it; the emulator is started only
        // when the variable is set.
        if (qEnvironmentVariableIsEmpty("VEXA_BIN_DIR")) {
            GTEST_SKIP() << "VEXA_BIN_DIR names no build";
        }
        ASSERT_TRUE(emulator.Start({QStringLiteral("--state"), statePath}));
    }
    // The three are reset in the reverse order of their creation in Start: the client first, then
    // the access helper, then the form it holds by reference, so neither outlives what it uses.
    void TearDown() override {
        client.reset();
        access.reset();
        form.reset();
    }

    // The window connected to the encoder and polled once; its page listening.
    void Start(const std::string& moreIni = "") {
        // The form's serial port is the emulator's pty, and the shared FakePrompts records the
        // window's warnings and confirmations for the tests to check.
        form = CreateRealPortForm(dir, emulator.PtyPath(), prompts, kWebIni + moreIni);
        access = std::make_unique<MainFormTestAccess>(*form);
        // Connect is clicked and one Tick polls the encoder; the device must show as present
        // before any request, since the API refuses changes when there is no device, as the 409
        // test shows.
        ASSERT_TRUE(Click(access->Find<QPushButton>("BtnConnect")));
        access->Tick();
        ASSERT_TRUE(access->DevicePresent());
        // On failure the server's State() text is printed, as it carries the reason it is not
        // listening.
        ASSERT_TRUE(form->Web()->Listening()) << form->Web()->State().toStdString();
        // The client is made only after Listening() holds, because with Port=0 the port is known
        // only once the server has bound one.
        client = std::make_unique<WebClient>(form->Web()->Port());
    }

    // Returns the emulator's commands from index first to the end, as std::string so gmock
    // matchers can compare them. Pass a size taken before a step to get just the commands that
    // step caused.
    [[nodiscard]] std::vector<std::string> CommandsSince(qsizetype first) const {
        std::vector<std::string> commands;
        for (const QString& c : emulator.Commands().mid(first)) {
            commands.push_back(c.toStdString());
        }
        return commands;
    }
    // Joins every file in the Logs folder; a file that cannot be opened is skipped, and a missing
    // folder gives an empty string.
    [[nodiscard]] std::string Logs() const {
        std::string all;
        for (const QString& name :
             QDir(dir.filePath(QStringLiteral("Logs"))).entryList(QDir::Files)) {
            QFile file(dir.filePath(QStringLiteral("Logs/") + name));
            if (file.open(QIODevice::ReadOnly)) {
                all += file.readAll().toStdString();
            }
        }
        return all;
    }

    Emulator emulator;
    // dir is declared before statePath, so it is already made when statePath takes its path from
    // it.
    QTemporaryDir dir;
    QString statePath = dir.filePath(QStringLiteral("encoder-state.txt"));
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    std::unique_ptr<TVexaRDSMainForm> form;
    std::unique_ptr<MainFormTestAccess> access;
    std::unique_ptr<WebClient> client;
};

// The reply must be JSON with the link connected on the emulator's pty, a present device and
// static mode. Under encoder, dynamic and now_playing only the presence of each listed key is
// checked, apart from pi, which reads FFFF, and af, which must be an array.
TEST_F(WebApiTest, StatusHasTheDocumentedShape) {
    Start();
    const HttpReply reply = client->Get(QStringLiteral("/api/v1/status"));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_THAT(reply.Header("Content-Type").toStdString(), HasSubstr("application/json"));
    const QJsonObject status = reply.Json();
    EXPECT_EQ(status["link"].toString(), QStringLiteral("connected"));
    EXPECT_EQ(status["port"].toString(), emulator.PtyPath());
    EXPECT_TRUE(status["device_present"].toBool());
    EXPECT_EQ(status["mode"].toString(), QStringLiteral("static"));
    const QJsonObject encoder = status["encoder"].toObject();
    for (const char* key : {"ps", "rt", "drts", "pi", "pty", "tp", "ta", "ms", "di", "af"}) {
        EXPECT_TRUE(encoder.contains(QLatin1String(key))) << key;
    }
    EXPECT_EQ(encoder["pi"].toString(), QStringLiteral("FFFF"));
    EXPECT_TRUE(encoder["af"].isArray());
    for (const char* key : {"text", "source", "block", "next_block_in_ms"}) {
        EXPECT_TRUE(status["dynamic"].toObject().contains(QLatin1String(key))) << key;
    }
    for (const char* key : {"text", "at", "from"}) {
        EXPECT_TRUE(status["now_playing"].toObject().contains(QLatin1String(key))) << key;
    }
    // With DebugLog=1 from kWebIni, the status must carry at least one log line.
    EXPECT_FALSE(status["log"].toObject()["lines"].toArray().isEmpty());
}

// Through the tab: Edit, the fields, OK. Through the API: one PUT. The encoder must see
// the same commands in the same order, and the window must show the change.
TEST_F(WebApiTest, AStaticTextReachesTheEncoderAsTheTabsWriteDoes) {
    Start();
    // Index of the first command that the tab's write will cause.
    const qsizetype beforeTab = emulator.Commands().size();
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnTxtEdit")));
    ASSERT_TRUE(Type(access->Find<QLineEdit>("EdPS"), QStringLiteral("radio 1")));
    ASSERT_TRUE(Type(access->Find<QLineEdit>("EdRT"), QStringLiteral("la tarde en la radio")));
    // The DRTS slider is set directly to 2, the same value the API write later sends as drts.
    access->Find<QSlider>("TrkDRTS")->setValue(2);
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnTxtOk")));
    const std::vector<std::string> byTab = CommandsSince(beforeTab);
    // PS reaches the encoder in capitals and padded to eight characters, "RADIO 1 " followed by a
    // literal backslash-r in the command text. Asserting it here also makes sure byTab holds a
    // real write before it is used as the expected list.
    ASSERT_THAT(byTab, Contains("PS=RADIO 1 \\r"));

    // Something else first, so the API's write is a change, then the same values.
    ASSERT_TRUE(client->Session());
    // The API's first write uses other values, so its second write, with the tab's values, is a
    // change again and not a repeat of what the encoder already holds.
    ASSERT_EQ(client
                  ->Change("PUT", QStringLiteral("/api/v1/text"),
                           {{"mode", "static"}, {"ps", "otra"}, {"rt", "x"}, {"drts", 0}})
                  .status,
              200);
    // Taken after the "otra" write, so only the second write's commands are compared with the
    // tab's.
    const qsizetype beforeApi = emulator.Commands().size();
    const HttpReply reply = client->Change(
        "PUT", QStringLiteral("/api/v1/text"),
        {{"mode", "static"}, {"ps", "radio 1"}, {"rt", "la tarde en la radio"}, {"drts", 2}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // ElementsAreArray needs the same commands in the same order, with nothing left out or added.
    EXPECT_THAT(CommandsSince(beforeApi), ElementsAreArray(byTab));

    // The tab shows what the encoder holds after the write, as after the tab's own OK.
    EXPECT_EQ(access->Find<QLineEdit>("EdPS")->text(), QStringLiteral("RADIO 1"));
    EXPECT_EQ(access->TxtOptions().RTText, "LA TARDE EN LA RADIO");
    // The change is logged with who made it; with no password set, the caller is a local user at
    // the loopback address.
    EXPECT_THAT(Logs(), HasSubstr("Changed from the web page by a local user at 127.0.0.1."));
    const QJsonObject encoder =
        client->Get(QStringLiteral("/api/v1/status")).Json()["encoder"].toObject();
    EXPECT_EQ(encoder["ps"].toString(), QStringLiteral("RADIO 1"));
    // RT is trimmed before the comparison, so trailing padding in the encoder's RT does not count;
    // PS is compared as the JSON gives it.
    EXPECT_EQ(encoder["rt"].toString().trimmed(), QStringLiteral("LA TARDE EN LA RADIO"));
    EXPECT_THAT(prompts->warnings, IsEmpty());
    // The single confirmation is the tab's OK; neither API write adds a confirmation or a warning.
    EXPECT_THAT(prompts->confirmations.size(), 1) << "only the window's own OK asked";
}

// Only pi, pty, tp and af are sent. MS staying 0 shows that fields left out are kept. The text
// "12ab" is read as hex, 0x12AB, and the PI edit field shows it in capitals.
TEST_F(WebApiTest, TheStationChangesAndFieldsLeftOutKeepTheirValue) {
    Start();
    ASSERT_TRUE(client->Session());
    const HttpReply reply = client->Change(
        "PUT", QStringLiteral("/api/v1/station"),
        {{"pi", "12ab"}, {"pty", 5}, {"tp", true}, {"af", QJsonArray{87.6, 0, 107.9}}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(access->AdvOptions().PI, 0x12AB);
    EXPECT_EQ(access->AdvOptions().PTY, 5);
    EXPECT_TRUE(access->AdvOptions().TP);
    EXPECT_EQ(access->AdvOptions().MS, 0) << "left out, kept";
    // The window keeps all three AF entries as sent, so index 2 holds 107.9 with the 0 still in
    // index 1.
    EXPECT_EQ(access->AdvOptions().AF[2], 107.9);
    EXPECT_EQ(access->Find<QLineEdit>("EdAdvPI")->text(), QStringLiteral("12AB"));
    // The emulator's state file holding "12AB" shows the new PI reached the encoder itself and not
    // only the window.
    QFile state(statePath);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_THAT(state.readAll().toStdString(), HasSubstr("12AB"));
    const QJsonObject encoder =
        client->Get(QStringLiteral("/api/v1/status")).Json()["encoder"].toObject();
    // The encoder reports only real frequencies: the 0 in the request is dropped, so three entries
    // become two.
    EXPECT_EQ(encoder["af"].toArray(), (QJsonArray{87.6, 107.9}));
    EXPECT_EQ(encoder["pty"].toInt(), 5);
}

// Every case is a request the window refuses. The reply must name the offending field and carry
// the window's Spanish message, and nothing may reach the encoder, the settings file or a box in
// the window.
TEST_F(WebApiTest, TheWindowsRefusalsComeBackWithTheirMessages) {
    Start();
    ASSERT_TRUE(client->Session());
    const qsizetype before = emulator.Commands().size();
    // The settings file's bytes before the requests; a file that will not open gives an empty
    // array here.
    const QByteArray iniBefore = [&] {
        QFile f(dir.filePath(QStringLiteral("vexa-rds.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QJsonObject body;
        int status;
        const char* field;
        const char* words;
    };
    // "G1" is not hex and "12345" has five digits, so both get the PI message; 4660 is a number
    // where a text is needed; the message for 99.15 quotes it; 10 000 A's pass the 64-character RT
    // limit; drts given as the text "2" is no integer; a body without mode is refused on mode;
    // secs_per_block 2 falls below 4 to 30.
    const Case cases[] = {
        {"JunkPi", "PUT", "/api/v1/station", {{"pi", "G1"}}, 400, "pi", "El campo PI debe tener"},
        {"LongPi",
         "PUT",
         "/api/v1/station",
         {{"pi", "12345"}},
         400,
         "pi",
         "El campo PI debe tener"},
        {"PiNumber", "PUT", "/api/v1/station", {{"pi", 4660}}, 400, "pi", "debe ser un texto"},
        {"Frequency", "PUT", "/api/v1/station", {{"af", QJsonArray{99.15}}}, 400, "af", "99.15"},
        {"LongRt",
         "PUT",
         "/api/v1/text",
         {{"mode", "static"}, {"rt", QString(10'000, 'A')}},
         400,
         "rt",
         "como máximo 64"},
        {"DrtsText",
         "PUT",
         "/api/v1/text",
         {{"mode", "static"}, {"drts", "2"}},
         400,
         "drts",
         "número entero"},
        {"NoMode", "PUT", "/api/v1/text", {{"ps", "X"}}, 400, "mode", "static"},
        {"Unknown",
         "PUT",
         "/api/v1/text",
         {{"mode", "static"}, {"colour", 1}},
         400,
         "colour",
         "no es un campo conocido"},
        {"Secs",
         "PUT",
         "/api/v1/text",
         {{"mode", "dynamic"}, {"secs_per_block", 2}},
         400,
         "secs_per_block",
         "entre 4 y 30"},
        {"Scroll",
         "PUT",
         "/api/v1/text",
         {{"mode", "dynamic"}, {"scroll", "sideways"}},
         400,
         "scroll",
         "blocks"},
    };
    // EXPECT is used, so every case runs even after one fails, and each message carries the case
    // name.
    for (const Case& c : cases) {
        const HttpReply reply = client->Change(c.method, c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.toStdString();
        EXPECT_EQ(reply.Json()["field"].toString(), QLatin1String(c.field)) << c.name;
        EXPECT_THAT(reply.Json()["error"].toString().toStdString(), HasSubstr(c.words)) << c.name;
    }
    // Static mode: the window's own refusal of a now-playing line.
    const HttpReply nowPlaying = client->Send("POST", QStringLiteral("/api/v1/now-playing"),
                                              "ARTISTA - TEMA", {{"X-CSRF-Token", client->csrf}});
    EXPECT_EQ(nowPlaying.status, 409);
    EXPECT_THAT(nowPlaying.Json()["error"].toString().toStdString(), HasSubstr("modo Estático"));
    // Broken bodies.
    EXPECT_EQ(client
                  ->Send("PUT", QStringLiteral("/api/v1/text"),
                         "{\"mode\":", {{"X-CSRF-Token", client->csrf}})
                  .status,
              400);
    EXPECT_EQ(
        client
            ->Send("PUT", QStringLiteral("/api/v1/text"), "[1,2]", {{"X-CSRF-Token", client->csrf}})
            .status,
        400);
    // Writes such as the PS= command carry "=", so no command since before may contain one.
    EXPECT_THAT(CommandsSince(before), Not(Contains(HasSubstr("="))))
        << "nothing written to the encoder";
    QFile ini(dir.filePath(QStringLiteral("vexa-rds.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), iniBefore) << "nothing written to the settings file";
    EXPECT_THAT(prompts->warnings, IsEmpty()) << "no box in the window";
}

// Two causes of 409: an edit open in the window, and no connection. The first reply follows the
// browser's Accept-Language, English here, while the window keeps showing Spanish.
TEST_F(WebApiTest, EditingInTheWindowOrNoDeviceRefusesWith409) {
    Start();
    ASSERT_TRUE(client->Session());
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnAdvEdit")));
    HttpReply reply =
        client->Change("PUT", QStringLiteral("/api/v1/text"), {{"mode", "static"}, {"ps", "NO"}},
                       {{"Accept-Language", "en-GB,en;q=0.9"}});
    EXPECT_EQ(reply.status, 409);
    EXPECT_THAT(reply.Json()["error"].toString().toStdString(), HasSubstr("editing"))
        << "in the browser's language";
    // The refused PS never reaches the tab's field.
    EXPECT_NE(access->Find<QLineEdit>("EdPS")->text(), QStringLiteral("NO"));
    EXPECT_EQ(access->Find<QPushButton>("BtnTxtEdit")->text(), QStringLiteral("Editar"))
        << "the window keeps its language";
    // Cancel closes the open edit, so the next refusal comes from the missing link alone.
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnAdvCancel")));

    // The connect button toggles, so this second click disconnects; the next reply, sent with no
    // Accept-Language, is in Spanish, and the status then reports the link as stopped.
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnConnect")));  // Desconectar
    reply = client->Change("PUT", QStringLiteral("/api/v1/station"), {{"pty", 3}});
    EXPECT_EQ(reply.status, 409);
    EXPECT_THAT(reply.Json()["error"].toString().toStdString(),
                HasSubstr("No se ha conectado todavía al dispositivo RDS"));
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/status")).Json()["link"].toString(),
              QStringLiteral("stopped"));
    EXPECT_THAT(prompts->warnings, IsEmpty());
}

// Dynamic mode with block scrolling and 4 seconds a block; in the window's options, scroll
// "blocks" becomes TextScrollMode 1.
TEST_F(WebApiTest, DynamicModeTakesNowPlayingLinesFromTheApi) {
    Start();
    ASSERT_TRUE(client->Session());
    HttpReply reply = client->Change("PUT", QStringLiteral("/api/v1/text"),
                                     {{"mode", "dynamic"},
                                      {"text", "la manana en la radio"},
                                      {"scroll", "blocks"},
                                      {"secs_per_block", 4},
                                      {"chars_per_block", 3}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(access->TxtOptions().TextMode, kDynamicTextMode);
    EXPECT_EQ(access->TxtOptions().TextScrollMode, 1);
    EXPECT_EQ(access->TxtOptions().SecsPerBlock, 4);

    reply = client->Send("POST", QStringLiteral("/api/v1/now-playing"), "Artista - Tema",
                         {{"X-CSRF-Token", client->csrf}, {"Content-Type", "text/plain"}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // The count is taken after the POST and before Tick, so the TEXT= command checked is one sent
    // during that Tick.
    const qsizetype before = emulator.Commands().size();
    access->Tick();
    EXPECT_THAT(CommandsSince(before), Contains(HasSubstr("TEXT=ARTISTA - TEMA")));
    QJsonObject status = client->Get(QStringLiteral("/api/v1/status")).Json();
    // After the Tick the source is network, the line is kept in capitals, and from names the web
    // and the caller's address.
    EXPECT_EQ(status["dynamic"].toObject()["source"].toString(), QStringLiteral("network"));
    EXPECT_EQ(status["dynamic"].toObject()["block"].toString(), QStringLiteral("ARTISTA "));
    EXPECT_EQ(status["now_playing"].toObject()["text"].toString(),
              QStringLiteral("ARTISTA - TEMA"));
    EXPECT_EQ(status["now_playing"].toObject()["from"].toString(),
              QStringLiteral("web (127.0.0.1)"));

    // The form playout systems can only do: a GET with the text in the address.
    reply = client->Get(QStringLiteral("/api/v1/now-playing?text=Otro%20artista%20-%20%C3%89xito"));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/status"))
                  .Json()["now_playing"]
                  .toObject()["text"]
                  .toString(),
              QStringLiteral("OTRO ARTISTA - ÉXITO"));
}

// Only the three page files are served; paths that climb with "..", plain or percent-encoded, and
// /index.html are 404, and known paths with the wrong method are 405.
TEST_F(WebApiTest, PathsMethodsAndTheMetrics) {
    Start();
    const struct {
        QByteArray method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "/", 200},
        {"GET", "/app.js", 200},
        {"GET", "/style.css", 200},
        {"GET", "/../../etc/passwd", 404},
        {"GET", "/%2e%2e/%2e%2e/etc/passwd", 404},
        {"GET", "/api/v1/../../../etc/passwd", 404},
        {"GET", "/index.html", 404},
        {"DELETE", "/api/v1/status", 405},
        {"GET", "/api/v1/text", 405},
        {"POST", "/", 405},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(client->Send(c.method, QString::fromLatin1(c.path)).status, c.status) << c.path;
    }
    // With English in Accept-Language the page comes with lang="en", and its
    // Content-Security-Policy allows nothing by default.
    const HttpReply page = client->Get(QStringLiteral("/"), {{"Accept-Language", "en-US,en"}});
    EXPECT_THAT(page.body.toStdString(), HasSubstr("<html lang=\"en\""));
    EXPECT_THAT(page.Header("Content-Security-Policy").toStdString(),
                HasSubstr("default-src 'none'"));
    // Metrics use the Prometheus text format, version 0.0.4; after Start the link and the device
    // both read 1.
    const HttpReply metrics = client->Get(QStringLiteral("/metrics"));
    ASSERT_EQ(metrics.status, 200);
    EXPECT_THAT(metrics.Header("Content-Type").toStdString(),
                HasSubstr("text/plain; version=0.0.4"));
    EXPECT_THAT(metrics.body.toStdString(), HasSubstr("vexa_link_up 1\n"));
    EXPECT_THAT(metrics.body.toStdString(), HasSubstr("vexa_device_present 1\n"));
    EXPECT_THAT(metrics.body.toStdString(), HasSubstr("vexa_seconds_since_last_reply "));
}

// With PasswordHash and User set, the API needs a login while the page and the metrics stay open,
// and only the user estudio with the right password gets in.
TEST_F(WebApiTest, APasswordAsksForALoginAndLocksOutGuessers) {
    const std::string hash = HashPassword("secreto de la emisora");
    Start("[Web]\r\nPasswordHash=" + hash + "\r\nUser=estudio\r\n");
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/status")).status, 401);
    EXPECT_EQ(client->Get(QStringLiteral("/metrics")).status, 200) << "metrics need no login";
    EXPECT_EQ(client->Get(QStringLiteral("/")).status, 200) << "the page shows its login";
    EXPECT_FALSE(client->Login(QStringLiteral("admin"), QStringLiteral("secreto de la emisora")));
    EXPECT_FALSE(client->Login(QStringLiteral("estudio"), QStringLiteral("otro")));
    ASSERT_TRUE(client->Login(QStringLiteral("estudio"), QStringLiteral("secreto de la emisora")));
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/status")).status, 200);
    EXPECT_EQ(client->Change("PUT", QStringLiteral("/api/v1/station"), {{"pty", 7}}).status, 200);
    // Once logged in, the log names the user instead of "a local user".
    EXPECT_THAT(Logs(), HasSubstr("Changed from the web page by estudio at 127.0.0.1."));

    // The cookie is the session's only carrier.
    WebClient raw(form->Web()->Port());
    // A second client logs in through a raw Send, so the Set-Cookie header itself can be read.
    const HttpReply login = raw.Send("POST", QStringLiteral("/api/v1/login"),
                                     R"({"user":"estudio","password":"secreto de la emisora"})");
    EXPECT_THAT(login.Header("Set-Cookie").toStdString(), HasSubstr("HttpOnly"));
    EXPECT_THAT(login.Header("Set-Cookie").toStdString(), HasSubstr("SameSite=Strict"));
    // After logout the same client gets 401 again.
    EXPECT_EQ(client->Change("POST", QStringLiteral("/api/v1/logout"), {}).status, 200);
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/status")).status, 401);

    // Five wrong logins lock the address out for a minute, the right password included.
    WebClient guesser(form->Web()->Port());
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(guesser.Login(QStringLiteral("estudio"), QStringLiteral("adivina")));
    }
    const HttpReply locked =
        guesser.Send("POST", QStringLiteral("/api/v1/login"),
                     R"({"user":"estudio","password":"secreto de la emisora"})",
                     {{"Content-Type", "application/json"}});
    // 429 even though this password is right.
    EXPECT_EQ(locked.status, 429) << locked.body.toStdString();
    EXPECT_THAT(Logs(), HasSubstr("locked out"));
    EXPECT_THAT(client->Get(QStringLiteral("/metrics")).body.toStdString(),
                HasSubstr("vexa_web_logins_failed_total 7\n"));
    // No log file may contain the password text.
    EXPECT_THAT(Logs(), Not(HasSubstr("secreto"))) << "the password is never logged";
}

TEST_F(WebApiTest, PlayoutSystemsSendNowPlayingWithBasicAuthentication) {
    const std::string hash = HashPassword("clave");
    // TextMode=1 under Txt Options, so now-playing lines are accepted here rather than refused as
    // in static mode.
    Start("[Web]\r\nPasswordHash=" + hash + "\r\n[Txt Options]\r\nTextMode=1\r\n");
    // Basic header values: "Basic " followed by user:password in base64; admin is accepted as the
    // user when no User is set.
    const QByteArray good = "Basic " + QByteArray("admin:clave").toBase64();
    const QByteArray bad = "Basic " + QByteArray("admin:nada").toBase64();
    // With no Authorization header the reply is 401 with a WWW-Authenticate challenge naming
    // Basic.
    HttpReply reply = client->Get(QStringLiteral("/api/v1/now-playing?text=UNO"));
    EXPECT_EQ(reply.status, 401);
    EXPECT_THAT(reply.Header("WWW-Authenticate").toStdString(), HasSubstr("Basic"));
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/now-playing?text=DOS"), {{"Authorization", bad}})
                  .status,
              401);
    reply = client->Get(QStringLiteral("/api/v1/now-playing?text=TRES"), {{"Authorization", good}});
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    // Remembered: the next call is not hashed again.
    const uint64_t checks = form->Web()->HashChecks();
    reply = client->Send("POST", QStringLiteral("/api/v1/now-playing"), "CUATRO",
                         {{"Authorization", good}});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(form->Web()->HashChecks(), checks);
    // Basic opens only this endpoint.
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/status"), {{"Authorization", good}}).status, 401);
    EXPECT_THAT(Logs(), HasSubstr("Now-playing text from web (127.0.0.1): \"CUATRO\""));
}

}  // namespace
