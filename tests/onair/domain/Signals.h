#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "onair/domain/RdsDecoder.h"
#include "tools/rds-modulator/RdsModulator.h"

// Signals from the tests' modulator and what the receiver makes of them.

namespace onair::test {

// A station with every field set to something that shows a mistake.
inline rdsmod::Station TestStation() {
    rdsmod::Station s;
    s.pi = 0xC201;
    s.pty = 10;
    s.tp = true;
    s.ta = false;
    s.music = true;
    s.di = kDiStereo | kDiDynamicPty;
    s.ps = "VEXA TST";
    s.rt = "RADIO VEXA 98.5 - LA PRUEBA DEL MONITOR";
    s.rtAb = true;
    s.afTenths = {876, 985, 1079};
    return s;
}

// What a receiver should show for that station.
inline AirPicture Expected(const rdsmod::Station& s) {
    AirPicture p;
    p.pi = s.pi;
    p.pty = s.pty;
    p.tp = s.tp;
    p.ta = s.ta;
    p.ms = s.music;
    p.di = s.di;
    std::string ps = s.ps;
    ps.resize(8, ' ');
    p.ps = ps;
    if (!s.rt.empty()) {
        std::string rt = s.rt.substr(0, s.versionB ? 32 : 64);
        while (!rt.empty() && rt.back() == ' ') {
            rt.pop_back();
        }
        p.rt = rt;
        p.rtAb = s.rtAb;
    }
    if (!s.versionB) {
        std::vector<int> af = s.afTenths;
        std::sort(af.begin(), af.end());
        p.af = af;
    }
    return p;
}

// Each shown field agrees with the station (fields not shown yet agree with anything).
inline bool AgreesWith(const AirPicture& shown, const AirPicture& sent) {
    const auto same = [](const auto& a, const auto& b) { return !a || a == b; };
    return same(shown.pi, sent.pi) && same(shown.pty, sent.pty) && same(shown.tp, sent.tp) &&
           same(shown.ta, sent.ta) && same(shown.ms, sent.ms) && same(shown.di, sent.di) &&
           same(shown.ps, sent.ps) && same(shown.rt, sent.rt) && same(shown.af, sent.af);
}

struct Change {
    double seconds;
    AirPicture picture;
};

struct Decoded {
    std::vector<Change> changes;
    AirPicture picture;
    uint64_t groups = 0;
    BlockCounts blocks;
    Reception reception;
    double seconds = 0.0;
};

// Feeds the bytes in pieces of `piece` bytes.
inline Decoded Decode(SampleFormat format, double rate, std::span<const uint8_t> bytes,
                      std::size_t piece = 65536) {
    RdsDecoder decoder(format, rate);
    Decoded d;
    decoder.SetChangeSink([&d](const AirPicture& p, double seconds) {
        d.changes.push_back({seconds, p});
    });
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.Feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    }
    d.picture = decoder.Picture();
    d.groups = decoder.Groups();
    d.blocks = decoder.Blocks();
    d.reception = decoder.GetReception();
    d.seconds = decoder.Seconds();
    return d;
}

// The first time a change showed this field with a value.
template <typename F>
std::optional<double> FirstShown(const Decoded& d, F field) {
    for (const Change& c : d.changes) {
        if (field(c.picture)) {
            return c.seconds;
        }
    }
    return std::nullopt;
}

// MPX of a station, `seconds` long.
inline std::vector<float> Mpx(const rdsmod::Station& station, rdsmod::MpxSettings settings,
                              double seconds) {
    rdsmod::GroupSource source(station);
    rdsmod::MpxModulator modulator(settings, [&source] { return source.Next(); });
    return modulator.Render(static_cast<std::size_t>(seconds * settings.sampleRate));
}

}  // namespace onair::test
