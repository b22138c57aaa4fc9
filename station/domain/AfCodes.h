#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Alternative frequencies as the encoder speaks them (the RDS carrier code: 1 to 204 for
// 87.6 to 107.9 MHz in 0.1 MHz steps, 0 for not used) and the fixed item lists of the
// station tab.
//
// The item texts in this header are UTF-8: they are captions for the windows, never
// sent to the encoder.

constexpr int32_t kAfCodeNotUsed = 0;
constexpr int32_t kAfCodeMax = 204;
// code = tenths of a MHz minus this
constexpr int32_t kAfTenthsOffset = 875;
// Objects of the AF list items: the frequency in tenths of a MHz; 0 is "No utilizar".
constexpr int32_t kAfFirstTenths = kAfTenthsOffset + 1;          // 87.6 MHz
constexpr int32_t kAfLastTenths = kAfTenthsOffset + kAfCodeMax;  // 107.9 MHz

// Codes 1..204 give (code + 875) / 10 as the nearest double to that decimal; anything
// else gives 0.0 (not used).
[[nodiscard]] double AFCodeToMHz(int32_t code);

// 87.6..107.9 MHz (both ends included, also when held slightly off as doubles are)
// give the code of the nearest 0.1 MHz step; anything else, NaN included, gives 0.
[[nodiscard]] int32_t MHzToAFCode(double mhz);

// Text of an AF list item: "87.6 MHz" for 876, "100.0 MHz" for 1000, and
// "No utilizar" for 0. The same under every locale.
[[nodiscard]] std::string AfItemText(int32_t tenths);

inline constexpr std::string_view kAfNotUsedText = "No utilizar";

// CBoxAdvDI: the record field is the item index.
inline constexpr std::array<std::string_view, 2> kDiItems = {"Mono", "Estéreo"};

// CBoxAdvMS: the record field is the item index.
inline constexpr std::array<std::string_view, 2> kMsItems = {"Música", "Conversación"};

// CBoxAdvPTY: the index is the RBDS programme type code.
inline constexpr std::array<std::string_view, 32> kPtyItems = {
    "Desconocido",
    "Noticias",
    "Información",
    "Deportes",
    "Charlas / Entrevistas",
    "Rock",
    "Rock clásico",
    "Éxitos para adultos",
    "Rock lento",
    "Top 40",
    "Country",
    "Oldies",
    "Soft",
    "Nostalgia",
    "Jazz",
    "Música clásica",
    "Blues",
    "Blues lento",
    "Idioma",
    "Música religiosa",
    "Charla religiosa",
    "Personalidad",
    "Información pública",
    "Universidad",
    "Charlas en Español",
    "Música en Español",
    "Hip hop",
    "Sin asignar",
    "Sin asignar",
    "Clima",
    "Prueba de alarma / emergencia",
    "Alarma / Emergencia",
};
