/*
 * Checks the JSON lines the decoder reports. ChangeLine turns an AirPicture, a time, a group count
 * and a block-error count into one object, and SummaryLine turns a DecodeSummary into a closing
 * object. ReceptionHistory keeps per-second counts in a ring that Last and Window read back. The
 * first test compares exact text, so key order and number format matter there; the others parse
 * the line with nlohmann::json.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "onair/domain/DecodeReport.h"
#include "onair/domain/RdsDecoder.h"

namespace onair {
namespace {

AirPicture FullPicture() {
    AirPicture p;
    p.pi = 0x0C2A;
    p.ps = "VEXA TST";
    p.rt = "DICE \"HOLA\" \\ Y\x0A";
    p.pty = 10;
    p.tp = true;
    p.ta = false;
    p.ms = true;
    p.di = kDiStereo | kDiDynamicPty;
    p.af = std::vector<int>{876, 985, 1079};
    p.ct = ClockTime{2026, 12, 17, 9, 5, -7};
    return p;
}

TEST(DecodeReportTest, AChangeLineCarriesEveryFieldAsJson) {
    // The time 1.23456 is printed rounded to 1.235, and AF tenths such as 876 become 87.6. The DI
    // bits expand into four named booleans, and the quote, backslash and 0x0A in the RT come out
    // as JSON escapes.
    EXPECT_EQ(ChangeLine(FullPicture(), 1.23456, 12, 3),
              "{\"t\": 1.235, \"pi\": \"0C2A\", \"ps\": \"VEXA TST\", "
              "\"rt\": \"DICE \\\"HOLA\\\" \\\\ Y\\u000A\", \"pty\": 10, \"tp\": true, "
              "\"ta\": false, \"ms\": true, \"di\": {\"stereo\": true, \"artificial_head\": "
              "false, \"compressed\": false, \"dynamic_pty\": true}, \"af\": [87.6, 98.5, 107.9], "
              "\"ct\": \"2026-12-17T09:05Z-03:30\", \"groups\": 12, \"block_errors\": 3}");
}

TEST(DecodeReportTest, FieldsNotReceivedAreNull) {
    const nlohmann::json line = nlohmann::json::parse(ChangeLine(AirPicture{}, 0.0, 0, 0));
    for (const char* field : {"pi", "ps", "rt", "pty", "tp", "ta", "ms", "di", "af"}) {
        EXPECT_TRUE(line.at(field).is_null()) << field;
    }
    // Fields not received are written as null, but a missing clock time leaves its key out
    // entirely.
    EXPECT_FALSE(line.contains("ct"));
}

// Bytes of the RDS character set beyond ASCII (and control bytes) come out as escapes:
// the line stays valid JSON whatever the station sends.
TEST(DecodeReportTest, AnyBytesGiveValidJson) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    AirPicture p;
    p.ps = bytes.substr(0, 8);
    p.rt = bytes;
    const nlohmann::json line = nlohmann::json::parse(ChangeLine(p, 2.0, 1, 0));
    EXPECT_EQ(line["rt"].get<std::string>().size(), 256U + 128U);  // two UTF-8 bytes above 0x7F
}

TEST(DecodeReportTest, TheSummaryCountsGroupTypesAndBlocks) {
    DecodeSummary s;
    s.seconds = 12.0;
    s.picture = FullPicture();
    s.groups = 136;
    s.types[0] = 103;
    s.types[4] = 34;
    s.types[31] = 1;
    s.blocks = {547, 2, 1};
    s.state = AirState::Rds;
    s.firstPi = 0.252;
    const nlohmann::json line = nlohmann::json::parse(SummaryLine(s));
    EXPECT_TRUE(line["summary"].get<bool>());
    // The type index is twice the group type plus one for version B: 0 is 0A, 4 is 2A and 31 is
    // 15B.
    EXPECT_EQ(line["group_types"], nlohmann::json::parse(R"({"0A": 103, "2A": 34, "15B": 1})"));
    EXPECT_EQ(line["blocks"], 547);
    // The reported errors are the sum of the last two block counts, 2 + 1.
    EXPECT_EQ(line["block_errors"], 3);
    EXPECT_EQ(line["state"], "rds");
    EXPECT_EQ(line["first_pi_t"], 0.252);
    EXPECT_TRUE(line["first_ps_t"].is_null());
    EXPECT_EQ(line["ps"], "VEXA TST");
}

TEST(ReceptionHistoryTest, KeepsTenMinutesOfSecondsAndSkipsGapsAsEmpty) {
    ReceptionHistory h;
    h.Add(5, {10, 1, 2});
    h.Add(5, {10, 0, 3});
    h.Add(9, {4, 4, 0});
    const SecondCounts last = h.Last(9, 10);
    // Both adds at second 5 accumulate, so the ten seconds up to 9 hold 10 + 10 + 4 blocks, 1 + 0
    // + 4 groups and 2 + 3 + 0 errors.
    EXPECT_EQ(last.blocks, 24U);
    EXPECT_EQ(last.errors, 5U);
    EXPECT_EQ(last.groups, 5U);
    EXPECT_EQ(h.Last(9, 3).blocks, 4U);  // seconds 6 to 9
    const auto window = h.Window(9);
    EXPECT_EQ(window.back().blocks, 4U);
    // The window ends at second 9, so the slot four before its back is second 5.
    EXPECT_EQ(window[ReceptionHistory::kSeconds - 5].blocks, 20U);
    // Eleven minutes later the old seconds are gone, the ring reused.
    h.Add(9 + 660, {1, 0, 1});
    EXPECT_EQ(h.Last(9 + 660, ReceptionHistory::kSeconds).blocks, 1U);
    EXPECT_EQ(h.Window(9 + 660)[0].blocks, 0U);
}

}  // namespace
}  // namespace onair
