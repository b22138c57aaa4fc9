/*
 * Tests the MPX writer. StationOf maps encoder settings to the values the modulator carries, and a
 * started MpxOutput writes 16-bit samples at the given rate to a file or a named pipe. The
 * real-time test decodes the written samples with the program's own RDS decoder, so the encoder
 * settings and the decoded result must agree. Each test works in a temporary folder that is
 * removed at the end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "onair/domain/RdsDecoder.h"
#include "tools/encoder-emulator/EncoderState.h"
#include "tools/encoder-emulator/MpxOutput.h"

namespace emu {
namespace {

namespace fs = std::filesystem;

// mkdtemp replaces the X's with a unique name and creates the folder; the destructor removes it
// with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "emu-mpx-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] fs::path File(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

EncoderState Station() {
    EncoderState s;
    s.ps = "EMULADOR";
    s.text = std::string("TEXTO DEL EMULADOR") + std::string(46, ' ');
    s.pi = 0xC0DE;
    s.pty = 9;
    s.ms = 1;  // speech
    s.di = 1;  // stereo
    s.tp = true;
    s.af = {1, 204, 0, 0, 0, 0, 0, 0, 125};
    return s;
}

TEST(MpxOutputTest, TheEncodersValuesAreWhatTheAirCarries) {
    const rdsmod::Station air = StationOf(Station());
    EXPECT_EQ(air.pi, 0xC0DE);
    EXPECT_EQ(air.ps, "EMULADOR");
    EXPECT_FALSE(air.music);  // MS=1 is speech
    EXPECT_EQ(air.di, 1);     // DI=1 is stereo
    EXPECT_TRUE(air.tp);
    // An AF code n becomes 875 + n tenths of a MHz: 1 gives 876, 204 gives 1079 and 125 gives
    // 1000. The zero slots are left out.
    EXPECT_EQ(air.afTenths, (std::vector<int>{876, 1079, 1000}));
}

// Real time: one and a half seconds of signal, read back by the program's receiver.
TEST(MpxOutputTest, WritesTheSignalOfWhatItHoldsInRealTime) {
    const TempFolder folder;
    const fs::path file = folder.File("aire.s16");
    MpxOutput mpx;
    std::string error;
    ASSERT_TRUE(mpx.Start(file.string(), 171000, Station(), error)) << error;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    mpx.Stop();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Byte count divided by 2 bytes per sample and 171000 samples per second gives seconds of
    // signal; about 1.8 s is roughly 615600 bytes. Staying within 0.15 s of the time that passed
    // shows the writer keeps to real time instead of writing as fast as it can.
    EXPECT_NEAR(static_cast<double>(bytes.size()) / (2 * 171000.0), seconds, 0.15);
    onair::RdsDecoder decoder(onair::SampleFormat::MpxS16, 171000.0);
    decoder.Feed(bytes);
    EXPECT_EQ(decoder.Picture().ps, "EMULADOR");
    EXPECT_EQ(decoder.Picture().pi, 0xC0DE);
    EXPECT_EQ(decoder.Picture().ms, false);
    EXPECT_TRUE(decoder.GetReception().pilot);
}

// A pipe nobody reads: the writer waits for a reader without blocking its own end.
TEST(MpxOutputTest, APipeWithoutReaderIsWaitedForAndStopsAtOnce) {
    const TempFolder folder;
    const fs::path fifo = folder.File("aire.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    MpxOutput mpx;
    std::string error;
    // Start must return even though nobody has the pipe open for reading yet.
    ASSERT_TRUE(mpx.Start(fifo.string(), 171000, Station(), error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A reader that comes, takes a little and goes; the writer carries on for the next.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    char buffer[4096];
    EXPECT_GT(::read(reader, buffer, sizeof buffer), 0);
    ::close(reader);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = std::chrono::steady_clock::now();
    mpx.Stop();
    // Stop must finish within half a second after the reader has left, so the writer is not stuck
    // in an open or write that blocks.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace emu
