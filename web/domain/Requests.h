#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/Phrase.h"

// The changes the page and the API ask for, as plain values once their JSON has been
// read, and the checks of their ranges. The windows' own checks (the PI, the device)
// run afterwards on the same path as the tabs' "Aceptar".

// A value the request cannot use: which field, and why (Spanish, for Tr).
struct FieldProblem {
    std::string field;
    Phrase message;
};

// PUT /api/v1/text. Texts are the fields' own bytes (Windows-1252), already upper-cased
// as typing would; fields left out keep their value.
struct TextChange {
    bool dynamic = false;
    std::optional<std::string> ps;
    std::optional<std::string> rt;
    std::optional<int64_t> drts;
    std::optional<std::string> text;  // dynamic mode: the text to scroll ("PS / RT por defecto")
    std::optional<int> scroll;        // the stored scroll mode: 0 words, 1 blocks, 2 characters
    std::optional<int64_t> secsPerBlock;
    std::optional<int64_t> charsPerBlock;
};

// PUT /api/v1/station; fields left out keep their value.
struct StationChange {
    std::optional<std::string> pi;
    std::optional<int64_t> pty;
    std::optional<int64_t> ms;
    std::optional<int64_t> di;
    std::optional<bool> tp;
    std::optional<bool> ta;
    std::optional<std::vector<double>> af;  // MHz; 0 for an unused slot; at most nine
};

// The scroll modes by their API names: "words" (formatted blocks), "blocks"
// (unformatted), "chars".
[[nodiscard]] std::optional<int> ScrollSettingFromName(std::string_view name);
[[nodiscard]] std::string_view ScrollName(int setting);

[[nodiscard]] std::optional<FieldProblem> CheckTextChange(const TextChange& change);
[[nodiscard]] std::optional<FieldProblem> CheckStationChange(const StationChange& change);

// An alternative frequency in tenths of MHz (876 to 1079), 0 for none; nothing when
// `mhz` is neither 0 nor on the 0.1 MHz grid of the band.
[[nodiscard]] std::optional<int> AfTenths(double mhz);
