/*
 * Times ExtractReplyValue on a short typical reply, on a 1 KiB reply and on a 1 KiB reply with no
 * echo of the command, then ReadInteger over a mix of inputs and ReadPi. The larger cases report
 * bytes or items per second, so their figures read as throughput.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "device/domain/Commands.h"

namespace {

void BM_ExtractTypicalReply(benchmark::State& state) {
    const std::string reply = "PS?\r\nRADIO 1 \r\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtractReplyValue("PS?", reply));
    }
}
BENCHMARK(BM_ExtractTypicalReply);

// The reply window takes whatever the device sends; 1 KiB is a chatty device.
void BM_ExtractKibReply(benchmark::State& state) {
    std::string reply = "TEXT?\r\n";
    // The filler stops at 1022 bytes so that the CRLF appended after it makes the reply exactly
    // 1024 bytes.
    while (reply.size() < 1024 - 2) {
        reply += "LA MEJOR RADIO ";
    }
    // Cuts off whatever the last slogan added beyond 1022 bytes, even mid-word.
    reply.resize(1024 - 2);
    reply += "\r\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtractReplyValue("TEXT?", reply));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_ExtractKibReply);

// No echo anywhere: the whole reply is searched.
void BM_ExtractKibReplyWithoutEcho(benchmark::State& state) {
    const std::string reply(1024, 'P');
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtractReplyValue("PS?", reply));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_ExtractKibReplyWithoutEcho);

void BM_ReadInteger(benchmark::State& state) {
    // Plain, zero-padded, '$'-prefixed, letter-containing and INT_MIN-valued inputs.
    const std::string values[] = {"3", "005", "$12AB", "12G4", "-2147483648"};
    for (auto _ : state) {
        for (const auto& value : values) {
            benchmark::DoNotOptimize(ReadInteger(value));
        }
    }
    // Five items per iteration, one for each entry of values.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 5);
}
BENCHMARK(BM_ReadInteger);

void BM_ReadPi(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPi("12AB", 0xFFFF));
    }
}
BENCHMARK(BM_ReadPi);

}  // namespace
