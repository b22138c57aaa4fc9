#pragma once

#include <QString>
#include <vector>

#include "device/domain/PortName.h"

// Where Linux keeps the stable names of USB serial adapters (maker, product and serial
// number in the name), which survive a change from ttyUSB0 to ttyUSB1.
inline constexpr const char* kStableNamesFolder = "/dev/serial/by-id";

// The serial ports the system reports, with what it knows of each.
[[nodiscard]] std::vector<PresentPort> SystemPorts();

// The links in `folder` with the device each leads to; links that lead nowhere are
// left out.
[[nodiscard]] std::vector<StableLink> StableLinks(const QString& folder);

// The port labels' words in the language in use.
[[nodiscard]] PortLabelWords ShownPortLabelWords();

// The options dialog's port list: the present ports and the stable names in
// `stableFolder` that lead to them.
[[nodiscard]] std::vector<PortChoice> ListPorts(std::vector<PresentPort> present,
                                                const QString& stableFolder);
