// The API against the virtual encoder: the window runs in this process on its real port
// and clock, its web page on a free loopback port, and the tests are the page's browser.
// Every endpoint, the refusals the windows make, and a text written through the API
// reaching the encoder exactly as the tab's own write does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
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

constexpr const char* kWebIni = "[Web]\r\nEnabled=1\r\nPort=0\r\n[General]\r\nDebugLog=1\r\n";

class WebApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("VEXA_BIN_DIR")) {
            GTEST_SKIP() << "VEXA_BIN_DIR names no build";
        }
        ASSERT_TRUE(emulator.Start({QStringLiteral("--state"), statePath}));
    }
    void TearDown() override {
        client.reset();
        access.reset();
        form.reset();
    }

    // The window connected to the encoder and polled once; its page listening.
    void Start(const std::string& moreIni = "") {
        form = CreateRealPortForm(dir, emulator.PtyPath(), prompts, kWebIni + moreIni);
        access = std::make_unique<MainFormTestAccess>(*form);
        ASSERT_TRUE(Click(access->Find<QPushButton>("BtnConnect")));
        access->Tick();
        ASSERT_TRUE(access->DevicePresent());
        ASSERT_TRUE(form->Web()->Listening()) << form->Web()->State().toStdString();
        client = std::make_unique<WebClient>(form->Web()->Port());
    }

    [[nodiscard]] std::vector<std::string> CommandsSince(qsizetype first) const {
        std::vector<std::string> commands;
        for (const QString& c : emulator.Commands().mid(first)) {
            commands.push_back(c.toStdString());
        }
        return commands;
    }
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
    QTemporaryDir dir;
    QString statePath = dir.filePath(QStringLiteral("encoder-state.txt"));
    std::shared_ptr<FakePrompts> prompts = std::make_shared<FakePrompts>();
    std::unique_ptr<TVexaRDSMainForm> form;
    std::unique_ptr<MainFormTestAccess> access;
    std::unique_ptr<WebClient> client;
};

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
    EXPECT_FALSE(status["log"].toObject()["lines"].toArray().isEmpty());
}

// Through the tab: Edit, the fields, OK. Through the API: one PUT. The encoder must see
// the same commands in the same order, and the window must show the change.
TEST_F(WebApiTest, AStaticTextReachesTheEncoderAsTheTabsWriteDoes) {
    Start();
    const qsizetype beforeTab = emulator.Commands().size();
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnTxtEdit")));
    ASSERT_TRUE(Type(access->Find<QLineEdit>("EdPS"), QStringLiteral("radio 1")));
    ASSERT_TRUE(Type(access->Find<QLineEdit>("EdRT"), QStringLiteral("la tarde en la radio")));
    access->Find<QSlider>("TrkDRTS")->setValue(2);
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnTxtOk")));
    const std::vector<std::string> byTab = CommandsSince(beforeTab);
    ASSERT_THAT(byTab, Contains("PS=RADIO 1 \\r"));

    // Something else first, so the API's write is a change, then the same values.
    ASSERT_TRUE(client->Session());
    ASSERT_EQ(client
                  ->Change("PUT", QStringLiteral("/api/v1/text"),
                           {{"mode", "static"}, {"ps", "otra"}, {"rt", "x"}, {"drts", 0}})
                  .status,
              200);
    const qsizetype beforeApi = emulator.Commands().size();
    const HttpReply reply = client->Change(
        "PUT", QStringLiteral("/api/v1/text"),
        {{"mode", "static"}, {"ps", "radio 1"}, {"rt", "la tarde en la radio"}, {"drts", 2}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_THAT(CommandsSince(beforeApi), ElementsAreArray(byTab));

    // The tab shows what the encoder holds after the write, as after the tab's own OK.
    EXPECT_EQ(access->Find<QLineEdit>("EdPS")->text(), QStringLiteral("RADIO 1"));
    EXPECT_EQ(access->TxtOptions().RTText, "LA TARDE EN LA RADIO");
    EXPECT_THAT(Logs(), HasSubstr("Changed from the web page by a local user at 127.0.0.1."));
    const QJsonObject encoder =
        client->Get(QStringLiteral("/api/v1/status")).Json()["encoder"].toObject();
    EXPECT_EQ(encoder["ps"].toString(), QStringLiteral("RADIO 1"));
    EXPECT_EQ(encoder["rt"].toString().trimmed(), QStringLiteral("LA TARDE EN LA RADIO"));
    EXPECT_THAT(prompts->warnings, IsEmpty());
    EXPECT_THAT(prompts->confirmations.size(), 1) << "only the window's own OK asked";
}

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
    EXPECT_EQ(access->AdvOptions().AF[2], 107.9);
    EXPECT_EQ(access->Find<QLineEdit>("EdAdvPI")->text(), QStringLiteral("12AB"));
    QFile state(statePath);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_THAT(state.readAll().toStdString(), HasSubstr("12AB"));
    const QJsonObject encoder =
        client->Get(QStringLiteral("/api/v1/status")).Json()["encoder"].toObject();
    EXPECT_EQ(encoder["af"].toArray(), (QJsonArray{87.6, 107.9}));
    EXPECT_EQ(encoder["pty"].toInt(), 5);
}

TEST_F(WebApiTest, TheWindowsRefusalsComeBackWithTheirMessages) {
    Start();
    ASSERT_TRUE(client->Session());
    const qsizetype before = emulator.Commands().size();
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
    EXPECT_THAT(CommandsSince(before), Not(Contains(HasSubstr("="))))
        << "nothing written to the encoder";
    QFile ini(dir.filePath(QStringLiteral("vexa-rds.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), iniBefore) << "nothing written to the settings file";
    EXPECT_THAT(prompts->warnings, IsEmpty()) << "no box in the window";
}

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
    EXPECT_NE(access->Find<QLineEdit>("EdPS")->text(), QStringLiteral("NO"));
    EXPECT_EQ(access->Find<QPushButton>("BtnTxtEdit")->text(), QStringLiteral("Editar"))
        << "the window keeps its language";
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnAdvCancel")));

    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnConnect")));  // Desconectar
    reply = client->Change("PUT", QStringLiteral("/api/v1/station"), {{"pty", 3}});
    EXPECT_EQ(reply.status, 409);
    EXPECT_THAT(reply.Json()["error"].toString().toStdString(),
                HasSubstr("No se ha conectado todavía al dispositivo RDS"));
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/status")).Json()["link"].toString(),
              QStringLiteral("stopped"));
    EXPECT_THAT(prompts->warnings, IsEmpty());
}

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
    const qsizetype before = emulator.Commands().size();
    access->Tick();
    EXPECT_THAT(CommandsSince(before), Contains(HasSubstr("TEXT=ARTISTA - TEMA")));
    QJsonObject status = client->Get(QStringLiteral("/api/v1/status")).Json();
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
    const HttpReply page = client->Get(QStringLiteral("/"), {{"Accept-Language", "en-US,en"}});
    EXPECT_THAT(page.body.toStdString(), HasSubstr("<html lang=\"en\""));
    EXPECT_THAT(page.Header("Content-Security-Policy").toStdString(),
                HasSubstr("default-src 'none'"));
    const HttpReply metrics = client->Get(QStringLiteral("/metrics"));
    ASSERT_EQ(metrics.status, 200);
    EXPECT_THAT(metrics.Header("Content-Type").toStdString(),
                HasSubstr("text/plain; version=0.0.4"));
    EXPECT_THAT(metrics.body.toStdString(), HasSubstr("vexa_link_up 1\n"));
    EXPECT_THAT(metrics.body.toStdString(), HasSubstr("vexa_device_present 1\n"));
    EXPECT_THAT(metrics.body.toStdString(), HasSubstr("vexa_seconds_since_last_reply "));
}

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
    EXPECT_THAT(Logs(), HasSubstr("Changed from the web page by estudio at 127.0.0.1."));

    // The cookie is the session's only carrier.
    WebClient raw(form->Web()->Port());
    const HttpReply login = raw.Send("POST", QStringLiteral("/api/v1/login"),
                                     R"({"user":"estudio","password":"secreto de la emisora"})");
    EXPECT_THAT(login.Header("Set-Cookie").toStdString(), HasSubstr("HttpOnly"));
    EXPECT_THAT(login.Header("Set-Cookie").toStdString(), HasSubstr("SameSite=Strict"));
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
    EXPECT_EQ(locked.status, 429) << locked.body.toStdString();
    EXPECT_THAT(Logs(), HasSubstr("locked out"));
    EXPECT_THAT(client->Get(QStringLiteral("/metrics")).body.toStdString(),
                HasSubstr("vexa_web_logins_failed_total 7\n"));
    EXPECT_THAT(Logs(), Not(HasSubstr("secreto"))) << "the password is never logged";
}

TEST_F(WebApiTest, PlayoutSystemsSendNowPlayingWithBasicAuthentication) {
    const std::string hash = HashPassword("clave");
    Start("[Web]\r\nPasswordHash=" + hash + "\r\n[Txt Options]\r\nTextMode=1\r\n");
    const QByteArray good = "Basic " + QByteArray("admin:clave").toBase64();
    const QByteArray bad = "Basic " + QByteArray("admin:nada").toBase64();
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

// --- the messages and the weekly schedule --------------------------------------------

QJsonObject Message(const QString& text, int every, QJsonArray days, QJsonValue from = {},
                    QJsonValue to = {}) {
    return {{"text", text}, {"every", every}, {"days", days},
            {"from", from}, {"to", to},       {"enabled", true}};
}

QJsonObject Programme(const QString& name, QJsonArray days, const QString& start,
                      const QString& end, QJsonObject values = {}) {
    QJsonObject p{{"name", name}, {"days", days}, {"start", start}, {"end", end}};
    for (auto it = values.begin(); it != values.end(); ++it) {
        p.insert(it.key(), it.value());
    }
    return p;
}

const QJsonArray kWeekdays{"Mon", "Tue", "Wed", "Thu", "Fri"};
const QJsonArray kEveryDayList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

QJsonObject AWeek() {
    return {{"rt_fixed", true},
            {"messages", QJsonArray{Message("LLAMA AL 555 0100", 2, kWeekdays, "07:00", "10:00"),
                                    Message("SUENA {nowplaying}", 1, kEveryDayList)}},
            {"programmes", QJsonArray{Programme("TODO EL DIA", kEveryDayList, "00:00", "24:00",
                                                {{"ps", "radio 1"}, {"pty", 4}, {"ta", false}})}}};
}

QByteArray SettingsBytes(const QTemporaryDir& dir) {
    QFile f(dir.filePath(QStringLiteral("vexa-rds.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A week set from the API: the tab shows it, the settings file keeps it, and GET gives
// it back with what the tab shows beside it, the programme on the air and what comes.
TEST_F(WebApiTest, TheScheduleFromTheApiReachesTheTabAndTheSettingsFile) {
    Start();
    ASSERT_TRUE(client->Session());
    const qint64 versionBefore = client->Get(QStringLiteral("/api/v1/status"))
                                     .Json()["schedule"]
                                     .toObject()["version"]
                                     .toInteger();
    HttpReply reply = client->Change("PUT", QStringLiteral("/api/v1/schedule"), AWeek());
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();

    auto* messages = access->Find<QTableWidget>("TblMessages");
    auto* programmes = access->Find<QTableWidget>("TblSchedule");
    ASSERT_EQ(messages->rowCount(), 2);
    EXPECT_EQ(messages->item(0, 0)->text(), QStringLiteral("LLAMA AL 555 0100"));
    EXPECT_EQ(messages->item(0, 1)->text(),
              QStringLiteral("cada 2 pasadas \u00B7 lun\u2013vie \u00B7 07:00\u201310:00"));
    ASSERT_EQ(programmes->rowCount(), 1);
    EXPECT_EQ(programmes->item(0, 0)->text(), QStringLiteral("TODO EL DIA"));
    EXPECT_THAT(programmes->item(0, 3)->text().toStdString(), HasSubstr("PS RADIO 1"));
    EXPECT_TRUE(access->Find<QCheckBox>("ChkRTFixed")->isChecked());

    const std::string ini = SettingsBytes(dir).toStdString();
    for (const char* line :
         {"[Message1]", "Text=LLAMA AL 555 0100", "Every=2", "Days=Mon-Fri", "From=07:00",
          "[Message2]", "Text=SUENA {nowplaying}", "[Schedule1]", "Name=TODO EL DIA", "End=24:00",
          "PS=RADIO 1", "PTY=4", "TA=0", "RTFixed=1"}) {
        EXPECT_THAT(ini, HasSubstr(std::string(line) + "\r\n")) << line;
    }
    EXPECT_THAT(Logs(), HasSubstr("Schedule changed."));
    EXPECT_THAT(Logs(), HasSubstr("Changed from the web page by a local user at 127.0.0.1."));

    // Back through GET, in the browser's language; what GET gives a PUT takes as it is.
    access->Tick();
    reply = client->Get(QStringLiteral("/api/v1/schedule"), {{"Accept-Language", "en"}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject week = reply.Json();
    EXPECT_TRUE(week["rt_fixed"].toBool());
    const QJsonObject first = week["messages"].toArray()[0].toObject();
    EXPECT_EQ(first["days"].toArray(), kWeekdays);
    EXPECT_EQ(first["to"].toString(), QStringLiteral("10:00"));
    EXPECT_EQ(first["shown"].toObject()["when"].toString(),
              QStringLiteral("every 2 passes \u00B7 Mon\u2013Fri \u00B7 07:00\u201310:00"));
    const QJsonObject programme = week["programmes"].toArray()[0].toObject();
    EXPECT_EQ(programme["ps"].toString(), QStringLiteral("RADIO 1"));
    EXPECT_TRUE(programme["rt"].isNull());
    EXPECT_EQ(programme["pty"].toInt(), 4);
    EXPECT_EQ(week["on_air"].toObject()["name"].toString(), QStringLiteral("TODO EL DIA"));
    EXPECT_THAT(week["on_air_text"].toString().toStdString(), HasSubstr("TODO EL DIA"));
    EXPECT_EQ(week["next_changes"].toArray().size(), 3);
    EXPECT_EQ(week["limits"].toObject()["programmes"].toInt(), 200);
    const QJsonObject status = client->Get(QStringLiteral("/api/v1/status")).Json();
    EXPECT_GT(status["schedule"].toObject()["version"].toInteger(), versionBefore);
    EXPECT_EQ(status["schedule"].toObject()["on_air"].toString(), QStringLiteral("TODO EL DIA"));
    const QByteArray saved = SettingsBytes(dir);
    reply = client->Change("PUT", QStringLiteral("/api/v1/schedule"), week);
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(SettingsBytes(dir), saved) << "the same lists, stored the same";

    // A list left out stays as it is.
    reply = client->Change("PUT", QStringLiteral("/api/v1/schedule"),
                           {{"messages", QJsonArray{}}, {"rt_fixed", false}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_EQ(messages->rowCount(), 0);
    EXPECT_EQ(programmes->rowCount(), 1);
    EXPECT_FALSE(access->Find<QCheckBox>("ChkRTFixed")->isChecked());
    EXPECT_THAT(prompts->warnings, IsEmpty());
    EXPECT_THAT(prompts->confirmations, IsEmpty()) << "the page asks its own question";
}

// Each refusal names the row and the field, in the caller's language, and changes nothing.
TEST_F(WebApiTest, ARefusedScheduleChangesNothingAndSaysWhy) {
    Start();
    ASSERT_TRUE(client->Session());
    ASSERT_EQ(client->Change("PUT", QStringLiteral("/api/v1/schedule"), AWeek()).status, 200);
    const QByteArray iniBefore = SettingsBytes(dir);
    const QJsonObject before = client->Get(QStringLiteral("/api/v1/schedule")).Json();
    QJsonArray twentyOne;
    for (int i = 0; i < 21; ++i) {
        twentyOne.append(Message(QStringLiteral("M%1").arg(i), 1, kEveryDayList));
    }
    struct Case {
        const char* name;
        QJsonObject body;
        const char* language;
        const char* field;
        const char* words;
    };
    const Case cases[] = {
        {"Overlap",
         {{"programmes", QJsonArray{Programme("MANANA", kWeekdays, "07:00", "10:00"),
                                    Programme("NOTICIAS", QJsonArray{"Wed"}, "09:00", "09:30")}}},
         "es",
         "programmes[0].start",
         "«MANANA» coincide con «NOTICIAS» el miércoles de 09:00 a 09:30"},
        {"OverlapInEnglish",
         {{"programmes", QJsonArray{Programme("MANANA", kWeekdays, "07:00", "10:00"),
                                    Programme("NOTICIAS", QJsonArray{"Wed"}, "09:00", "09:30")}}},
         "en",
         "programmes[0].start",
         "overlaps"},
        {"OnlyBlanks",
         {{"messages", QJsonArray{Message("HOLA", 1, kEveryDayList),
                                  Message(QStringLiteral("\u00A1\u00BF"), 1, kEveryDayList)}}},
         "es",
         "messages[1].text",
         "Mensaje 2: El mensaje no tiene ningún carácter que el codificador pueda mostrar"},
        {"WidePs",
         {{"programmes",
           QJsonArray{Programme("X", kWeekdays, "07:00", "10:00", {{"ps", "NUEVE CAR"}})}}},
         "es",
         "programmes[0].ps",
         "Programa 1 (X): El PS tiene 9 caracteres; el máximo es 8."},
        {"TwentyFiveOClock",
         {{"programmes", QJsonArray{Programme("X", kWeekdays, "25:00", "10:00")}}},
         "es",
         "programmes[0].start",
         "«25:00» no es una hora válida"},
        {"WindowBackwards",
         {{"messages", QJsonArray{Message("HOLA", 1, kEveryDayList, "10:00", "07:00")}}},
         "es",
         "messages[0].from",
         "termina antes de empezar"},
        {"NoDays",
         {{"programmes", QJsonArray{Programme("X", QJsonArray{}, "07:00", "10:00")}}},
         "es",
         "programmes[0].days",
         "Elija al menos un día"},
        {"BadDay",
         {{"programmes", QJsonArray{Programme("X", QJsonArray{"Feb 30"}, "07:00", "10:00")}}},
         "es",
         "programmes[0].days",
         "Programa 1: «days» debe ser una lista de días"},
        {"PtyText",
         {{"programmes",
           QJsonArray{Programme("X", kWeekdays, "07:00", "10:00", {{"pty", "News"}})}}},
         "es",
         "programmes[0].pty",
         "número entero"},
        {"TwentyOneMessages",
         {{"messages", twentyOne}},
         "es",
         "messages",
         "Como máximo 20 mensajes"},
        {"NotAList", {{"messages", "HOLA"}}, "es", "messages", "lista de objetos"},
        {"Unknown", {{"colour", 1}}, "es", "colour", "no es un campo conocido"},
    };
    for (const Case& c : cases) {
        const HttpReply reply = client->Change("PUT", QStringLiteral("/api/v1/schedule"), c.body,
                                               {{"Accept-Language", QByteArray(c.language)}});
        EXPECT_EQ(reply.status, 400) << c.name << ": " << reply.body.toStdString();
        EXPECT_EQ(reply.Json()["field"].toString(), QLatin1String(c.field)) << c.name;
        EXPECT_THAT(reply.Json()["error"].toString().toStdString(), HasSubstr(c.words)) << c.name;
    }
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/schedule")).Json(), before);
    EXPECT_EQ(SettingsBytes(dir), iniBefore);
    EXPECT_EQ(access->Find<QTableWidget>("TblMessages")->rowCount(), 2);
    EXPECT_THAT(prompts->warnings, IsEmpty()) << "no box in the window";
    EXPECT_EQ(access->Find<QPushButton>("BtnSchedEdit")->text(), QStringLiteral("Editar"))
        << "the window keeps its language";

    // The operator editing the tab: the page waits its turn, and is told so.
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnSchedEdit")));
    const HttpReply editing =
        client->Change("PUT", QStringLiteral("/api/v1/schedule"), {{"messages", QJsonArray{}}});
    EXPECT_EQ(editing.status, 409);
    EXPECT_THAT(editing.Json()["error"].toString().toStdString(), HasSubstr("editando"));
    ASSERT_TRUE(Click(access->Find<QPushButton>("BtnSchedCancel")));
    EXPECT_EQ(access->Find<QTableWidget>("TblMessages")->rowCount(), 2);
}

// A settings file that cannot be written: the lists rule until the program ends, and the
// answer says so rather than "ok".
TEST_F(WebApiTest, AScheduleThatCannotBeSavedIsNotReportedAsSaved) {
    Start();
    ASSERT_TRUE(client->Session());
    const QString ini = dir.filePath(QStringLiteral("vexa-rds.ini"));
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));
    const HttpReply reply = client->Change("PUT", QStringLiteral("/api/v1/schedule"), AWeek());
    EXPECT_EQ(reply.status, 500) << reply.body.toStdString();
    EXPECT_THAT(reply.Json()["error"].toString().toStdString(),
                HasSubstr("no se pudo guardar en el archivo de configuración"));
    EXPECT_EQ(access->Find<QTableWidget>("TblSchedule")->rowCount(), 1);
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/schedule")).Json()["programmes"].toArray().size(),
              1);
}

TEST_F(WebApiTest, TheScheduleNeedsTheLoginAndTheSessionsCode) {
    const std::string hash = HashPassword("clave");
    Start("[Web]\r\nPasswordHash=" + hash + "\r\n");
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/schedule")).status, 401);
    EXPECT_EQ(client
                  ->Send("PUT", QStringLiteral("/api/v1/schedule"), QJsonDocument(AWeek()).toJson(),
                         {{"Content-Type", "application/json"}})
                  .status,
              401);
    ASSERT_TRUE(client->Login(QStringLiteral("admin"), QStringLiteral("clave")));
    EXPECT_EQ(client->Get(QStringLiteral("/api/v1/schedule")).status, 200);
    EXPECT_EQ(client
                  ->Send("PUT", QStringLiteral("/api/v1/schedule"), QJsonDocument(AWeek()).toJson(),
                         {{"Content-Type", "application/json"}})
                  .status,
              403)
        << "no CSRF token";
    EXPECT_EQ(client->Send("DELETE", QStringLiteral("/api/v1/schedule")).status, 405);
    EXPECT_EQ(access->Find<QTableWidget>("TblSchedule")->rowCount(), 0);
    EXPECT_THAT(SettingsBytes(dir).toStdString(), Not(HasSubstr("[Schedule1]")));
    ASSERT_EQ(client->Change("PUT", QStringLiteral("/api/v1/schedule"), AWeek()).status, 200);
    EXPECT_EQ(access->Find<QTableWidget>("TblSchedule")->rowCount(), 1);
    EXPECT_THAT(Logs(), HasSubstr("Changed from the web page by admin at 127.0.0.1."));
}

}  // namespace
