#pragma once

#include <cstdint>
#include <string>

// What the operator chooses on the text tab. The texts for the encoder are Windows-1252
// bytes, held exactly as typed; nothing is normalised until it goes to the device. The
// text file's name is a path of this system, UTF-8, so that any name survives.
struct TRDSTxtOptions {
    uint8_t TextMode = 0;  // 0 static, 1 dynamic
    std::string PSText;
    std::string RTText;
    int32_t DRTS = 0;
    bool ReadFromFile = false;
    std::string TextFileName;  // UTF-8
    bool ScrollText = true;
    uint8_t TextScrollMode = 0;  // 0 formatted, 1 unformatted, other: characters
    int32_t SecsPerBlock = 10;
    int32_t CharsPerBlock = 2;
    // The network input for the now-playing text ("Recibir por red"): off unless chosen.
    bool ReadFromNetwork = false;
    int32_t NetworkPort = 7700;  // TCP and UDP; 1 to 65535 to be used
    bool NetworkOpen = false;    // listen on every address, not only the loopback one
    std::string NetworkAllowed;  // senders allowed besides the loopback address, when open
    // With messages between passes of the main text: the RT stays on the main text
    // ("RT fijo") rather than following the message being scrolled.
    bool RTFixed = false;

    bool operator==(const TRDSTxtOptions&) const = default;
};

constexpr uint8_t kStaticTextMode = 0;
constexpr uint8_t kDynamicTextMode = 1;

void InitTxtOptions(TRDSTxtOptions& options);
