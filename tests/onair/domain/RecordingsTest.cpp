/*
 * Decodes recordings that were uncompressed on demand and compares the result with the values in a
 * JSON truth file beside each one. Recording turns a compressed recording into raw bytes, Truth
 * reads the settings, and Expected turns those settings into the AirPicture the decoder must end
 * on and agree with at every change. The parameterised test runs one MPX recording and one IQ
 * recording. The last test reads a recording whose PS was changed by commands and checks each new
 * name against the time of its command.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "onair/domain/RdsDecoder.h"
#include "tests/onair/domain/Signals.h"
#include "tests/support/Recordings.h"

// Recordings of another maker's RDS encoder, with the values it was set to: the
// receiver must read them exactly.

namespace onair {
namespace {

namespace fs = std::filesystem;

// 1187.5 bits a second over 104 bits a group (four 26-bit blocks) gives about 11.42 groups a
// second.
constexpr double kGroupsPerSecond = 1187.5 / 104.0;

std::vector<uint8_t> Recording(const std::string& name) {
    // An empty path means uncompressing failed. ADD_FAILURE fails the test but lets it go on, so
    // an empty byte vector is returned and the later checks fail as well.
    const fs::path file = UncompressedRecording(VEXA_RDS_RECORDINGS, VEXA_RDS_WORK_DIR, name);
    if (file.empty()) {
        ADD_FAILURE() << "cannot uncompress " << name << " (is zstd installed?)";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    // Binary mode and istreambuf_iterator read the whole file byte for byte, with no line-end
    // translation.
    return {std::istreambuf_iterator<char>(in), {}};
}

nlohmann::json Truth(const std::string& name) {
    // The truth file is read from the recordings directory, not from the work directory the
    // uncompressed copy goes to.
    std::ifstream in(fs::path(VEXA_RDS_RECORDINGS) / (name + ".truth.json"));
    return nlohmann::json::parse(in);
}

std::string Padded(std::string ps) {
    // The PS always has eight characters. A shorter name is padded with spaces, so "ABC" becomes
    // "ABC" plus five spaces, and a longer one is cut to eight.
    ps.resize(8, ' ');
    return ps;
}

// The picture the truth file describes (the PS given; the blocks file changes it).
AirPicture Expected(const nlohmann::json& truth, const std::string& ps) {
    AirPicture p;
    // The PI is stored as hex text and parsed in base 16, so "C201" gives 0xC201.
    p.pi = static_cast<uint16_t>(std::stoul(truth["pi"].get<std::string>(), nullptr, 16));
    p.ps = Padded(ps);
    p.rt = truth["rt"].get<std::string>();
    p.rtAb = truth["rt_ab_flag"].get<int>() != 0;
    p.pty = truth["pty"].get<int>();
    p.tp = truth["tp"].get<bool>();
    p.ta = truth["ta"].get<bool>();
    p.ms = truth["ms_music"].get<bool>();
    const nlohmann::json& di = truth["di"];
    p.di = static_cast<uint8_t>((di["stereo"].get<bool>() ? kDiStereo : 0) |
                                (di["artificial_head"].get<bool>() ? kDiArtificialHead : 0) |
                                (di["compressed"].get<bool>() ? kDiCompressed : 0) |
                                (di["dynamic_pty"].get<bool>() ? kDiDynamicPty : 0));
    std::vector<int> af;
    for (const double mhz : truth["af_mhz"]) {
        // Frequencies in MHz become tenths of a MHz, so 98.5 gives 985. lround keeps a product
        // such as 984.9999 from being truncated to 984. The truth file's order is kept.
        af.push_back(static_cast<int>(std::lround(mhz * 10)));
    }
    p.af = af;
    return p;
}

struct RecordingCase {
    const char* name;
    SampleFormat format;
    double rate;
};

void PrintTo(const RecordingCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordingTest : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(RecordingTest, DecodesToTheValuesTheEncoderWasSet) {
    const RecordingCase& c = GetParam();
    // IQ recordings are unsigned 8-bit pairs in a .cu8 file. All others are 16-bit MPX in a .s16
    // file.
    const std::string file =
        std::string(c.name) + (c.format == SampleFormat::IqU8 ? ".cu8" : ".s16");
    const nlohmann::json truth = Truth(c.name);
    const test::Decoded d = test::Decode(c.format, c.rate, Recording(file));
    const AirPicture expected = Expected(truth, truth["ps"].get<std::string>());
    EXPECT_EQ(d.picture, expected);
    for (const test::Change& change : d.changes) {
        EXPECT_TRUE(test::AgreesWith(change.picture, expected)) << "at " << change.seconds;
    }
    // A perfect receiver gets 11.4 groups a second; the first starts 0.245 s in.
    const double seconds = truth["seconds"].get<double>();
    // Half a second is allowed for the first group and the lock. A 10 s recording must give at
    // least 9.5 × 11.42, about 108.5 groups.
    EXPECT_GE(static_cast<double>(d.groups), (seconds - 0.5) * kGroupsPerSecond);
    EXPECT_EQ(d.blocks.lost, 0U);
    // The decoder's time comes from the samples it was fed, so it must match the recording's
    // length almost exactly.
    EXPECT_NEAR(d.seconds, seconds, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, RecordingTest,
                         ::testing::Values(RecordingCase{"station", SampleFormat::MpxS16, 171000.0},
                                           RecordingCase{"station-iq", SampleFormat::IqU8,
                                                         1140000.0}),
                         [](const ::testing::TestParamInfo<RecordingCase>& info) {
                             // The test names come from the recording's kind rather than its file
                             // name.
                             return std::string(info.param.name) == "station" ? std::string("Mpx")
                                                                              : std::string("Iq");
                         });

// The name changed every 3 s on the recording: each new one shows within 1.5 s of the
// command that set it, in order, and no other name ever shows.
TEST(RecordingTest, FollowsEveryChangeOfTheName) {
    const nlohmann::json truth = Truth("blocks");
    const test::Decoded d = test::Decode(SampleFormat::MpxS16, 171000.0, Recording("blocks.s16"));
    std::vector<std::pair<std::string, double>> shown;
    for (const test::Change& change : d.changes) {
        // A change is recorded only when the PS differs from the last one shown, so changes to
        // other fields don't count as new names.
        if (change.picture.ps && (shown.empty() || shown.back().first != *change.picture.ps)) {
            shown.emplace_back(*change.picture.ps, change.seconds);
        }
        // Each change is checked against a picture built with its own PS, so only the other fields
        // are checked against the truth. When no PS is shown yet, that field agrees with anything.
        EXPECT_TRUE(
            test::AgreesWith(change.picture, Expected(truth, change.picture.ps.value_or(""))));
    }
    const nlohmann::json& steps = truth["ps_changes"];
    ASSERT_EQ(shown.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(shown[i].first, Padded(steps[i]["ps"].get<std::string>()));
        // A command given before the recording started is taken as given at 0 s.
        const double command = std::max(0.0, steps[i]["seconds_from_start"].get<double>());
        EXPECT_LT(shown[i].second - command, 1.5) << shown[i].first;
        // A name must not show before the command that set it.
        EXPECT_GT(shown[i].second, command) << shown[i].first;
    }
}

}  // namespace
}  // namespace onair
