// The messages between passes of the main text: their checks, their fields, and the
// order in which the rotation puts them on the air.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/domain/Timing.h"
#include "schedule/domain/Messages.h"

namespace {

// Other fields keep their defaults: every day, no hours window, switched on.
RotationMessage Message(const char* text, int every = 1) {
    RotationMessage m;
    m.Text = text;
    m.Every = every;
    return m;
}

// Monday 2025-06-02 at the given minute of the day.
LocalMoment Monday(int minuteOfDay) {
    LocalMoment now;
    // The weekday is set by hand and must agree with the day count built from the date.
    now.dayCount = DayCountFromCivil(2025, 6, 2);
    now.minuteOfDay = minuteOfDay;
    now.weekday = Weekday::Mon;
    return now;
}

// `change` is applied to a message that passes, and `fault` is the kind expected, or none.
struct MessageCase {
    const char* name;
    std::function<void(RotationMessage&)> change;
    std::optional<FaultKind> fault;
};

class MessageFaultTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageFaultTest, RefusesWhatWouldGoOutWrongWithItsReason) {
    RotationMessage m = Message("LLAMA AL 555 0100");
    GetParam().change(m);
    const std::optional<Fault> fault = MessageFault(m);
    // Only the fault's kind is compared, not its wording.
    EXPECT_EQ(fault ? std::optional(fault->kind) : std::nullopt, GetParam().fault);
}

// Field names match whatever their case, and To=1440 is a window up to midnight. From without To
// is a half window, and Every of 0 or 11 falls outside its range.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageFaultTest,
    ::testing::Values(
        MessageCase{"Good", [](RotationMessage&) {}, std::nullopt},
        MessageCase{"Empty", [](RotationMessage& m) { m.Text.clear(); }, FaultKind::Empty},
        MessageCase{"TenThousand", [](RotationMessage& m) { m.Text.assign(10'000, 'A'); },
                    FaultKind::TooLong},
        // Only characters the encoder's alphabet lacks: it would send blanks.
        MessageCase{"OutsideTheAlphabet", [](RotationMessage& m) { m.Text = "\xA1\xBF!?*"; },
                    FaultKind::SendsBlanks},
        MessageCase{"FieldInCapitals", [](RotationMessage& m) { m.Text = "{NOWPLAYING}"; },
                    std::nullopt},
        MessageCase{"OnlyAField", [](RotationMessage& m) { m.Text = "{nowplaying}"; },
                    std::nullopt},
        MessageCase{"UnknownField", [](RotationMessage& m) { m.Text = "SON LAS {hora}"; },
                    FaultKind::UnknownPlaceholder},
        MessageCase{"UnclosedField", [](RotationMessage& m) { m.Text = "SON LAS {time"; },
                    FaultKind::UnknownPlaceholder},
        MessageCase{"EveryZero", [](RotationMessage& m) { m.Every = 0; },
                    FaultKind::EveryOutOfRange},
        MessageCase{"EveryEleven", [](RotationMessage& m) { m.Every = 11; },
                    FaultKind::EveryOutOfRange},
        MessageCase{"NoDays", [](RotationMessage& m) { m.Days = 0; }, FaultKind::NoDays},
        MessageCase{"HalfWindow", [](RotationMessage& m) { m.From = 420; }, FaultKind::WindowHalf},
        MessageCase{"WindowEndsBeforeItStarts",
                    [](RotationMessage& m) { m.From = 600, m.To = 420; },
                    FaultKind::WindowBackwards},
        MessageCase{"WindowToMidnight", [](RotationMessage& m) { m.From = 1200, m.To = 1440; },
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// {time} fills as HH.MM with a dot and {date} as DD/MM/YYYY. Unknown or unclosed braces stay as
// they were typed.
TEST(FillPlaceholders, NowPlayingTimeAndDateInTheEncodersAlphabet) {
    // The minute of the day 7 * 60 + 5 = 425 gives "07.05".
    const MessageContext context{"ARTISTA - TEMA", Monday(7 * 60 + 5)};
    EXPECT_EQ(FillPlaceholders("SUENA {nowplaying} A LAS {time} DEL {date}", context),
              "SUENA ARTISTA - TEMA A LAS 07.05 DEL 02/06/2025");
    // Two 800-character fields fill 1600 characters, which are cut to kMaxFilledChars.
    EXPECT_EQ(
        FillPlaceholders("{nowplaying}{nowplaying}", {std::string(800, 'X'), Monday(0)}).size(),
        kMaxFilledChars);
    EXPECT_EQ(FillPlaceholders("{x} {time", context), "{x} {time");
    EXPECT_EQ(FillPlaceholders("{NowPlaying} {TIME}", context), "ARTISTA - TEMA 07.05");
    EXPECT_EQ(FillPlaceholders("{NowPlaying} {TIME}", context), "ARTISTA - TEMA 07.05");
}

// The rotation driven pass by pass: each letter is what the scroller shows for one pass,
// M the main text.
std::string Passes(MessageRotation& rotation, int count, const MessageContext& context) {
    std::string seen;
    for (int i = 0; i < count; ++i) {
        const auto& current = rotation.Current();
        // `text` is the message already filled with the context's fields, so "{nowplaying}" shows
        // as the song's name.
        seen += current ? current->text : std::string("M");
        // Which message comes next is settled when a pass ends, from the context given here.
        rotation.PassEnded(context);
    }
    return seen;
}

struct RotationCase {
    const char* name;
    std::vector<RotationMessage> messages;
    std::string expected;
};

class RotationOrderTest : public ::testing::TestWithParam<RotationCase> {};

// The passes run on Monday at 10:00 (minute 600), where every message is within its days and
// hours.
TEST_P(RotationOrderTest, MainTextThenTheNextMessageDueThenTheMainTextAgain) {
    MessageRotation rotation;
    rotation.SetMessages(GetParam().messages);
    EXPECT_EQ(Passes(rotation, static_cast<int>(GetParam().expected.size()), {"", Monday(600)}),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RotationOrderTest,
    ::testing::Values(
        RotationCase{"None", {}, "MMMM"}, RotationCase{"OneEveryPass", {Message("A")}, "MAMAMA"},
        RotationCase{"OneEveryThird", {Message("A", 3)}, "MMMAMMMA"},
        // Both due after each pass: one at a time, taking turns.
        RotationCase{"TwoEveryPass", {Message("A"), Message("B")}, "MAMBMAMB"},
        RotationCase{"EveryPassAndEverySecond", {Message("A"), Message("B", 2)}, "MAMBMAMB"},
        RotationCase{"SecondAndThird", {Message("A", 2), Message("B", 3)}, "MMAMBMAMMBMA"},
        RotationCase{"Switched off",
                     {Message("A"),
                      [] {
                          RotationMessage m = Message("B");
                          m.Enabled = false;
                          return m;
                      }()},
                     "MAMAMA"}),
    [](const auto& info) {
        std::string name = info.param.name;
        // gtest test names cannot hold spaces, so they are removed from "Switched off".
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    });

// A is due every 2 passes between 07:00 and 10:00, and W is only on weekends. While A is outside
// its window it does not go out, but its passes keep being counted.
TEST(Rotation, AMessageOutOfItsHoursOrDaysWaitsWithItsPassesKept) {
    RotationMessage morning = Message("A", 2);
    morning.From = 7 * 60;
    morning.To = 10 * 60;
    RotationMessage weekend = Message("W");
    // ParseDays returns an optional, which is taken as read here.
    weekend.Days = *ParseDays("Sat-Sun");
    MessageRotation rotation;
    rotation.SetMessages({morning, weekend});
    EXPECT_EQ(Passes(rotation, 4, {"", Monday(6 * 60 + 59)}), "MMMM");
    // The window opens: the passes counted before it make A due at once.
    EXPECT_EQ(Passes(rotation, 4, {"", Monday(7 * 60)}), "MAMM");
    // A was picked at the last pass inside its window and goes out; then its window is closed.
    EXPECT_EQ(Passes(rotation, 5, {"", Monday(10 * 60)}), "AMMMM");
}

// With no song, "{nowplaying}" fills to nothing and is skipped, so only B goes out. With "TEMA" it
// goes out as "TEMA", making the two passes read "MTEMA".
TEST(Rotation, AMessageWhoseFieldsAreEmptyIsPassedOver) {
    MessageRotation rotation;
    rotation.SetMessages({Message("{nowplaying}"), Message("B")});
    EXPECT_EQ(Passes(rotation, 4, {"", Monday(600)}), "MBMB");
    EXPECT_EQ(Passes(rotation, 2, {"TEMA", Monday(600)}), "MTEMA");
}

// After one pass A is current. MainTextChanged drops it in favour of the main text, but the
// rotation's place is kept.
TEST(Rotation, AChangeOfTheMainTextTakesOverFromAMessage) {
    MessageRotation rotation;
    rotation.SetMessages({Message("A"), Message("B")});
    rotation.PassEnded({"", Monday(600)});
    ASSERT_TRUE(rotation.Current().has_value());
    rotation.MainTextChanged();
    EXPECT_FALSE(rotation.Current().has_value());
    // The rotation goes on: the next message is the one after A.
    EXPECT_EQ(Passes(rotation, 2, {"", Monday(600)}), "MB");
    // Active() follows whether any messages are set.
    EXPECT_TRUE(rotation.Active());
    rotation.SetMessages({});
    EXPECT_FALSE(rotation.Active());
}

}  // namespace
