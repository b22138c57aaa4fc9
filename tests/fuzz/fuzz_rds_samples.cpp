// Arbitrary bytes as a signal in each of the receiver's formats and at the rates it
// takes, handed over in pieces of any size: nothing may crash or hang, and the signal's
// time must be the bytes' worth of samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "onair/domain/RdsDecoder.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_rds_samples: %s\n", what);
        std::abort();
    }
}

struct Setup {
    onair::SampleFormat format;
    double rate;
    size_t width;
};

constexpr Setup kSetups[] = {
    {onair::SampleFormat::MpxS16, 171000.0, 2}, {onair::SampleFormat::MpxS16, 128000.0, 2},
    {onair::SampleFormat::MpxF32, 192000.0, 4}, {onair::SampleFormat::MpxF32, 2400000.0, 4},
    {onair::SampleFormat::IqU8, 1140000.0, 2},  {onair::SampleFormat::IqU8, 225001.0, 2},
    {onair::SampleFormat::IqU8, 3200000.0, 2},  {onair::SampleFormat::MpxS16, 228000.0, 2},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const Setup& setup = kSetups[data[0] % std::size(kSetups)];
    const size_t piece = 1 + data[1];
    onair::RdsDecoder decoder(setup.format, setup.rate);
    decoder.SetChangeSink([](const onair::AirPicture& p, double seconds) {
        Check(std::isfinite(seconds) && seconds >= 0.0, "a change at no time");
        Check(!p.ps || p.ps->size() == 8, "a name not 8 characters long");
    });
    const std::span<const uint8_t> bytes(data + 2, size - 2);
    for (size_t at = 0; at < bytes.size(); at += piece) {
        decoder.Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    }
    const double samples = static_cast<double>(bytes.size() / setup.width);
    Check(std::fabs(decoder.Seconds() - samples / setup.rate) < 1e-9, "the signal's time is off");
    const onair::Reception r = decoder.GetReception();
    Check(std::isfinite(r.levelDb), "a level that is not a number");
    return 0;
}
