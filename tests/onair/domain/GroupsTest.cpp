/*
 * Feeds GroupDecoder with groups built by the test modulator, without the bit layer in between.
 * Received wraps each sent group as an RdsGroup whose four blocks are all clean, and Receive runs
 * a GroupSource for a given number of groups. The resulting Picture is compared with
 * test::Expected for the station: exactly, or through test::AgreesWith while blocks are lost.
 * Several tests switch the source's station mid-stream with SetStation to see when new values
 * replace shown ones, and they treat Apply's return value as the sign that the picture changed.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "onair/domain/Groups.h"
#include "tests/onair/domain/Signals.h"
#include "tools/rds-modulator/RdsModulator.h"

namespace onair {
namespace {

RdsGroup Received(const rdsmod::Group& g) {
    RdsGroup r;
    r.blocks = g;
    r.state.fill(BlockState::Clean);
    // Bit 11 of block B is the version flag. In version B groups block C carries the C' offset,
    // and cPrime passes that to the decoder.
    r.cPrime = ((g[1] >> 11) & 1U) != 0;
    return r;
}

// Sends groups of the station until `count` have gone.
GroupDecoder Receive(const rdsmod::Station& station, int count,
                     std::vector<rdsmod::GroupKind> pattern = {}) {
    rdsmod::GroupSource source(station, std::move(pattern));
    GroupDecoder decoder;
    for (int i = 0; i < count; ++i) {
        decoder.Apply(Received(source.Next()));
    }
    return decoder;
}

struct StationCase {
    const char* name;
    rdsmod::Station station;
};

void PrintTo(const StationCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes a plain function pointer, so only capture-free lambdas can be passed; each case starts
// from the shared test station.
rdsmod::Station Changed(void (*change)(rdsmod::Station&)) {
    rdsmod::Station s = test::TestStation();
    change(s);
    return s;
}

class GroupRoundTripTest : public ::testing::TestWithParam<StationCase> {};

TEST_P(GroupRoundTripTest, EveryFieldComesBackAsSent) {
    const rdsmod::Station& station = GetParam().station;
    const GroupDecoder decoder = Receive(station, 200);
    EXPECT_EQ(decoder.Picture(), test::Expected(station));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GroupRoundTripTest,
    ::testing::Values(
        StationCase{"AllFields", test::TestStation()},
        StationCase{"VersionB", Changed([](rdsmod::Station& s) { s.versionB = true; })},
        StationCase{"FlagsTheOtherWay", Changed([](rdsmod::Station& s) {
                        s.tp = false;
                        s.ta = true;
                        s.music = false;
                        s.di = kDiArtificialHead | kDiCompressed;
                        s.pty = 31;
                        s.pi = 0x0001;
                    })},
        StationCase{"FullRadioTextWithoutEndMark", Changed([](rdsmod::Station& s) {
                        // Sixty X plus FIN. fill all 64 RadioText characters, so the text ends by
                        // its length and not by an end mark.
                        s.rt.assign(60, 'X');
                        s.rt.append("FIN.");
                        s.rtAb = false;
                    })},
        StationCase{"NoAlternativeFrequencies",
                    Changed([](rdsmod::Station& s) { s.afTenths.clear(); })},
        StationCase{"TwentyFiveAlternativeFrequencies", Changed([](rdsmod::Station& s) {
                        s.afTenths.clear();
                        for (int i = 0; i < 25; ++i) {
                            // Twenty-five frequencies from 87.6 MHz up to 106.8 MHz in 0.8 MHz
                            // steps, given in tenths of a megahertz.
                            s.afTenths.push_back(876 + 8 * i);
                        }
                    })},
        StationCase{"NoRadioText", Changed([](rdsmod::Station& s) { s.rt.clear(); })}),
    [](const ::testing::TestParamInfo<StationCase>& info) { return info.param.name; });

TEST(GroupsTest, ClockTimeIsReadFromGroup4A) {
    rdsmod::Station station = test::TestStation();
    // 2026-12-17 (MJD 61391), 23:59 UTC, local UTC-3:30.
    station.ct = rdsmod::ClockTime{61391, 23, 59, -7};
    const GroupDecoder decoder =
        Receive(station, 12, {rdsmod::GroupKind::Ps, rdsmod::GroupKind::Clock});
    ASSERT_TRUE(decoder.Picture().ct.has_value());
    EXPECT_EQ(*decoder.Picture().ct, (ClockTime{2026, 12, 17, 23, 59, -7}));
    // Counts are indexed by twice the group type plus one for version B, so 4A is 8 and 0A is 0.
    // The two-kind pattern over 12 groups gives six of each.
    EXPECT_EQ(decoder.TypeCounts()[8], 6U);  // 4A
    EXPECT_EQ(decoder.TypeCounts()[0], 6U);  // 0A
}

// One group with a wrong value (a block the code took for right) is never shown: a value
// must come twice alike.
TEST(GroupsTest, AValueReceivedOnceIsNotShown) {
    const rdsmod::Station station = test::TestStation();
    rdsmod::GroupSource source(station);
    GroupDecoder decoder;
    for (int i = 0; i < 60; ++i) {
        decoder.Apply(Received(source.Next()));
    }
    ASSERT_EQ(decoder.Picture(), test::Expected(station));
    rdsmod::Group bad = source.Next();
    bad[0] = 0xBEEF;                                     // PI
    // Flips three of the PTY bits, which start at bit 5 of block B.
    bad[1] = static_cast<uint16_t>(bad[1] ^ (7U << 5));  // PTY
    bad[3] = 0x5858;                                     // "XX" in PS or RT
    // Apply returns whether the shown picture changed. One corrupt group must not change it, and
    // the sixty good groups after it must leave the picture as before.
    EXPECT_FALSE(decoder.Apply(Received(bad)));
    for (int i = 0; i < 60; ++i) {
        decoder.Apply(Received(source.Next()));
    }
    EXPECT_EQ(decoder.Picture(), test::Expected(station));
}

TEST(GroupsTest, ANewTextReplacesTheShownOneOnlyWhenWholeAndTwiceAlike) {
    rdsmod::Station station = test::TestStation();
    rdsmod::GroupSource source(station);
    GroupDecoder decoder;
    for (int i = 0; i < 100; ++i) {
        decoder.Apply(Received(source.Next()));
    }
    station.ps = "NUEVO PS";
    station.rt = "OTRO TEXTO";
    // Toggling the A/B flag is how a station marks a new RadioText, so the old text is not merged
    // with the new one.
    station.rtAb = !station.rtAb;
    source.SetStation(station);
    std::vector<std::string> shownPs;
    for (int i = 0; i < 100; ++i) {
        // A name is recorded only when Apply reports a change and the name differs from the last
        // one recorded. Any mix of old and new segments shown along the way would appear as an
        // extra entry.
        if (decoder.Apply(Received(source.Next())) &&
            (shownPs.empty() || shownPs.back() != *decoder.Picture().ps)) {
            shownPs.push_back(*decoder.Picture().ps);
        }
    }
    // No mixture of the old and new name in between.
    EXPECT_EQ(shownPs, std::vector<std::string>{"NUEVO PS"});
    EXPECT_EQ(decoder.Picture().rt, "OTRO TEXTO");
    EXPECT_EQ(decoder.Picture().rtAb, station.rtAb);
}

// Another station on the frequency: nothing of the first one stays on the screen.
TEST(GroupsTest, AnotherPiClearsWhatBelongedToTheFirstStation) {
    rdsmod::Station first = test::TestStation();
    rdsmod::GroupSource source(first);
    GroupDecoder decoder;
    for (int i = 0; i < 100; ++i) {
        decoder.Apply(Received(source.Next()));
    }
    rdsmod::Station second;
    second.pi = 0xE2B7;
    second.ps = "OTRA FM ";
    source.SetStation(second);
    // Two groups of the new PI are too few to gather the new PS, so the empty fields show that the
    // first station's values were dropped.
    decoder.Apply(Received(source.Next()));
    decoder.Apply(Received(source.Next()));
    EXPECT_EQ(decoder.Picture().pi, 0xE2B7);
    EXPECT_FALSE(decoder.Picture().ps.has_value());
    EXPECT_FALSE(decoder.Picture().rt.has_value());
    EXPECT_FALSE(decoder.Picture().af.has_value());
}

// Blocks lost in transit: a group without block B says nothing but its PI; PS segments
// without block D wait for the next round.
TEST(GroupsTest, GroupsWithLostBlocksGiveOnlyWhatTheyHold) {
    const rdsmod::Station station = test::TestStation();
    rdsmod::GroupSource source(station);
    GroupDecoder decoder;
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        RdsGroup g = Received(source.Next());
        // The lost block is one of B, C or D, never A, so PI still arrives in every group. Its
        // value is zeroed so that reading it despite the Lost state would give wrong fields.
        const auto lost = static_cast<std::size_t>(1 + random() % 3);
        g.state[lost] = BlockState::Lost;
        g.blocks[lost] = 0;
        decoder.Apply(g);
        // After every group the picture may lack fields but must never contradict the station.
        EXPECT_TRUE(test::AgreesWith(decoder.Picture(), test::Expected(station)));
    }
    EXPECT_EQ(decoder.Picture().pi, station.pi);
    EXPECT_EQ(decoder.Picture().ps, "VEXA TST");
}

}  // namespace
}  // namespace onair
