// The now-playing text from outside, on the real window in virtual time: the one entry
// takes the text file's path, only in dynamic mode; which source wins; and the network
// row of the text tab with its checks, its settings and its status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "rdstext/domain/TextFile.h"
#include "tests/rdstext/domain/Dotted.h"
#include "tests/support/Harness.h"
#include "tests/support/LayoutChecks.h"
#include "tests/support/OnAir.h"
#include "tests/support/Operator.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Origin = TVexaRDSMainForm::NowPlayingOrigin;

const std::string kSun = "EL SOL DE LA MANANA";

// Builds the TEXT command the tests expect: the text padded with spaces to 64 bytes, then the two
// characters backslash and r as the recorder holds them. The min keeps the padding at zero for
// texts of 64 bytes or more instead of letting the unsigned subtraction wrap. For example, "HOLA"
// gets 60 spaces, and a 70-byte text gets none.
std::string TextCommandFor(const std::string& text) {
    return "TEXT=" + text + std::string(64 - std::min<size_t>(64, text.size()), ' ') + "\\r";
}

// Wraps Dotted's result for a block as the PS command, with the same literal backslash-r ending as
// TEXT.
std::string Ps(const char* dotted) {
    return "PS=" + Dotted(dotted) + "\\r";
}

// A port free for TCP and UDP on the loopback address, for the window's own input.
quint16 FreePort() {
    // Each attempt lets the system pick a TCP port on loopback, then checks that UDP can bind the
    // same number. If no attempt out of 20 succeeds, it returns 0, and callers assert against that
    // value.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer tcp;
        // A failed listen yields no port number to try, so it moves on to the next attempt.
        if (!tcp.listen(QHostAddress::LocalHost, 0)) {
            continue;
        }
        QUdpSocket udp;
        // DontShareAddress makes the bind fail when another UDP socket already holds the port, so
        // only a number free for both protocols is returned.
        if (udp.bind(QHostAddress::LocalHost, tcp.serverPort(),
                     QAbstractSocket::DontShareAddress)) {
            // Both sockets close when this scope ends, so the window can bind the port afterwards.
            // Another program could still take it in between.
            return tcp.serverPort();
        }
    }
    return 0;
}

class NowPlayingTest : public ::testing::Test {
protected:
    // Every test in this fixture starts in dynamic mode with the typed text kSun and 10 s per
    // block. The timing bounds below are derived from that 10 s.
    NowPlayingTest() {
        TRDSTxtOptions& o = AnsweringInDynamicMode(h);
        o.RTText = kSun;
        o.SecsPerBlock = 10;
    }

    // Hands the bytes to the form's single now-playing entry, as if they came from 127.0.0.1. It
    // returns the refusal message, and the tests read an empty result as "taken". Origin defaults
    // to Command.
    QString Give(const std::string& bytes, Origin origin = Origin::Command) {
        return h.form->NowPlaying(bytes, origin, QStringLiteral("127.0.0.1"));
    }

    // Ticks every 500 ms of virtual time until a PS block has gone out.
    void RunUntilNextBlock(int64_t limitMs = 20'000) {
        // The count taken before the loop is what the loop compares against, so it stops at the
        // first new PS command.
        const size_t blocks = Blocks().size();
        // TDateTime counts days, so the millisecond limit is divided by kMsPerDay. The default
        // 20'000 ms allows about 40 ticks of 500 ms. Running out of time is not a failure here;
        // the caller's later assertions catch it.
        const TDateTime end = h.clock->Now() + static_cast<double>(limitMs) / kMsPerDay;
        while (Blocks().size() == blocks && h.clock->Now() < end) {
            h.access->Tick();
            h.clock->Advance(500);
        }
    }

    // Runs by virtual time rather than by a count of ticks, so any clock advance made inside Tick
    // also shortens the loop.
    void RunFor(int64_t ms) {
        const TDateTime end = h.clock->Now() + static_cast<double>(ms) / kMsPerDay;
        while (h.clock->Now() < end) {
            h.access->Tick();
            h.clock->Advance(500);
        }
    }

    // When each PS block went out.
    [[nodiscard]] std::vector<TDateTime> BlockTimes() const {
        // rfind with position 0 is a starts-with test, so only commands beginning with "PS=" are
        // kept, in the order they were seen.
        std::vector<TDateTime> at;
        for (const SeenCommand& c : traffic.seen) {
            if (c.command.rfind("PS=", 0) == 0) {
                at.push_back(c.at);
            }
        }
        return at;
    }

    [[nodiscard]] std::vector<std::string> Blocks() const {
        std::vector<std::string> blocks;
        for (const SeenCommand& c : traffic.seen) {
            if (c.command.rfind("PS=", 0) == 0) {
                blocks.push_back(c.command);
            }
        }
        return blocks;
    }

    // Reads the recorder's settings rather than every command seen. The "TEXT=" prefix also
    // excludes "TEXT?" queries.
    [[nodiscard]] std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const std::string& c : traffic.Settings()) {
            if (c.rfind("TEXT=", 0) == 0) {
                texts.push_back(c);
            }
        }
        return texts;
    }

    // The inner block closes the stream, so the content is on disk before the modification time is
    // set. Setting the time afterwards lets tests make the file look old or newly changed,
    // whatever the real clock says.
    void WriteFile(const std::string& content, std::filesystem::file_time_type time) {
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << content;
        }
        std::filesystem::last_write_time(file, time);
    }

    // Members initialise in declaration order, so h exists before traffic attaches to it and
    // before file asks it for a path.
    FormHarness h{kDebugIni};
    TrafficRecorder traffic{h};
    std::filesystem::path file = h.Path(QStringLiteral("ahora.txt")).toStdString();
};

TEST_F(NowPlayingTest, TextBecomesTheNextBlocksAtTheRunningTextsNextDueTime) {
    // The first block of kSun goes out at the start. The 3 s advance then puts the new text in the
    // middle of a block interval.
    RunUntilNextBlock();
    ASSERT_THAT(Blocks(), ElementsAre(Ps("·EL·SOL·")));
    h.clock->Advance(3000);

    // An empty return means the command was taken.
    EXPECT_TRUE(Give("Artista - Tema").isEmpty());
    RunUntilNextBlock();

    EXPECT_THAT(Blocks(), ElementsAre(Ps("·EL·SOL·"), Ps("ARTISTA·")));
    // Only two TEXT commands go out, the running text and then the given one in upper case. The
    // given text does not start a fresh send of its own outside the block schedule.
    EXPECT_THAT(Texts(), ElementsAre(TextCommandFor(kSun), TextCommandFor("ARTISTA - TEMA")));
    // Where the old text's next block would have gone: more than SecsPerBlock after the
    // last one, within one tick of it.
    ASSERT_EQ(BlockTimes().size(), 2u);
    const int64_t gap = ElapsedMs(BlockTimes()[0], BlockTimes()[1]);
    // The bounds are strictly more than the 10 s per block and at most 10'000 + 1'000 + 500 ms
    // after the first block.
    EXPECT_GT(gap, 10'000);
    EXPECT_LE(gap, 10'000 + 1'000 + 500);
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Now-playing text from command: \"ARTISTA - TEMA\"."));
}

TEST_F(NowPlayingTest, StaticModeRefusesNamingTheModeAndWritesNothing) {
    // The mode is switched before anything is given. The ini contents and the port's write count
    // are snapshotted so that anything written later shows up.
    h.access->TxtOptions().TextMode = kStaticTextMode;
    const std::string ini = h.ReadIni();
    const size_t mark = h.port->written.size();

    const QString refusal = Give("Artista - Tema");
    // 40 ticks of 500 ms is 20 s of virtual time, two block intervals at 10 s, enough for any
    // accepted text to have gone out.
    for (int i = 0; i < 40; ++i) {
        h.access->Tick();
        h.clock->Advance(500);
    }

    // The refusal shown to the sender names the mode.
    EXPECT_THAT(refusal.toStdString(), HasSubstr("Estático"));
    EXPECT_THAT(h.CommandsSince(mark), Not(Contains(::testing::StartsWith("TEXT="))));
    EXPECT_THAT(h.CommandsSince(mark), Not(Contains(::testing::StartsWith("PS="))));
    EXPECT_EQ(h.ReadIni(), ini);
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Now-playing text from command refused: the text mode is "
                                        "static."));
    // Dynamic mode later does not bring the refused text back.
    h.access->TxtOptions().TextMode = kDynamicTextMode;
    // Back in dynamic mode, only the typed text has ever been sent.
    RunUntilNextBlock();
    EXPECT_THAT(Texts(), ElementsAre(TextCommandFor(kSun)));
}

// ---- Whether the text will go on the air ----

struct PortState {
    // Used as the test name and by PrintTo.
    const char* name;
    // Copied into the port settings' autoReconnect before the port goes down.
    bool reopening;      // AutoReconnect
    bool operatorStops;  // "Desconectar" rather than a loss
    // The outcome the test expects: whether the command is accepted.
    bool taken;
};

void PrintTo(const PortState& c, std::ostream* os) {
    *os << c.name;
}

class NowPlayingPortTest : public NowPlayingTest,
                           public ::testing::WithParamInterface<PortState> {};

TEST_P(NowPlayingPortTest, CommandIsTakenOnlyWhenTheTextWillGoOnTheAir) {
    const PortState& c = GetParam();
    // Running to the first block leaves the port connected before it is taken down.
    RunUntilNextBlock();
    SerialSettings settings = h.port->Settings();
    settings.autoReconnect = c.reopening;
    h.port->SetSettings(settings);
    // Clicking BtnConnect stands for the operator disconnecting. Lose simulates a port error
    // instead.
    if (c.operatorStops) {
        ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnConnect")));
    } else {
        h.port->Lose(QStringLiteral("EIO"));
    }
    ASSERT_FALSE(h.port->Connected());

    const QString refusal = Give("Artista - Tema");

    // An empty refusal must match "taken". The message is printed when it does not.
    EXPECT_EQ(refusal.isEmpty(), c.taken) << refusal.toStdString();
    if (c.taken) {
        // Sent once the port is back.
        h.port->ReopenNow();
        RunUntilNextBlock();
        EXPECT_THAT(Texts(), Contains(TextCommandFor("ARTISTA - TEMA")));
    } else {
        EXPECT_THAT(refusal.toStdString(), HasSubstr("no está conectado"));
        EXPECT_THAT(h.ReadLogs(),
                    HasSubstr("Now-playing text from command refused: the port is closed."));
    }
}

// Only a port lost while reopening is on accepts the command. A port lost with reopening off, or
// stopped by the operator, is refused with the "no está conectado" message.
INSTANTIATE_TEST_SUITE_P(Table, NowPlayingPortTest,
                         ::testing::Values(PortState{"LostWhileReopeningWaits", true, false, true},
                                           PortState{"LostWithReopeningOff", false, false, false},
                                           PortState{"StoppedByTheOperator", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The same shaping as the text file's first line ----

struct SameAsFile {
    const char* name;
    // Raw bytes, which can hold any byte value, given unchanged to the file, the command and the
    // network.
    std::string bytes;
};

void PrintTo(const SameAsFile& c, std::ostream* os) {
    *os << c.name;
}

class NowPlayingShapingTest : public NowPlayingTest,
                              public ::testing::WithParamInterface<SameAsFile> {};

TEST_P(NowPlayingShapingTest, CommandAndNetworkGiveWhatTheFileWouldGive) {
    const std::string bytes = GetParam().bytes;
    TRDSTxtOptions& o = h.access->TxtOptions();
    // The file source runs first, and what it sends becomes the reference for the other two
    // sources.
    o.ReadFromFile = true;
    o.TextFileName = file.string();
    // Written a while ago: the file source reads a file once it has stopped changing.
    WriteFile(bytes, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    RunUntilNextBlock();
    ASSERT_EQ(Texts().size(), 1u);
    const std::string fromFile = Texts().back();

    // Switching back to the typed text with a different value makes the next outside text a
    // change, so it is sent again as a new TEXT command.
    o.ReadFromFile = false;
    o.RTText = "OTRA COSA";
    RunUntilNextBlock();
    // Sent as a command. The next TEXT must equal the one the file produced.
    Give(bytes, Origin::Command);
    RunUntilNextBlock();
    EXPECT_EQ(Texts().back(), fromFile) << "command";

    // An intermediate command text makes the network line differ from what is on the air, so it
    // produces a TEXT command of its own.
    Give("OTRA", Origin::Command);
    RunUntilNextBlock();
    // Network input is taken only when the network is the chosen source.
    o.ReadFromNetwork = true;
    Give(bytes, Origin::Network);
    RunUntilNextBlock();
    EXPECT_EQ(Texts().back(), fromFile) << "network";
}

// The NulBytes case passes its length, 12, so the string keeps the bytes after the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, NowPlayingShapingTest,
    ::testing::Values(SameAsFile{"Utf8Accents", "M\xC3\xBAsica en vivo\nsegunda l\xC3\xADnea"},
                      SameAsFile{"Windows1252Accents",
                                 "Canci\xF3n de la ma\xF1"
                                 "ana"},
                      SameAsFile{"InvalidUtf8", "Tema \xFF\xFE\x80 final"},
                      SameAsFile{"NulBytes", std::string("A\0B\0C - TEMA", 12)},
                      SameAsFile{"CrLfLine", "Primera\r\nSegunda"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NowPlayingTest, MebibyteCommandLineIsBoundedLikeTheFile) {
    // The line is 1 << 20 = 1,048,576 bytes, followed by a second line.
    Give(std::string(1 << 20, 'x') + "\nfin");
    RunUntilNextBlock();
    ASSERT_EQ(Texts().size(), 1u);
    // The TEXT command holds only the first 64 characters, upper-cased, with no padding left.
    EXPECT_EQ(Texts()[0], "TEXT=" + std::string(64, 'X') + "\\r");
    // The stored first line is cut to kMaxFirstLineBytes, the same limit the file source applies.
    EXPECT_EQ(h.access->LastSentText().size(), kMaxFirstLineBytes);
}

// ---- Which source wins ----

TEST_F(NowPlayingTest, TypedTextTakesOverAgainWhenTheOperatorChangesIt) {
    // The first block is sent before the command, so the command's text replaces a running text.
    RunUntilNextBlock();
    Give("Por orden");
    RunUntilNextBlock();
    ASSERT_EQ(Texts().back(), TextCommandFor("POR ORDEN"));

    // Changing the typed text on the tab counts as a source change and replaces the command text
    // at the next block.
    h.access->TxtOptions().RTText = "NUEVO RT";
    RunUntilNextBlock();
    EXPECT_EQ(Texts().back(), TextCommandFor("NUEVO RT"));
    EXPECT_THAT(h.ReadLogs(), HasSubstr("Now-playing text replaced: the chosen source changed."));
}

// The file is the chosen source and is older than an hour when first read.
TEST_F(NowPlayingTest, TextFileTakesOverAgainAtItsNextChange) {
    TRDSTxtOptions& o = h.access->TxtOptions();
    o.ReadFromFile = true;
    o.TextFileName = file.string();
    const auto t0 = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    WriteFile("Del archivo\n", t0);
    RunUntilNextBlock();
    ASSERT_EQ(Texts().back(), TextCommandFor("DEL ARCHIVO"));

    Give("Por orden");
    RunUntilNextBlock();
    ASSERT_EQ(Texts().back(), TextCommandFor("POR ORDEN"));
    // 25 s covers more than one block interval. The file is read again but keeps its time and
    // content, so the command text stays.
    RunFor(25'000);  // the file, unchanged and looked at again, does not take over
    EXPECT_EQ(Texts().back(), TextCommandFor("POR ORDEN"));

    // Moving the modification time 5 minutes forward marks the file as changed, and the new line
    // takes over.
    WriteFile("Nuevo tema\n", t0 + std::chrono::minutes(5));
    RunFor(25'000);
    EXPECT_EQ(Texts().back(), TextCommandFor("NUEVO TEMA"));
}

// The command and network origins replace each other in turn. Each new text is sent once, in the
// order given.
TEST_F(NowPlayingTest, NetworkLineTakesOverFromTheCommandAndTheCommandFromTheNetwork) {
    h.access->TxtOptions().ReadFromNetwork = true;
    Give("De la red", Origin::Network);
    RunUntilNextBlock();
    Give("Por orden", Origin::Command);
    RunUntilNextBlock();
    Give("Otra vez la red", Origin::Network);
    RunUntilNextBlock();
    EXPECT_THAT(Texts(), ElementsAre(TextCommandFor("DE LA RED"), TextCommandFor("POR ORDEN"),
                                     TextCommandFor("OTRA VEZ LA RED")));
}

TEST_F(NowPlayingTest, ChoosingAnotherSourceDropsTheTextFromOutside) {
    TRDSTxtOptions& o = h.access->TxtOptions();
    o.ReadFromNetwork = true;
    Give("De la red", Origin::Network);
    RunUntilNextBlock();
    // Turning the network source off returns to the typed text. The network text is dropped, not
    // kept.
    o.ReadFromNetwork = false;  // typed text chosen on the tab
    RunUntilNextBlock();
    EXPECT_EQ(Texts().back(), TextCommandFor(kSun));
}

TEST_F(NowPlayingTest, EmptyLineLeavesTheTypedTextAsABlankFileLineDoes) {
    Give("Algo");
    RunUntilNextBlock();
    // An empty line acts like a blank first line in the file: the typed text kSun goes out again.
    Give("");
    RunUntilNextBlock();
    EXPECT_EQ(Texts().back(), TextCommandFor(kSun));
}

// ---- The network row of the text tab ----

class NetworkRowTest : public ::testing::Test {
protected:
    // Builds the harness per test so the ini can be chosen first. The extra settings are appended
    // to kDebugIni, then the form is shown, connected and polled.
    void Start(const std::string& ini) {
        h = std::make_unique<FormHarness>(std::string(kDebugIni) + ini);
        h->form->show();
        h->ConnectAndPoll();
    }
    // EXPECT_NE records the missing widget by name without stopping the test, and the pointer is
    // still returned.
    template <typename W = QWidget>
    W* Get(const char* name) {
        W* w = h->access->Find<W>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QCheckBox* Check(const char* name) { return Get<QCheckBox>(name); }
    QLineEdit* Edit(const char* name) { return Get<QLineEdit>(name); }
    // The network status is read from the label's tooltip. An empty tooltip means no status.
    QString Status() { return Get<QLabel>("LblNetworkStatus")->toolTip(); }

    std::unique_ptr<FormHarness> h;
};

// TextMode=1 is dynamic mode. Lines end in CRLF, the form the ini assertions below also expect.
constexpr const char* kDynamic = "[Txt Options]\r\nTextMode=1\r\nRTText=EL SOL\r\n";

TEST_F(NetworkRowTest, OneSourceAtATimeAndTheFieldsFollowTheChoice) {
    Start(kDynamic);
    // BtnTxtEdit puts the tab into editing. Before any source is chosen, the port field is
    // disabled.
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtEdit")));
    EXPECT_FALSE(Edit("EdNetworkPort")->isEnabled());
    ASSERT_TRUE(Click(Check("ChkTextFromFile")));
    // Checking the network source clears the file source, so only one outside source is ever
    // checked at a time.
    ASSERT_TRUE(Click(Check("ChkTextFromNetwork")));
    EXPECT_FALSE(Check("ChkTextFromFile")->isChecked());
    EXPECT_FALSE(Edit("EdTextFromFile")->isEnabled());
    EXPECT_TRUE(Edit("EdNetworkPort")->isEnabled());
    // The allowed-senders field stays disabled until ChkNetworkOpen is checked.
    EXPECT_FALSE(Edit("EdNetworkAllowed")->isEnabled());
    ASSERT_TRUE(Click(Check("ChkNetworkOpen")));
    EXPECT_TRUE(Edit("EdNetworkAllowed")->isEnabled());
    ASSERT_TRUE(Click(Check("ChkTextFromFile")));
    EXPECT_FALSE(Check("ChkTextFromNetwork")->isChecked());
    EXPECT_FALSE(Edit("EdNetworkPort")->isEnabled());
    // Changing the tab must not make the layout of TBBasic clash with the three RDS state labels.
    EXPECT_THAT(LayoutProblems(Get("TBBasic"), {Get("LblRDSStatePS"), Get("LblRDSStateRT1"),
                                                Get("LblRDSStateRT2")}),
                IsEmpty());
}

struct BadFields {
    const char* name;
    const char* port;
    bool open;
    const char* allowed;
    // Part of the warning text expected for this input.
    const char* warning;
};

void PrintTo(const BadFields& c, std::ostream* os) {
    *os << c.name;
}

class NetworkRowRefusal : public NetworkRowTest, public ::testing::WithParamInterface<BadFields> {};

// Each bad input gives exactly one warning and no save confirmation. The tab stays in editing, the
// ini is unchanged and the network source is not switched on.
TEST_P(NetworkRowRefusal, OkWarnsStaysInEditingAndStoresNothing) {
    const BadFields& c = GetParam();
    Start(kDynamic);
    const std::string ini = h->ReadIni();
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtEdit")));
    ASSERT_TRUE(Click(Check("ChkTextFromNetwork")));
    ASSERT_TRUE(Type(Edit("EdNetworkPort"), QString::fromLatin1(c.port)));
    if (c.open) {
        ASSERT_TRUE(Click(Check("ChkNetworkOpen")));
        ASSERT_TRUE(Type(Edit("EdNetworkAllowed"), QString::fromLatin1(c.allowed)));
    }
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtOk")));
    ASSERT_EQ(h->prompts->warnings.size(), 1);
    EXPECT_THAT(h->prompts->warnings.first().toStdString(), HasSubstr(c.warning));
    EXPECT_TRUE(h->access->Editing());
    EXPECT_TRUE(h->prompts->confirmations.isEmpty());
    EXPECT_EQ(h->ReadIni(), ini);
    EXPECT_FALSE(h->access->TxtOptions().ReadFromNetwork);
}

// A port must lie between 1 and 65535, and an empty port is refused the same way. With the network
// open, the sender list must be non-empty and every entry must be an address; the offending entry
// is quoted in «».
INSTANTIATE_TEST_SUITE_P(
    Table, NetworkRowRefusal,
    ::testing::Values(BadFields{"PortZero", "0", false, "", "entre 1 y 65535"},
                      BadFields{"Port70000", "70000", false, "", "entre 1 y 65535"},
                      BadFields{"NoPort", "", false, "", "entre 1 y 65535"},
                      BadFields{"OpenWithoutSenders", "7700", true, "", "Indique qué equipos"},
                      BadFields{"SenderThatIsNoAddress", "7700", true, "192.168.1.20, estudio",
                                "«estudio»"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SenderList {
    const char* name;
    const char* allowed;
    // Null means the list should produce no warning at all.
    const char* everyone;  // the entry warned about; none when nullptr
};

void PrintTo(const SenderList& c, std::ostream* os) {
    *os << c.name;
}

class SendersThatAreEveryone : public NetworkRowTest,
                               public ::testing::WithParamInterface<SenderList> {};

TEST_P(SendersThatAreEveryone, AreWarnedAboutBeforeTheSaveIsAsked) {
    const SenderList& c = GetParam();
    Start(kDynamic);
    const std::string ini = h->ReadIni();
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtEdit")));
    ASSERT_TRUE(Click(Check("ChkTextFromNetwork")));
    ASSERT_TRUE(Type(Edit("EdNetworkPort"), QStringLiteral("7700")));
    ASSERT_TRUE(Click(Check("ChkNetworkOpen")));
    ASSERT_TRUE(Type(Edit("EdNetworkAllowed"), QString::fromLatin1(c.allowed)));
    // The queued answer "No" is given to the save confirmation, so nothing is saved and the tab
    // stays in editing.
    h->prompts->answers = {false};  // the operator thinks again

    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtOk")));

    if (c.everyone == nullptr) {
        EXPECT_TRUE(h->prompts->warnings.isEmpty()) << h->prompts->warnings.join(' ').toStdString();
    } else {
        ASSERT_EQ(h->prompts->warnings.size(), 1);
        EXPECT_THAT(h->prompts->warnings.first().toStdString(),
                    HasSubstr(std::string("«") + c.everyone + "» abre la entrada a cualquier"));
    }
    // A warning, not a refusal: the save is still asked, and "No" keeps the editing.
    EXPECT_EQ(h->prompts->confirmations.size(), 1);
    EXPECT_TRUE(h->access->Editing());
    EXPECT_EQ(h->ReadIni(), ini);
}

INSTANTIATE_TEST_SUITE_P(Table, SendersThatAreEveryone,
                         ::testing::Values(SenderList{"EveryIPv4", "0.0.0.0/0", "0.0.0.0/0"},
                                           SenderList{"EveryIPv6", "::/0", "::/0"},
                                           SenderList{"AmongOthers", "192.168.1.20, ::/0", "::/0"},
                                           SenderList{"ALocalNetwork", "192.168.1.0/24, 10.0.0.0/8",
                                                      nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkRowTest, LettersCannotBeTypedIntoThePort) {
    Start(kDynamic);
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtEdit")));
    ASSERT_TRUE(Click(Check("ChkTextFromNetwork")));
    // Only the digits are kept, so "7a7-0b0" becomes "7700".
    ASSERT_TRUE(Type(Edit("EdNetworkPort"), QStringLiteral("7a7-0b0")));
    EXPECT_EQ(Edit("EdNetworkPort")->text(), QStringLiteral("7700"));
}

TEST_F(NetworkRowTest, AcceptedChoiceIsStoredListensAndShowsWhatCameLast) {
    // Real sockets are used here, so the port has to be free on this machine.
    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    Start(kDynamic);
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtEdit")));
    ASSERT_TRUE(Click(Check("ChkTextFromNetwork")));
    ASSERT_TRUE(Type(Edit("EdNetworkPort"), QString::number(port)));
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtOk")));
    ASSERT_TRUE(h->prompts->warnings.isEmpty()) << h->prompts->warnings.join(' ').toStdString();

    // With the network left closed, the ini stores NetworkOpen=0, and the status says input comes
    // only from this machine.
    EXPECT_THAT(h->ReadIni(), HasSubstr("ReadFromNetwork=1\r\nNetworkPort=" + std::to_string(port) +
                                        "\r\nNetworkOpen=0\r\n"));
    EXPECT_THAT(Status().toStdString(),
                HasSubstr("Escuchando en el puerto " + std::to_string(port) +
                          " (TCP y UDP), solo de este equipo."));

    QUdpSocket sender;
    // A real UDP datagram, so reception runs through the event loop and not through Give.
    sender.writeDatagram("Artista - Tema\n", QHostAddress::LocalHost, port);
    // qWaitFor keeps processing events for up to 5 s until the status shows the last received
    // text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().contains(QStringLiteral("Último")); }, 5000));
    EXPECT_THAT(Status().toStdString(), HasSubstr("Último texto: ARTISTA - TEMA (a las "));
    EXPECT_THAT(Status().toStdString(), HasSubstr(", de 127.0.0.1)."));
    EXPECT_THAT(h->ReadLogs(), HasSubstr("Now-playing text from network (127.0.0.1): "
                                         "\"ARTISTA - TEMA\"."));
    EXPECT_THAT(h->ReadLogs(), HasSubstr("Listening for now-playing text on the loopback address"));

    // Back to the typed text: the port is given back.
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtEdit")));
    ASSERT_TRUE(Click(Check("ChkTextFromNetwork")));
    ASSERT_TRUE(Click(Get<QPushButton>("BtnTxtOk")));
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port));
    EXPECT_THAT(h->ReadIni(), HasSubstr("ReadFromNetwork=0\r\n"));
}

TEST_F(NetworkRowTest, PortOutOfRangeInTheSettingsFileIsReportedAndNothingListens) {
    // A port out of range in the settings file is not rejected at load. It is reported on the tab
    // and in the log, and the field still shows 70000.
    Start(std::string(kDynamic) + "ReadFromNetwork=1\r\nNetworkPort=70000\r\n");
    EXPECT_THAT(Status().toStdString(), HasSubstr("el puerto 70000 no es válido"));
    EXPECT_EQ(Edit("EdNetworkPort")->text(), QStringLiteral("70000"));
    EXPECT_THAT(h->ReadLogs(),
                HasSubstr("Now-playing network input not started: port 70000 is outside 1 to "
                          "65535."));
}

// The log is Windows-1252: a sender list from the settings file is written in it as
// every other text from outside, what has no printable form as \xNN.
struct LoggedEntry {
    const char* name;
    // Raw bytes, as they are placed in the ini.
    const char* entry;  // as the settings file holds it
    // What the log line must contain after conversion to the log's encoding.
    const char* logged;
};

void PrintTo(const LoggedEntry& c, std::ostream* os) {
    *os << c.name;
}

class UnusableSenderFromTheFile : public NetworkRowTest,
                                  public ::testing::WithParamInterface<LoggedEntry> {};

TEST_P(UnusableSenderFromTheFile, IsLoggedInTheLogsEncoding) {
    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    // The sender entry comes only from the file, so it is checked when the input starts, not when
    // the tab is confirmed.
    Start(std::string(kDynamic) + "ReadFromNetwork=1\r\nNetworkPort=" + std::to_string(port) +
          "\r\nNetworkAllowed=" + GetParam().entry + "\r\n");
    EXPECT_THAT(h->ReadLogs(),
                HasSubstr(std::string("not an address, ignored: ") + GetParam().logged + "."));
}

// A byte that converts is written in the log's encoding. An invalid sequence is logged as the
// escaped bytes of its replacement character, and a control byte as \x01.
INSTANTIATE_TEST_SUITE_P(Table, UnusableSenderFromTheFile,
                         ::testing::Values(LoggedEntry{"Utf8",
                                                       "est\xC3\xBA"
                                                       "dio",
                                                       "est\xFA"
                                                       "dio"},
                                           LoggedEntry{"InvalidUtf8",
                                                       "est\xFF"
                                                       "dio",
                                                       "est\\xEF\\xBF\\xBD"
                                                       "dio"},
                                           LoggedEntry{"ControlByte",
                                                       "est\x01"
                                                       "dio",
                                                       "est\\x01"
                                                       "dio"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NetworkRowTest, StaticModeNeverListens) {
    const quint16 port = FreePort();
    // Static mode with the network source set: the port must stay free to listen on, and the
    // status stays empty.
    Start("[Txt Options]\r\nTextMode=0\r\nReadFromNetwork=1\r\nNetworkPort=" +
          std::to_string(port) + "\r\n");
    QTcpServer free;
    EXPECT_TRUE(free.listen(QHostAddress::LocalHost, port));
    EXPECT_TRUE(Status().isEmpty());
}

TEST_F(NetworkRowTest, PortHeldByAnotherProgramShowsOnTheTab) {
    // Another listener holds an ephemeral port first, so the window's attempt to bind it fails.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    Start(std::string(kDynamic) +
          "ReadFromNetwork=1\r\nNetworkPort=" + std::to_string(other.serverPort()) + "\r\n");
    EXPECT_THAT(Status().toStdString(), HasSubstr("ya está en uso por otro programa"));
}

}  // namespace
