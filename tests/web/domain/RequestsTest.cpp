// The ranges of what the page and the API may ask for, and the settings file's "Web"
// section.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "web/domain/Metrics.h"
#include "web/domain/Requests.h"
#include "web/domain/WebOptions.h"

using ::testing::HasSubstr;

namespace {

// One parameterised case: a change and the field name expected to be refused.
struct TextCase {
    const char* name;
    TextChange change;
    const char* field;  // "" when the change is fine
};

// Only the given parts are set, and an empty optional leaves that part absent from the change.
TextChange Static(std::optional<std::string> ps, std::optional<std::string> rt,
                  std::optional<int64_t> drts) {
    TextChange c;
    c.ps = std::move(ps);
    c.rt = std::move(rt);
    c.drts = drts;
    return c;
}

// Marks the change as dynamic and sets the scrolling text with its block timing and size.
TextChange Dynamic(std::optional<std::string> text, std::optional<int64_t> secs,
                   std::optional<int64_t> chars) {
    TextChange c;
    c.dynamic = true;
    c.text = std::move(text);
    c.secsPerBlock = secs;
    c.charsPerBlock = chars;
    return c;
}

class TextChecks : public ::testing::TestWithParam<TextCase> {};

// A refused change must name its field, and the spelled message must contain that name.
TEST_P(TextChecks, RefuseWhatTheTabCouldNotHold) {
    const std::optional<FieldProblem> problem = CheckTextChange(GetParam().change);
    if (std::string(GetParam().field).empty()) {
        EXPECT_FALSE(problem) << problem->field;
    } else {
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->field, GetParam().field);
        EXPECT_THAT(Spelled(problem->message), HasSubstr(GetParam().field));
    }
}

// Traced limits: an eight-character PS passes and nine characters fail. A 64-character RT passes,
// and so does DRTS 4, while 5 and -1 fail. Dynamic text of 64 passes and 65 fails. Seconds 30
// pass, while 3 and 31 fail; chars 8 pass and 0 fails. The empty change passes. The last argument
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextChecks,
    ::testing::Values(TextCase{"Full", Static("VEXA RDS", std::string(64, 'A'), 4), ""},
                      TextCase{"Nothing", TextChange{}, ""},
                      TextCase{"LongPs", Static("VEXA RDS!", {}, {}), "ps"},
                      TextCase{"LongRt", Static({}, std::string(10'000, 'A'), {}), "rt"},
                      TextCase{"DrtsHigh", Static({}, {}, 5), "drts"},
                      TextCase{"DrtsNegative", Static({}, {}, -1), "drts"},
                      TextCase{"DynamicFull", Dynamic(std::string(64, 'B'), 30, 8), ""},
                      TextCase{"LongText", Dynamic(std::string(65, 'B'), {}, {}), "text"},
                      TextCase{"SecsLow", Dynamic({}, 3, {}), "secs_per_block"},
                      TextCase{"SecsHigh", Dynamic({}, 31, {}), "secs_per_block"},
                      TextCase{"CharsZero", Dynamic({}, {}, 0), "chars_per_block"}),
    [](const auto& info) { return std::string(info.param.name); });

// AfTenths turns MHz into tenths, for example 99.1 becomes 991. It accepts 87.6 to 107.9 on the
// 0.1 grid, plus 0. The band edges 87.5 and 108.0, off-grid, negative and huge values all give
// nothing.
TEST(StationChecks, FrequenciesAreTheBandsGridOrZero) {
    const struct {
        double mhz;
        std::optional<int> tenths;
    } cases[] = {{0, 0},      {87.6, 876}, {107.9, 1079}, {99.1, 991}, {87.5, {}},
                 {108.0, {}}, {99.15, {}}, {-87.6, {}},   {1e300, {}}, {0.1, {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(AfTenths(c.mhz), c.tenths) << c.mhz;
    }
    StationChange change;
    // In-band frequencies mixed with zeros pass. Adding 99.15 gives a problem whose message quotes
    // that value.
    change.af = std::vector<double>{87.6, 0, 107.9};
    EXPECT_FALSE(CheckStationChange(change));
    change.af->push_back(99.15);
    ASSERT_TRUE(CheckStationChange(change));
    EXPECT_THAT(Spelled(CheckStationChange(change)->message), HasSubstr("99.15"));
    // Ten zeros would each pass alone, so this refusal under "af" comes from the length of the
    // list.
    change.af = std::vector<double>(10, 0.0);
    EXPECT_EQ(CheckStationChange(change)->field, "af");
}

// PTY 31, MS 1 and DI 0 pass. PTY 32 is refused, and after clearing PTY, DI 2 is refused on its
// own.
TEST(StationChecks, ListsKeepToTheirItems) {
    StationChange change;
    change.pty = 31;
    change.ms = 1;
    change.di = 0;
    EXPECT_FALSE(CheckStationChange(change));
    change.pty = 32;
    EXPECT_EQ(CheckStationChange(change)->field, "pty");
    change.pty.reset();
    change.di = 2;
    EXPECT_EQ(CheckStationChange(change)->field, "di");
}

// Names round-trip and are case-sensitive. Any stored value other than the three reads back as
// "chars".
TEST(ScrollNames, ReadBackAsTheyAreWritten) {
    for (const char* name : {"words", "blocks", "chars"}) {
        const auto setting = ScrollSettingFromName(name);
        ASSERT_TRUE(setting) << name;
        EXPECT_EQ(ScrollName(*setting), name);
    }
    EXPECT_FALSE(ScrollSettingFromName("Words"));
    EXPECT_EQ(ScrollName(7), "chars") << "any other stored value scrolls by characters";
}

// Loading a file without the section keeps the defaults, whose user is "admin". Storing the
// defaults back adds no section, so the bytes are unchanged.
TEST(WebSettings, AFileWithoutTheSectionStaysAsItWas) {
    IniFile ini;
    ini.LoadFromBytes("[General]\r\nConnected=1\r\n");
    TWebOptions options;
    LoadWebOptions(ini, options);
    EXPECT_EQ(options, TWebOptions{});
    EXPECT_EQ(WebUser(options), "admin");
    StoreWebOptions(ini, options);
    EXPECT_EQ(ini.ToBytes(), "[General]\r\nConnected=1\r\n");
}

// Every field, including a non-ASCII path, survives writing to a UTF-8 file and reading it back. A
// set with certificate and key files reads as wanting HTTPS.
TEST(WebSettings, ReadBackWhatWasStored) {
    TWebOptions stored;
    stored.Enabled = true;
    stored.Address = "::";
    stored.Port = 8080;
    stored.AllowedNetworks = "192.168.1.0/24, 10.0.0.5";
    stored.User = "estudio";
    stored.PasswordHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    stored.CertFile = "/etc/vexa/certificado ñ.pem";
    stored.KeyFile = "/etc/vexa/clave.pem";
    IniFile ini(IniEncoding::Utf8);
    StoreWebOptions(ini, stored);
    IniFile again;
    again.LoadFromBytes(ini.ToBytes());
    TWebOptions read;
    LoadWebOptions(again, read);
    EXPECT_EQ(read, stored);
    EXPECT_TRUE(WantsHttps(read));
    // Back to the defaults, the section stays, so the file says what it holds.
    StoreWebOptions(again, TWebOptions{});
    EXPECT_THAT(again.ToBytes(), HasSubstr("Enabled=0"));
}

// The block counter is above 32 bits and must print whole. The quote in the version label comes
// out escaped as \".
TEST(Metrics, ThePageIsPrometheusText) {
    MetricsSnapshot s;
    s.linkUp = true;
    s.devicePresent = true;
    s.secondsSinceReply = 2.5;
    s.counters.blocksSent = 12345678901ULL;
    s.counters.nowPlayingNetwork = 3;
    s.webLoginsFailed = 4;
    s.version = "1.0\"x";
    const std::string page = FormatMetrics(s);
    EXPECT_THAT(page, HasSubstr("# TYPE vexa_link_up gauge\nvexa_link_up 1\n"));
    EXPECT_THAT(page, HasSubstr("vexa_blocks_sent_total 12345678901\n"));
    EXPECT_THAT(page, HasSubstr("vexa_now_playing_lines_total{source=\"network\"} 3\n"));
    EXPECT_THAT(page, HasSubstr("vexa_seconds_since_last_reply 2.5\n"));
    EXPECT_THAT(page, HasSubstr("vexa_web_logins_failed_total 4\n"));
    EXPECT_THAT(page, HasSubstr("vexa_build_info{version=\"1.0\\\"x\"} 1\n"));
    // Every sample line names a metric of the program, and every metric has its type.
    std::istringstream lines(page);
    // HELP and TYPE lines are skipped. Every sample line must start with the program's prefix, and
    // its metric must have a TYPE line.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# TYPE ", 0) == 0 || line.rfind("# HELP ", 0) == 0) {
            continue;
        }
        EXPECT_EQ(line.rfind("vexa_", 0), 0U) << line;
        // The metric name is the text before the first '{' or blank, so a labelled line gives its
        // bare name.
        const std::string name = line.substr(0, line.find_first_of("{ "));
        EXPECT_THAT(page, HasSubstr("# TYPE " + name + " ")) << name;
    }
    // A snapshot that has never had a reply leaves out the seconds-since metric entirely.
    MetricsSnapshot never;
    EXPECT_THAT(FormatMetrics(never), ::testing::Not(HasSubstr("seconds_since")));
}

// A block is late only when its delay is strictly above the tick plus the margin.
TEST(Metrics, ABlockIsLateOnlyAfterItsTickAndMargin) {
    EXPECT_FALSE(BlockLate(0));
    EXPECT_FALSE(BlockLate(kPacingTickMs));
    EXPECT_FALSE(BlockLate(kPacingTickMs + kLateMarginMs));
    EXPECT_TRUE(BlockLate(kPacingTickMs + kLateMarginMs + 1));
}

}  // namespace
