// Arbitrary bytes as what the demodulator hands the RDS layers: as bits with their
// reliabilities through block synchronisation and correction, or as ready groups with
// any blocks lost. Nothing may crash, and what is shown must be what a receiver can
// show (an 8-character name, at most 64 characters of text, frequencies in the band).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "onair/domain/BlockSync.h"
#include "onair/domain/Groups.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_rds_groups: %s\n", what);
        std::abort();
    }
}

void CheckPicture(const onair::AirPicture& p) {
    Check(!p.ps || p.ps->size() == 8, "a name not 8 characters long");
    Check(!p.rt || p.rt->size() <= 64, "a text over 64 characters");
    Check(!p.pty || (*p.pty >= 0 && *p.pty < 32), "a programme type out of range");
    Check(!p.di || *p.di < 16, "decoder identification over 4 bits");
    if (p.af) {
        Check(p.af->size() <= 25, "more than 25 alternative frequencies");
        for (const int tenths : *p.af) {
            Check(tenths >= 876 && tenths <= 1079, "a frequency out of the band");
        }
    }
    if (p.ct) {
        Check(p.ct->hour < 24 && p.ct->minute < 60, "a clock time that cannot be");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    onair::GroupDecoder decoder;
    if ((data[0] & 1U) == 0) {
        onair::BlockSync sync([&decoder](const onair::RdsGroup& g) {
            decoder.Apply(g);
            CheckPicture(decoder.Picture());
        });
        for (size_t i = 1; i < size; ++i) {
            sync.PushBit((data[i] & 1U) != 0, static_cast<float>(data[i] >> 1) / 64.0F);
        }
        const onair::BlockCounts& c = sync.Counts();
        Check(c.corrected + c.lost <= c.blocks, "more damaged blocks than blocks");
        return 0;
    }
    // Groups: eight bytes of blocks and one of states (2 bits a block) each.
    for (size_t at = 1; at + 9 <= size; at += 9) {
        onair::RdsGroup g;
        for (size_t b = 0; b < 4; ++b) {
            g.blocks[b] = static_cast<uint16_t>((data[at + 2 * b] << 8) | data[at + 2 * b + 1]);
            g.state[b] = static_cast<onair::BlockState>((data[at + 8] >> (2 * b)) % 3);
        }
        g.cPrime = (data[at + 8] & 0x80U) != 0;
        decoder.Apply(g);
        CheckPicture(decoder.Picture());
    }
    return 0;
}
