/*
 * These tests check a Transmitter and the fault helpers. Line stands in for the session's loop: it
 * asks NextWakeup for the next time to act, writes what Ready offers (up to a cap), and hands the
 * written count to Consume, which returns the notes of finished replies. Time is virtual and moves
 * only to the wake-ups the transmitter asks for, so pacing, pauses and gaps are checked exactly.
 * The transmitter tests cover paced (9600 bit/s) and unpaced (rate 0) replies, short writes,
 * pauses, order, filler, the queue limit and an idle line. The Faults tests check GarbageReply's
 * bytes, SplitReply's cut and that FaultSchedule repeats for a seed and stays within its ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/encoder-emulator/Faults.h"
#include "tools/encoder-emulator/Transmitter.h"

namespace emu {
namespace {

using std::chrono::milliseconds;

// Large enough that none of the replies here fill the queue; the drop test passes its own limit of
// 100 instead.
constexpr std::size_t kCapacity = 4096;
// 7 + 64 + 2 = 73 characters, the count the pacing test's timing rests on.
const std::string kReply = "TEXT?\r\n" + std::string(64, 'X') + "\r\n";

// One write the simulated loop made, stamped with the virtual time it happened.
struct Write {
    Clock::time_point at;
    std::string bytes;
};

// Plays the session's loop in virtual time: wakes when the transmitter asks, writes
// at most `maxWrite` bytes per wake-up (a reader that takes less), until `until`.
class Line {
public:
    explicit Line(Transmitter& tx) : tx_(tx) {}

    // Time moves only to the transmitter's wake-ups; with none left, or the next one past `until`,
    // it jumps to `until`, so a later call carries on from there.
    void RunUntil(Clock::time_point until, std::size_t maxWrite = SIZE_MAX) {
        for (;;) {
            const auto wake = tx_.NextWakeup(now);
            if (!wake || *wake > until) {
                now = until;
                return;
            }
            // Keeps virtual time from going back when the asked-for wake-up is already past.
            now = std::max(now, *wake);
            const std::string_view ready = tx_.Ready(now);
            // A wake-up with nothing to write would make the real loop spin.
            ASSERT_FALSE(ready.empty());
            const std::size_t n = std::min(ready.size(), maxWrite);
            writes.push_back({now, std::string(ready.substr(0, n))});
            // Consume returns the notes of replies this write completed, kept here in the order
            // they come.
            for (auto& note : tx_.Consume(n, now)) {
                notes.push_back(note);
            }
        }
    }

    [[nodiscard]] std::string Bytes() const {
        std::string all;
        for (const auto& w : writes) {
            all += w.bytes;
        }
        return all;
    }

    // Largest spacing between two consecutive writes; zero with fewer than two writes.
    [[nodiscard]] Clock::duration LongestGap() const {
        Clock::duration gap{};
        for (std::size_t i = 1; i < writes.size(); ++i) {
            gap = std::max(gap, writes[i].at - writes[i - 1].at);
        }
        return gap;
    }

    // Public so tests can read the start time and enqueue at it.
    Clock::time_point now{Clock::duration(std::chrono::hours(1))};
    std::vector<Write> writes;
    std::vector<std::string> notes;

private:
    Transmitter& tx_;
};

TEST(Transmitter, PacedReplyTakesItsLineTimeWithoutGaps) {
    Transmitter tx(9600, kCapacity);
    Line line(tx);
    const auto start = line.now;
    ASSERT_TRUE(tx.Enqueue(kReply, milliseconds(0), "note", start));
    line.RunUntil(start + std::chrono::seconds(1));

    EXPECT_EQ(line.Bytes(), kReply);
    EXPECT_EQ(line.notes, std::vector<std::string>{"note"});
    // With no pause the first bytes leave at the moment of enqueueing.
    EXPECT_EQ(line.writes.front().at, start);
    // 73 characters of 10 bits at 9600 bit/s: about 76 ms on the wire
    const auto span = line.writes.back().at - start;
    EXPECT_GE(span, milliseconds(65));
    EXPECT_LE(span, milliseconds(80));
    // At 9600 bit/s, 6 ms is under six characters, so the reply goes out in small steady pieces
    // rather than one burst followed by silence.
    EXPECT_LE(line.LongestGap(), milliseconds(6));
    EXPECT_FALSE(tx.HasPending());
}

TEST(Transmitter, UnpacedReplyGoesOutAtOnce) {
    // A rate of 0 turns pacing off, so the whole reply is one write at the start.
    Transmitter tx(0, kCapacity);
    Line line(tx);
    ASSERT_TRUE(tx.Enqueue(kReply, milliseconds(0), "", line.now));
    const auto start = line.now;
    line.RunUntil(start + std::chrono::seconds(1));
    ASSERT_EQ(line.writes.size(), 1u);
    EXPECT_EQ(line.writes[0].at, start);
    EXPECT_EQ(line.writes[0].bytes, kReply);
}

TEST(Transmitter, ShortWritesContinueWhereTheyStopped) {
    Transmitter tx(0, kCapacity);
    Line line(tx);
    ASSERT_TRUE(tx.Enqueue(kReply, milliseconds(0), "done", line.now));
    // At 7 bytes a write the 73 bytes take eleven writes (ten of 7, one of 3), and the note comes
    // once, after the last.
    line.RunUntil(line.now + std::chrono::seconds(1), 7);
    EXPECT_EQ(line.Bytes(), kReply);
    EXPECT_EQ(line.notes, std::vector<std::string>{"done"});
}

TEST(Transmitter, PauseDelaysTheReply) {
    Transmitter tx(9600, kCapacity);
    Line line(tx);
    const auto start = line.now;
    ASSERT_TRUE(tx.Enqueue("OK\r\n", milliseconds(300), "", start));
    line.RunUntil(start + std::chrono::seconds(2));
    ASSERT_FALSE(line.writes.empty());
    // The 300 ms pause delays the first write by exactly that much.
    EXPECT_EQ(line.writes.front().at, start + milliseconds(300));
}

TEST(Transmitter, CutReplyPausesBetweenItsHalves) {
    Transmitter tx(9600, kCapacity);
    Line line(tx);
    const auto start = line.now;
    // By the SplitKeepsEveryByte cases, this cuts after the first "\r\n": "TEXT?\r\n" and the 66
    // bytes after it.
    auto [first, rest] = SplitReply(kReply);
    ASSERT_TRUE(tx.Enqueue(first, milliseconds(0), "", start));
    // Only the second half carries a note, so one note comes, when the whole reply is out; its
    // pause gives the single long gap.
    ASSERT_TRUE(tx.Enqueue(rest, milliseconds(300), "whole", start));
    line.RunUntil(start + std::chrono::seconds(2));
    EXPECT_EQ(line.Bytes(), kReply);
    EXPECT_GE(line.LongestGap(), milliseconds(300));
    EXPECT_LE(line.LongestGap(), milliseconds(310));
    EXPECT_EQ(line.notes, std::vector<std::string>{"whole"});
}

TEST(Transmitter, QueuedRepliesKeepOrderAndEachWaitsItsPause) {
    Transmitter tx(0, kCapacity);
    Line line(tx);
    const auto start = line.now;
    ASSERT_TRUE(tx.Enqueue("ONE", milliseconds(100), "1", start));
    ASSERT_TRUE(tx.Enqueue("TWO", milliseconds(100), "2", start));
    line.RunUntil(start + std::chrono::seconds(1));
    ASSERT_EQ(line.writes.size(), 2u);
    EXPECT_EQ(line.writes[0].at, start + milliseconds(100));
    // Each pause counts from the end of the reply before it, so 100 ms and 100 ms give writes at
    // 100 and 200 ms.
    EXPECT_EQ(line.writes[1].at, start + milliseconds(200));
    EXPECT_EQ(line.notes, (std::vector<std::string>{"1", "2"}));
}

TEST(Transmitter, FillerNeverPausesAndRepliesComeOutWhole) {
    Transmitter tx(9600, kCapacity);
    tx.SetFiller(true);
    Line line(tx);
    const auto start = line.now;
    line.RunUntil(start + milliseconds(500));
    // Despite the 200 ms pause asked for, filler keeps the line busy, so no gap goes over 6 ms.
    ASSERT_TRUE(tx.Enqueue(kReply, milliseconds(200), "", line.now));
    line.RunUntil(start + std::chrono::seconds(2));

    EXPECT_LE(line.LongestGap(), milliseconds(6));
    EXPECT_NE(line.Bytes().find(kReply), std::string::npos);
    // about 960 characters a second plus a reserve queued ahead: busy but still paced
    EXPECT_GE(line.Bytes().size(), 1900u);
    EXPECT_LE(line.Bytes().size(), 2400u);
}

TEST(Transmitter, FullQueueDropsTheReplyAndRecovers) {
    Transmitter tx(0, 100);
    Line line(tx);
    ASSERT_TRUE(tx.Enqueue(std::string(60, 'A'), milliseconds(0), "", line.now));
    // 60 + 60 = 120 exceeds the limit of 100, so the second reply is refused whole and none of its
    // bytes are written.
    EXPECT_FALSE(tx.Enqueue(std::string(60, 'B'), milliseconds(0), "", line.now));
    line.RunUntil(line.now + milliseconds(10));
    EXPECT_EQ(line.Bytes(), std::string(60, 'A'));
    // Once the queue has drained, a reply of exactly the limit fits.
    EXPECT_TRUE(tx.Enqueue(std::string(100, 'C'), milliseconds(0), "", line.now));
}

TEST(Transmitter, IdleLineAsksForNoWakeUp) {
    Transmitter tx(9600, kCapacity);
    EXPECT_FALSE(tx.NextWakeup(Clock::now()).has_value());
    // An empty reply is accepted but brings no wake-up, which Line needs: it asserts that every
    // wake-up has bytes to write.
    EXPECT_TRUE(tx.Enqueue("", milliseconds(0), "", Clock::now()));
    EXPECT_FALSE(tx.NextWakeup(Clock::now()).has_value());
}

TEST(Faults, GarbageHoldsTheNastyBytesAndNoQueryMark) {
    // A fixed seed keeps the 500 draws the same from run to run.
    std::mt19937 rng(42);
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string g = GarbageReply(rng);
        ASSERT_GE(g.size(), 8u);
        ASSERT_LE(g.size(), 48u);
        ASSERT_NE(g.find('\0'), std::string::npos);
        ASSERT_NE(g.find('\r'), std::string::npos);
        ASSERT_NE(g.find('\xFF'), std::string::npos);
        ASSERT_EQ(g.find('?'), std::string::npos);
        seen.insert(g);
    }
    // Over 490 distinct of 500 shows the replies vary rather than repeat.
    EXPECT_GT(seen.size(), 490u);
}

TEST(Faults, SplitKeepsEveryByte) {
    EXPECT_EQ(SplitReply("PI?\r\nFFFF\r\n"),
              (std::pair<std::string, std::string>{"PI?\r\n", "FFFF\r\n"}));
    // A reply with no line end puts everything in the second half; a cut position past the end, as
    // with 9 below, puts everything in the first.
    EXPECT_EQ(SplitReply("X"), (std::pair<std::string, std::string>{"", "X"}));
    EXPECT_EQ(SplitReply("PI?\r\nFFFF\r\n", 2),
              (std::pair<std::string, std::string>{"PI", "?\r\nFFFF\r\n"}));
    EXPECT_EQ(SplitReply("PI?\r\n", 9), (std::pair<std::string, std::string>{"PI?\r\n", ""}));
}

TEST(Faults, ScheduleRepeatsItsSeedAndKeepsToItsRanges) {
    const milliseconds every(10'000);
    // Two schedules with the same seed must draw identical faults; a third with another seed must
    // differ somewhere.
    FaultSchedule a(7, every);
    FaultSchedule b(7, every);
    FaultSchedule other(8, every);
    std::set<FaultKind> kinds;
    bool differs = false;
    for (int i = 0; i < 300; ++i) {
        const ScheduledFault f = a.Next();
        const ScheduledFault g = b.Next();
        const ScheduledFault h = other.Next();
        ASSERT_EQ(f.kind, g.kind);
        ASSERT_EQ(f.after, g.after);
        ASSERT_EQ(f.lasting, g.lasting);
        ASSERT_EQ(f.pause, g.pause);
        differs = differs || f.kind != h.kind || f.lasting != h.lasting;
        kinds.insert(f.kind);
        // With `every` at 10 s, each fault comes 5 to 15 s after the one before.
        EXPECT_GE(f.after, every / 2);
        EXPECT_LE(f.after, every * 3 / 2);
        struct Range {
            long long lo, hi;
        };
        // How long each kind of fault lasts, in milliseconds; every FaultKind must appear here or
        // `at` throws.
        const std::map<FaultKind, Range> lasting = {
            {FaultKind::Silent, {5'000, 120'000}}, {FaultKind::Garbage, {3'000, 30'000}},
            {FaultKind::Cut, {3'000, 30'000}},     {FaultKind::NeverSilent, {1'000, 10'000}},
            {FaultKind::Slow, {5'000, 60'000}},    {FaultKind::Unplug, {2'000, 20'000}}};
        EXPECT_GE(f.lasting.count(), lasting.at(f.kind).lo) << FaultName(f.kind);
        EXPECT_LE(f.lasting.count(), lasting.at(f.kind).hi) << FaultName(f.kind);
        if (f.kind == FaultKind::Slow) {
            // Around a client's one-second reply window: some in time, some too late.
            EXPECT_GE(f.pause.count(), 850);
            EXPECT_LE(f.pause.count(), 1'100);
        } else if (f.kind == FaultKind::Cut) {
            EXPECT_GE(f.pause.count(), 150);  // longer than the silence that ends a reply
        } else {
            EXPECT_EQ(f.pause.count(), 0);
        }
    }
    EXPECT_EQ(kinds.size(), 6u) << "every kind of fault comes up";
    EXPECT_TRUE(differs) << "another seed, another day";
}

}  // namespace
}  // namespace emu
