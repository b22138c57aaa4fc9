// The on-air receiver's cost against real time, how soon a clean signal shows the PI
// and the name, and what gets through at each noise level (the table of groups
// received against groups sent).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "onair/domain/RdsDecoder.h"
#include "tests/onair/domain/NoiseTrial.h"
#include "tests/onair/domain/Signals.h"
#include "tools/rds-modulator/RdsModulator.h"

namespace {

constexpr double kMpxRate = 171000.0;
constexpr double kIqRate = 1140000.0;

// A station as broadcast: programme, pilot and RDS.
rdsmod::MpxSettings Broadcast(double rate) {
    rdsmod::MpxSettings s;
    s.sampleRate = rate;
    s.programmeLevel = 50.0 / 75.0;
    s.rdsLevel = 4.0 / 75.0;
    return s;
}

void Decode(benchmark::State& state, onair::SampleFormat format, double rate,
            const std::vector<uint8_t>& bytes, double seconds) {
    for (auto _ : state) {
        onair::RdsDecoder decoder(format, rate);
        for (std::size_t at = 0; at < bytes.size(); at += 65536) {
            decoder.Feed({bytes.data() + at, std::min<std::size_t>(65536, bytes.size() - at)});
        }
        benchmark::DoNotOptimize(decoder.Groups());
    }
    // CPU seconds spent on each second of signal: the share of one core in real time.
    state.counters["core_share"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeMpx171k(benchmark::State& state) {
    const double seconds = 20.0;
    const std::vector<uint8_t> bytes =
        rdsmod::ToS16(onair::test::Mpx(onair::test::TestStation(), Broadcast(kMpxRate), seconds));
    Decode(state, onair::SampleFormat::MpxS16, kMpxRate, bytes, seconds);
}
BENCHMARK(BM_DecodeMpx171k)->Unit(benchmark::kMillisecond);

void BM_DecodeIq1140k(benchmark::State& state) {
    const double seconds = 10.0;
    const std::vector<float> mpx =
        onair::test::Mpx(onair::test::TestStation(), Broadcast(kIqRate), seconds);
    rdsmod::IqModulator modulator({});
    std::vector<uint8_t> bytes;
    modulator.Render(mpx.data(), mpx.size(), bytes);
    Decode(state, onair::SampleFormat::IqU8, kIqRate, bytes, seconds);
}
BENCHMARK(BM_DecodeIq1140k)->Unit(benchmark::kMillisecond);

// From the first sample of a clean signal to the PI and the name on the screen, over
// starts at different points of the station's group sequence and bit clock.
void BM_TimeToFirstPsAndPi(benchmark::State& state) {
    std::vector<double> pi;
    std::vector<double> ps;
    for (auto _ : state) {
        for (int start = 0; start < 20; ++start) {
            rdsmod::MpxSettings s = Broadcast(kMpxRate);
            s.bitOffset = -0.37 * start - 104.0 * (start % 6);  // joins mid-sequence
            const std::vector<uint8_t> bytes =
                rdsmod::ToS16(onair::test::Mpx(onair::test::TestStation(), s, 3.0));
            const onair::test::Decoded d =
                onair::test::Decode(onair::SampleFormat::MpxS16, kMpxRate, bytes);
            pi.push_back(onair::test::FirstShown(d, [](const onair::AirPicture& p) {
                             return p.pi.has_value();
                         }).value_or(99.0));
            ps.push_back(onair::test::FirstShown(d, [](const onair::AirPicture& p) {
                             return p.ps.has_value();
                         }).value_or(99.0));
        }
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0.0;
        for (const double x : v) {
            sum += x;
        }
        return sum / static_cast<double>(v.size());
    };
    state.counters["pi_mean_s"] = mean(pi);
    state.counters["pi_max_s"] = *std::max_element(pi.begin(), pi.end());
    state.counters["ps_mean_s"] = mean(ps);
    state.counters["ps_max_s"] = *std::max_element(ps.begin(), ps.end());
}
BENCHMARK(BM_TimeToFirstPsAndPi)->Iterations(1)->Unit(benchmark::kMillisecond);

// One minute of the test station at a noise level (RMS in thousandths of full scale,
// against an RDS subcarrier of 50): groups per second received against sent.
void BM_NoiseTable(benchmark::State& state) {
    const double rms = static_cast<double>(state.range(0)) / 1000.0;
    const double seconds = 60.0;
    onair::test::NoiseResult r;
    for (auto _ : state) {
        r = onair::test::RunAtNoise(rms, seconds, 17);
    }
    state.counters["EbN0_dB"] = r.ebN0Db;
    state.counters["sent_per_s"] = static_cast<double>(r.groupsSent) / seconds;
    state.counters["received_per_s"] = static_cast<double>(r.groupsReceived) / seconds;
    state.counters["received_pct"] =
        100.0 * static_cast<double>(r.groupsReceived) / static_cast<double>(r.groupsSent);
    state.counters["corrected_blocks"] = static_cast<double>(r.counts.corrected);
    state.counters["blocks"] = static_cast<double>(r.blocks);
    state.counters["wrong_blocks"] = static_cast<double>(r.wrongBlocks);
    state.counters["wrong_by_correction"] = static_cast<double>(r.wrongCorrected);
    state.counters["wrong_shown"] = static_cast<double>(r.wrongShown);
}
BENCHMARK(BM_NoiseTable)
    ->Arg(0)
    ->Arg(50)
    ->Arg(80)
    ->Arg(100)
    ->Arg(120)
    ->Arg(140)
    ->Arg(160)
    ->Arg(200)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
