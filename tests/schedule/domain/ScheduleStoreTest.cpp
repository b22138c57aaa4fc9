// The messages and the schedule in the settings file: what a hand-edited file gives,
// what is skipped and how it is told, and what a save leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "schedule/domain/ScheduleStore.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The bytes are loaded just as a settings file read from disk would be.
IniFile FromBytes(std::string_view bytes) {
    IniFile ini;
    ini.LoadFromBytes(bytes);
    return ini;
}

// Each section that cannot be used adds one line to `problems`.
ScheduleSettings Load(const IniFile& ini, std::vector<std::string>& problems) {
    return LoadScheduleSettings(ini, problems);
}

// The ComPort section lies outside the schedule and must survive a save. Message2 sets only Text,
// and Schedule2 has empty Days and runs across midnight.
constexpr const char* kGoodFile =
    "[ComPort]\r\nPort=ttyS0\r\n"
    "[Message1]\r\nText=LLAMA AL 555 0100\r\nEvery=2\r\nDays=Mon-Fri\r\nFrom=07:00\r\n"
    "To=10:00\r\nEnabled=1\r\n"
    "[Message2]\r\nText=SUENA {nowplaying}\r\n"
    "[Schedule1]\r\nName=MANANA\r\nDays=Mon-Fri\r\nStart=07:00\r\nEnd=10:00\r\nPS=MANANA\r\n"
    "PTY=4\r\nTA=0\r\n"
    "[Schedule2]\r\nName=NOCHE\r\nDays=\r\nStart=23:00\r\nEnd=01:00\r\nText=DE NOCHE\r\n";

TEST(ScheduleStore, AHandWrittenFileLoadsWithEveryDefault) {
    std::vector<std::string> problems;
    const ScheduleSettings s = Load(FromBytes(kGoodFile), problems);
    EXPECT_THAT(problems, IsEmpty());
    ASSERT_EQ(s.messages.size(), 2U);
    EXPECT_EQ(s.messages[0].Every, 2);
    // Mon-Fri loads as 0x1F, and the hours load as minutes of the day: 07:00 is 420 and 10:00 is
    // 600.
    EXPECT_EQ(s.messages[0].Days, 0x1F);
    EXPECT_EQ(s.messages[0].From, 420);
    EXPECT_EQ(s.messages[0].To, 600);
    // Left out: every pass, every day, all day, switched on.
    EXPECT_EQ(s.messages[1], (RotationMessage{"SUENA {nowplaying}", 1, kEveryDay, {}, {}, true}));
    ASSERT_EQ(s.entries.size(), 2U);
    EXPECT_EQ(s.entries[0].Values.PS, "MANANA");
    EXPECT_EQ(s.entries[0].Values.PTY, 4);
    EXPECT_EQ(s.entries[0].Values.TA, false);
    // A key left out of a schedule section stays empty, so nothing is sent for it.
    EXPECT_EQ(s.entries[0].Values.RT, std::nullopt);
    EXPECT_EQ(s.entries[1].Days, kEveryDay);
    // Empty Days gives every day, and 23:00 to 01:00 is 60 + 60 = 120 minutes.
    EXPECT_EQ(SpanMinutes(s.entries[1]), 120);
}

TEST(ScheduleStore, AFileWithoutThemHasNeitherAndASaveOfNoneLeavesItAlone) {
    const std::string bytes = "[Txt Options]\r\nTextMode=1\r\n";
    IniFile ini = FromBytes(bytes);
    std::vector<std::string> problems;
    // The loaded settings are empty, and storing empty settings changes not a byte.
    EXPECT_EQ(Load(ini, problems), ScheduleSettings{});
    StoreScheduleSettings(ini, {});
    EXPECT_EQ(ini.ToBytes(), bytes);
}

// A section that cannot be used is skipped with one line naming it; the rest load.
struct BadSection {
    const char* name;
    std::string section;
    std::string problem;  // a part of the one line
    bool kept = false;    // the section loads all the same
};

class BadSectionTest : public ::testing::TestWithParam<BadSection> {};

// kGoodFile gives 2 messages and 2 entries. A skipped section leaves 4; a kept one makes 5.
TEST_P(BadSectionTest, IsSkippedWithOneLineAndTheRestLoad) {
    std::vector<std::string> problems;
    const ScheduleSettings s =
        Load(FromBytes(std::string(kGoodFile) + GetParam().section), problems);
    ASSERT_EQ(problems.size(), 1U) << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], HasSubstr(GetParam().problem));
    EXPECT_EQ(s.messages.size() + s.entries.size(), GetParam().kept ? 5U : 4U);
}

// [message2] is counted as a duplicate of Message2, so section names are matched without regard to
// case. [Message03] is refused for its leading zero.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSectionTest,
    ::testing::Values(
        BadSection{"TwentyFiveOClock", "[Message3]\r\nText=A\r\nTo=25:00\r\nFrom=07:00\r\n",
                   "[Message3] skipped: \"25:00\" is not a time of day"},
        BadSection{"February30",
                   "[Schedule3]\r\nName=X\r\nDays=Feb 30\r\nStart=12:00\r\nEnd=13:00\r\n",
                   "[Schedule3] skipped: \"Days=Feb 30\" cannot be read"},
        BadSection{"WindowBackwards", "[Message3]\r\nText=A\r\nFrom=10:00\r\nTo=07:00\r\n",
                   "its hours end before they start"},
        BadSection{"OnlyBlanks", "[Message3]\r\nText=\xA1\xBF\r\n",
                   "has nothing the encoder can show"},
        BadSection{"TenThousandCharacters",
                   "[Message3]\r\nText=" + std::string(10'000, 'A') + "\r\n",
                   "10000 characters, more than 200"},
        BadSection{"EveryWord", "[Message3]\r\nText=A\r\nEvery=often\r\n",
                   "\"Every=often\" cannot be read"},
        BadSection{"Overlapping",
                   "[Schedule3]\r\nName=X\r\nDays=Wed\r\nStart=09:00\r\nEnd=11:00\r\n",
                   "it overlaps [Schedule1] on Wed from 09:00 to 10:00"},
        BadSection{"NoStart", "[Schedule3]\r\nName=X\r\nEnd=11:00\r\n",
                   "\"Start=\" cannot be read"},
        BadSection{"TpWord",
                   "[Schedule3]\r\nName=X\r\nDays=Sat\r\nStart=12:00\r\nEnd=13:00\r\nTP=yes\r\n",
                   "\"TP=yes\" cannot be read"},
        BadSection{"LeadingZero", "[Message03]\r\nText=A\r\n", "[Message03] skipped: not a number"},
        BadSection{"Duplicate", "[message2]\r\nEvery=3\r\n", "[message2] appears more than once"},
        BadSection{"TenThousandKeys",
                   [] {
                       // A valid Schedule3 followed by 10,000 keys the program does not use.
                       std::string s =
                           "[Schedule3]\r\nName=X\r\nDays=Sat\r\nStart=12:00\r\nEnd=13:00\r\n";
                       for (int i = 0; i < 10'000; ++i) {
                           s += "Key" + std::to_string(i) + "=1\r\n";
                       }
                       return s;
                   }(),
                   "[Schedule3]: 10000 keys the program does not know, ignored", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Twenty-five sections, [Message50] down to [Message2], are written in that order. Loading sorts
// them by number, so M1 comes first, and keeps the first 20, up to [Message40]. The five beyond
// that are each reported, starting with [Message42].
TEST(ScheduleStore, NumbersGiveTheOrderGapsAndAllAndTheMostThatIsHeld) {
    std::string bytes;
    for (int n = 25; n >= 1; n -= 1) {
        bytes += "[Message" + std::to_string(n * 2) + "]\r\nText=M" + std::to_string(n) + "\r\n";
    }
    std::vector<std::string> problems;
    const ScheduleSettings s = Load(FromBytes(bytes), problems);
    ASSERT_EQ(s.messages.size(), kMaxMessages);
    EXPECT_EQ(s.messages.front().Text, "M1");
    EXPECT_EQ(s.messages.back().Text, "M20");
    EXPECT_EQ(problems.size(), 5U);
    EXPECT_THAT(problems.front(), HasSubstr("[Message42] skipped: the program holds at most 20"));
}

TEST(ScheduleStore, ASaveRenumbersRemovesWhatIsGoneAndReadsBackTheSame) {
    IniFile ini =
        FromBytes(std::string(kGoodFile) + "[Message7]\r\nText=OLD\r\n[Message01]\r\nText=X\r\n");
    std::vector<std::string> problems;
    ScheduleSettings s = Load(ini, problems);
    s.messages.erase(s.messages.begin());
    // Resetting PS removes the PS key from the saved section, as the check on PS=MANANA below
    // shows.
    s.entries[0].Values.PS.reset();
    s.entries[0].Values.RT =
        "NOTICIAS DE LA MA\xD1"
        "ANA";
    s.entries[1].Values.TP = true;
    StoreScheduleSettings(ini, s);

    const std::string bytes = ini.ToBytes();
    // Message7 came third and is now the second.
    ASSERT_EQ(s.messages.size(), 2U);
    EXPECT_EQ(s.messages[1].Text, "OLD");
    EXPECT_THAT(bytes, ::testing::Not(HasSubstr("[Message3]")));
    EXPECT_THAT(bytes, ::testing::Not(HasSubstr("[Message7]")));
    // The save drops the skipped [Message01] as well.
    EXPECT_THAT(bytes, ::testing::Not(HasSubstr("[Message01]")));
    EXPECT_THAT(bytes, ::testing::Not(HasSubstr("PS=MANANA")));
    EXPECT_THAT(bytes, HasSubstr("[ComPort]\r\nPort=ttyS0\r\n"));
    // The first load reported [Message01], and the reload must report nothing.
    problems.clear();
    EXPECT_EQ(Load(FromBytes(bytes), problems), s);
    EXPECT_THAT(problems, IsEmpty());
}

// The same settings are stored in a Cp1252 file and in a UTF-8 file. The message text goes out in
// each file's own form, and both files load back to equal `s`.
TEST(ScheduleStore, TextsKeepTheFilesEncoding) {
    ScheduleSettings s;
    s.messages.push_back(
        {"CANCI\xD3N DEL D\xCD"
         "A",
         1,
         kEveryDay,
         {},
         {},
         true});
    ScheduleEntry e;
    e.Name =
        "Ma\xC3\xB1"
        "anas";  // UTF-8
    e.Start = 420;
    e.End = 600;
    s.entries.push_back(e);
    for (const IniEncoding encoding : {IniEncoding::Cp1252, IniEncoding::Utf8}) {
        IniFile ini(encoding);
        StoreScheduleSettings(ini, s);
        const std::string bytes = ini.ToBytes();
        EXPECT_THAT(bytes,
                    HasSubstr(encoding == IniEncoding::Utf8 ? "CANCI\xC3\x93N" : "CANCI\xD3N"));
        std::vector<std::string> problems;
        // FromBytes takes no encoding, yet the load gives back the same strings from either file.
        EXPECT_EQ(Load(FromBytes(bytes), problems), s);
    }
}

// Nothing on air loads as nullopt. A stored record survives a write and a reread, and storing
// nullopt removes the On Air section altogether.
TEST(ScheduleStore, WhatIsOnTheAirSurvivesARestartAndGoesWhenItEnds) {
    IniFile ini = FromBytes(kGoodFile);
    EXPECT_EQ(LoadOnAir(ini), std::nullopt);
    OnAirRecord record{"MANANA", 1'748'840'400'000, {}};
    record.base.PS = "";
    record.base.PTY = 5;
    record.base.TA = false;
    StoreOnAir(ini, record);
    IniFile reread = FromBytes(ini.ToBytes());
    EXPECT_EQ(LoadOnAir(reread), record);
    StoreOnAir(reread, std::nullopt);
    EXPECT_THAT(reread.ToBytes(), ::testing::Not(HasSubstr("On Air")));
    EXPECT_EQ(LoadOnAir(reread), std::nullopt);
}

}  // namespace
