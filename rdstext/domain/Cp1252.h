#pragma once

#include <string>
#include <string_view>

// Windows-1252 <-> UTF-8. Files and the wire hold Windows-1252 bytes; the windows
// show Unicode. Only 0x80-0x9F differ from Latin-1.

[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 form become '?'.
[[nodiscard]] std::string Utf8ToCp1252(std::string_view utf8);
// True when the bytes are well-formed UTF-8 (ASCII included).
[[nodiscard]] bool IsValidUtf8(std::string_view bytes);
