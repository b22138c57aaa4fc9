// Messages between passes of the main text, as the encoder receives them from the
// pacing in dynamic mode: the order of blocks, the RT that follows or stays, a
// now-playing line that takes over, one-block texts, and a programme's own main text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/rdstext/domain/Dotted.h"
#include "tests/schedule/domain/Zone.h"
#include "tests/support/Harness.h"
#include "tests/support/OnAir.h"
#include "tests/support/Traffic.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The main RT. In the expectations it scrolls as three 8-character PS blocks, each word group with
// blanks around it.
const std::string kSun = "EL SOL DE LA MANANA";
const std::string kCall = "LLAMA AL 555";

// The "\\r" is the two characters backslash and r, the same form the recorder's commands use (Sent
// compares against "SAVE\\r").
std::string Ps(const char* dotted) {
    return "PS=" + Dotted(dotted) + "\\r";
}

// Pads to the RT field's 64 characters. Callers must pass at most 64 characters, since the padding
// count is 64 minus the length.
std::string Text(const std::string& text) {
    return "TEXT=" + text + std::string(64 - text.size(), ' ') + "\\r";
}

// Every defaults to 1. In the one-block test below, Every 2 gives two passes of the main text
// before each pass of the message.
RotationMessage Message(const std::string& text, int every = 1) {
    RotationMessage m;
    m.Text = text;
    m.Every = every;
    return m;
}

class RotationTest : public ::testing::Test {
protected:
    // Every PS block stays 10 s. Over the 71 s runs below, that means seven blocks, sent at 0, 10,
    // … 60 s.
    RotationTest() {
        TRDSTxtOptions& o = AnsweringInDynamicMode(h);
        o.RTText = kSun;
        o.SecsPerBlock = 10;
        o.TextScrollMode = 0;
    }

    // Each step ticks before advancing 500 ms of harness time. A duration is therefore covered in
    // whole ticks, and the tick at the end time itself is not run.
    void RunFor(int64_t ms) {
        const TDateTime end = h.clock->Now() + static_cast<double>(ms) / kMsPerDay;
        while (h.clock->Now() < end) {
            h.access->Tick();
            h.clock->Advance(500);
        }
    }

    // PS blocks and RT texts as they went out, in order, without queries and SAVE.
    std::vector<std::string> Sent() const {
        // SAVE is dropped so the expectations list only the PS and TEXT commands, in order.
        std::vector<std::string> out;
        for (const std::string& c : traffic.Settings()) {
            if (c != "SAVE\\r") {
                out.push_back(c);
            }
        }
        return out;
    }

    // RTFixed is set on the options before the schedule is handed over, so the schedule is applied
    // with it already in place.
    void Use(std::vector<RotationMessage> messages, bool rtFixed = false) {
        h.access->TxtOptions().RTFixed = rtFixed;
        ScheduleSettings s;
        s.messages = std::move(messages);
        h.access->UseSchedule(s);
    }

    // Declared before traffic, so the harness is fully built before the recorder's constructor
    // receives it.
    FormHarness h{kDebugIni};
    TrafficRecorder traffic{h};
};

TEST_F(RotationTest, AMessageGoesOutBetweenTwoPassesOfTheMainTextWithItsOwnRT) {
    Use({Message(kCall)});
    RunFor(71'000);
    EXPECT_THAT(Sent(), ElementsAre(Text(kSun), Ps("·EL·SOL·"), Ps("·DE·LA··"), Ps("·MANANA·"),
                                    Text(kCall), Ps("LLAMA·AL"), Ps("··555···"), Text(kSun),
                                    Ps("·EL·SOL·"), Ps("·DE·LA··")));
}

// With RTFixed, the message's PS blocks still go out but no TEXT command is sent for it. The only
// TEXT is the main one at the start.
TEST_F(RotationTest, WithRTFijoTheRTStaysOnTheMainText) {
    Use({Message(kCall)}, /*rtFixed=*/true);
    RunFor(71'000);
    EXPECT_THAT(Sent(),
                ElementsAre(Text(kSun), Ps("·EL·SOL·"), Ps("·DE·LA··"), Ps("·MANANA·"),
                            Ps("LLAMA·AL"), Ps("··555···"), Ps("·EL·SOL·"), Ps("·DE·LA··")));
}

// Only the first seven commands are compared: the main text's RT and its three blocks, scrolled
// twice, with no TEXT command in between.
TEST_F(RotationTest, WithoutMessagesTheMainTextScrollsAsBefore) {
    Use({});
    RunFor(71'000);
    const std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 7u);
    EXPECT_THAT(std::vector<std::string>(sent.begin(), sent.begin() + 7),
                ElementsAre(Text(kSun), Ps("·EL·SOL·"), Ps("·DE·LA··"), Ps("·MANANA·"),
                            Ps("·EL·SOL·"), Ps("·DE·LA··"), Ps("·MANANA·")));
}

TEST_F(RotationTest, ANowPlayingLineTakesOverFromAMessageAtTheNextBlock) {
    Use({Message("VISITA WWW.RADIO.ES Y ESCUCHA")});
    // The main text's three blocks, then the message's first.
    for (int i = 0; i < 200 && (Sent().empty() || Sent().back() != Ps("·VISITA·")); ++i) {
        RunFor(500);
    }
    ASSERT_EQ(Sent().back(), Ps("·VISITA·"));
    // The test requires NowPlaying to return an empty text before going on.
    ASSERT_TRUE(h.form->NowPlaying("ARTISTA - TEMA", TVexaRDSMainForm::NowPlayingOrigin::Command)
                    .isEmpty());
    // Clears the record so that only what follows the now-playing line is checked. Within one 10 s
    // block the new RT and its first block replace the rest of the message.
    traffic.Clear();
    RunFor(11'000);
    EXPECT_THAT(Sent(), ElementsAre(Text("ARTISTA - TEMA"), Ps("ARTISTA·")));
}

TEST_F(RotationTest, AOneBlockMainTextIsNotSentAgainButCountsItsPasses) {
    h.access->TxtOptions().RTText = "RADIO 1";
    Use({Message("WWW", 2)});
    RunFor(61'000);
    // RADIO 1 for two passes of ten seconds, WWW for one, and so on; never sent twice in a row.
    EXPECT_THAT(Sent(), ElementsAre(Text("RADIO 1"), Ps("RADIO·1·"), Text("WWW"), Ps("··WWW···"),
                                    Text("RADIO 1"), Ps("RADIO·1·"), Text("WWW"), Ps("··WWW···")));
    // Indices into seen, the full record, since MsBetween measures between entries of it. rfind
    // with position 0 is a starts-with test.
    const std::vector<size_t> at = [&] {
        std::vector<size_t> blocks;
        for (size_t i = 0; i < traffic.seen.size(); ++i) {
            if (traffic.seen[i].command.rfind("PS=", 0) == 0) {
                blocks.push_back(i);
            }
        }
        return blocks;
    }();
    ASSERT_GE(at.size(), 3u);
    // The gap of 20 to 21.5 s between the first two blocks shows two 10 s passes with the
    // one-block text not sent again in between. It allows up to three ticks of lateness.
    EXPECT_GE(traffic.MsBetween(at[0], at[1]), 20'000) << "two passes of the main text";
    EXPECT_LT(traffic.MsBetween(at[0], at[1]), 21'500);
    EXPECT_GE(traffic.MsBetween(at[1], at[2]), 10'000) << "one pass of the message";
}

TEST_F(RotationTest, AProgrammesOwnTextAndRTRunWhileItIsOnTheAir) {
    const InZone zone("Europe/Madrid");
    // In June, Madrid is UTC+2, so 07:59:55 UTC is 09:59:55 local time. Start and End are minutes
    // after midnight: 600 and 660.
    h.clock->FollowZone(UtcMs(2025, 6, 2, 7, 59, 55));  // Monday 09:59:55
    ScheduleSettings s;
    ScheduleEntry e;
    e.Name = "MAGACIN";
    e.Days = kEveryDay;
    e.Start = 10 * 60;
    e.End = 11 * 60;
    e.Values.Text = "EL MAGACIN";
    e.Values.RT = "EL MAGACIN DE LA MANANA";
    s.entries.push_back(e);
    h.access->UseSchedule(s);
    // Ends at 09:59:59, so the 10:00 boundary falls inside the 30 s recorded next.
    RunFor(4000);
    traffic.Clear();
    RunFor(30'000);
    const std::vector<std::string> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Text("EL MAGACIN DE LA MANANA")), 1)
        << "the programme's RT, sent once and held";
    // The programme's Text "EL MAGACIN" is split into these two blocks, and the main text's blocks
    // must not appear.
    EXPECT_THAT(sent, ::testing::Contains(Ps("···EL···")));
    EXPECT_THAT(sent, ::testing::Contains(Ps("MAGACIN·")));
    EXPECT_THAT(sent, ::testing::Not(::testing::Contains(Ps("·EL·SOL·"))));
}

}  // namespace
