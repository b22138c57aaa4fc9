// Arbitrary bytes as the settings file's messages and schedule: what loads passes the
// tab's checks and shares no time; storing it and loading again gives the same lists;
// the wall clock's questions about it are answered without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/domain/ScheduleStore.h"

namespace {

// Monday 2025-06-02 00:00 UTC.
constexpr int64_t kMonday = 1'748'822'400'000;

void Require(bool ok) {
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IniFile ini;
    try {
        ini.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const IniError&) {
        return 0;
    }
    std::vector<std::string> problems;
    const ScheduleSettings loaded = LoadScheduleSettings(ini, problems);
    Require(loaded.messages.size() <= kMaxMessages);
    Require(loaded.entries.size() <= kMaxScheduleEntries);
    for (const RotationMessage& m : loaded.messages) {
        Require(!MessageFault(m));
    }
    for (size_t i = 0; i < loaded.entries.size(); ++i) {
        Require(!EntryFault(loaded.entries[i]));
        Require(!FindOverlap(loaded.entries, loaded.entries[i], i));
    }

    StoreScheduleSettings(ini, loaded);
    IniFile again;
    again.LoadFromBytes(ini.ToBytes());
    std::vector<std::string> more;
    Require(LoadScheduleSettings(again, more) == loaded);

    (void)StateAt(loaded.entries, kMonday);
    (void)NextBoundaries(loaded.entries, kMonday, 3);
    return 0;
}
