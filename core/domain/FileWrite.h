#pragma once

#include <string_view>

// Writes all the bytes to the descriptor, going on after partial writes and signals.
// False on any other failure.
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);
