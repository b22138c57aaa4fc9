#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "onair/domain/BlockSync.h"
#include "onair/domain/Demodulator.h"
#include "onair/domain/Groups.h"
#include "tests/onair/domain/Signals.h"
#include "tools/rds-modulator/RdsModulator.h"

// The test station sent through white noise of a given level: how many groups arrive,
// how many blocks arrive wrong, and whether a wrong value ever reached the screen.
// Shared by the tests and the measurement of the reception against noise.

namespace onair::test {

struct NoiseResult {
    double ebN0Db = 0.0;  // energy per bit over noise density, in the RDS band
    uint64_t groupsSent = 0;
    uint64_t groupsReceived = 0;  // with block B and the PI
    uint64_t blocks = 0;          // blocks delivered (clean or corrected)
    uint64_t wrongBlocks = 0;     // delivered with a value the station never sent there
    uint64_t wrongCorrected = 0;  // of those, made wrong by a correction
    uint64_t wrongShown = 0;      // changes of the picture that disagree with the station
    BlockCounts counts;
};

inline NoiseResult RunAtNoise(double noiseRms, double seconds, uint32_t seed,
                              double rdsLevel = 0.05, double rate = 171000.0) {
    const rdsmod::Station station = TestStation();
    rdsmod::GroupSource source(station);
    // Every value each block position ever carries: a delivered block outside its set is
    // certainly wrong (one inside may be wrong too, but rarely).
    std::array<std::set<uint16_t>, 4> sentValues;
    uint64_t sent = 0;
    rdsmod::MpxSettings settings;
    settings.sampleRate = rate;
    settings.rdsLevel = rdsLevel;
    rdsmod::MpxModulator modulator(settings, [&] {
        const rdsmod::Group g = source.Next();
        for (std::size_t b = 0; b < 4; ++b) {
            sentValues[b].insert(g[b]);
        }
        ++sent;
        return g;
    });
    std::vector<float> mpx = modulator.Render(static_cast<std::size_t>(seconds * rate));
    // Power of the RDS subcarrier alone, for Eb/N0.
    rdsmod::GroupSource quiet(station);
    rdsmod::MpxSettings only = settings;
    only.pilotLevel = 0.0;
    rdsmod::MpxModulator reference(only, [&quiet] { return quiet.Next(); });
    double power = 0.0;
    for (const float s : reference.Render(static_cast<std::size_t>(rate))) {
        power += static_cast<double>(s) * s;
    }
    power /= rate;
    rdsmod::AddNoise(mpx, noiseRms, seed);

    NoiseResult result;
    const double n0 = noiseRms * noiseRms / (rate / 2.0);
    result.ebN0Db = 10.0 * std::log10(power / kBitRate / n0);
    GroupDecoder groups;
    const AirPicture expected = Expected(station);
    BlockSync sync([&](const RdsGroup& g) {
        for (std::size_t b = 0; b < 4; ++b) {
            if (g.state[b] != BlockState::Lost) {
                ++result.blocks;
                if (sentValues[b].count(g.blocks[b]) == 0) {
                    ++result.wrongBlocks;
                    result.wrongCorrected += g.state[b] == BlockState::Corrected ? 1 : 0;
                }
            }
        }
        if (groups.Apply(g) && !AgreesWith(groups.Picture(), expected)) {
            ++result.wrongShown;
        }
    });
    MpxDemodulator demodulator(rate, [&sync](bool bit, float r) { sync.PushBit(bit, r); });
    demodulator.Process(mpx.data(), mpx.size());
    result.groupsSent = sent;
    result.groupsReceived = groups.Groups();
    result.counts = sync.Counts();
    return result;
}

}  // namespace onair::test
