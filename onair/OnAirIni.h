#pragma once

#include <string_view>

#include "onair/domain/OnAirSettings.h"
#include "settings/domain/IniFile.h"

// The on-air monitor's section of the settings file, "OnAir". A file without it leaves
// the monitor off, and a save of a monitor that was never switched on adds nothing.

inline constexpr std::string_view kOnAirSection = "OnAir";

// Reads the section; a missing or unreadable key keeps its default.
[[nodiscard]] onair::OnAirSettings LoadOnAirSettings(const IniFile& ini);
// Writes the section, unless the monitor is off and the file never had it.
void StoreOnAirSettings(IniFile& ini, const onair::OnAirSettings& settings);
