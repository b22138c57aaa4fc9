#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/domain/Phrase.h"

// Port names: a system name ("ttyUSB0", "COM3"), a device path (a stable link under
// /dev/serial/by-id, a pseudo-terminal), or a network encoder "tcp://HOST:PORT", and the
// PortAddress read from one. The port itself lives in device/ComPort.

// Longest port name that is tried at all: a path is at most a few hundred characters,
// and a host name at most 253.
constexpr std::size_t kMaxPortNameLength = 1024;
constexpr std::size_t kMaxHostLength = 253;
constexpr std::string_view kTcpScheme = "tcp://";

// A network encoder's address.
struct TcpAddress {
    std::string host;  // a host name, an IPv4 address, or an IPv6 address without brackets
    uint16_t port = 0;

    bool operator==(const TcpAddress&) const = default;
};

struct TcpParse {
    std::optional<TcpAddress> address;  // nullopt when the name is not usable
    std::string reason;                 // why not, in the operator's words (Spanish)
};

// Reads "tcp://HOST:PORT": HOST a name or IPv4 address, or an IPv6 address in brackets
// ("tcp://[::1]:5000"); PORT 1 to 65535.
[[nodiscard]] TcpParse ParseTcpPortName(std::string_view name);

// "tcp://HOST:PORT", with brackets around an IPv6 address. HOST is taken as typed
// (blanks around it removed; an IPv6 address may come with or without brackets).
[[nodiscard]] std::string TcpPortName(std::string_view host, std::string_view port);

// The built-in port: the system's first serial port.
#ifdef _WIN32
inline constexpr std::string_view kDefaultPortName = "COM1";
#else
inline constexpr std::string_view kDefaultPortName = "ttyS0";
#endif

// A port as the program holds it, read once from its name when the settings file is
// read or the options dialog accepted: a serial port, named as the system names it
// ("ttyUSB0", "COM3") or by a device path, or a network encoder "tcp://HOST:PORT". The
// name stays as given: the settings file stores it and the messages show it. A name that
// cannot be tried at all is held too, with the reason.
class PortAddress {
public:
    PortAddress() : PortAddress(kDefaultPortName) {}
    explicit PortAddress(std::string_view name);

    [[nodiscard]] const std::string& Name() const { return name_; }
    // A network encoder: the name starts with "tcp://" (in any case), usable or not.
    [[nodiscard]] bool IsTcp() const { return tcp_; }
    // The network encoder's address, when the name reads as one.
    [[nodiscard]] const std::optional<TcpAddress>& Tcp() const { return address_; }
    // Why the port cannot be tried at all (empty, too long, a network name that does
    // not read); empty when it may be tried.
    [[nodiscard]] const Phrase& Problem() const { return problem_; }
    // The device of a serial port: "ttyUSB0" is "/dev/ttyUSB0", a path stays as it is.
    // Empty for a network encoder.
    [[nodiscard]] std::string DevicePath() const;

    bool operator==(const PortAddress& other) const { return name_ == other.name_; }

private:
    std::string name_;
    bool tcp_ = false;
    std::optional<TcpAddress> address_;
    Phrase problem_;
};

// The name as a message shows it: at most 60 characters, then "...".
[[nodiscard]] std::string ShortPortName(std::string_view name);

// What an open refused for lack of permission tells the operator: the group that owns
// the device (empty when unknown: then "dialout", the usual one, is named) and that the
// user must join it and log in again. A group is named only when it may read and write
// the device and is not root; otherwise the device is open to no group of users, and the
// advice is a udev rule line that gives one access (KERNEL is the device's own name, the
// last part of `device`).
[[nodiscard]] Phrase PermissionAdvice(std::string_view device, std::string_view group,
                                      std::string_view user, bool groupReadWrite = true);

// Orders names as a person would: runs of digits by their value, letters without
// regard to case (ttyS2 before ttyS10, COM3 before com10).
[[nodiscard]] bool NaturalLess(std::string_view a, std::string_view b);

// --- the options dialog's port list -------------------------------------------------

// A serial port the system reports, with what it knows of it.
struct PresentPort {
    std::string name;      // "ttyUSB0"
    std::string location;  // "/dev/ttyUSB0"
    std::string manufacturer;
    std::string description;
    std::string serialNumber;
};

// A stable name of a port: a link (under /dev/serial/by-id on Linux) and the device
// it leads to.
struct StableLink {
    std::string path;    // "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"
    std::string target;  // the device, resolved: "/dev/ttyUSB0"
};

// One entry of the port list.
struct PortChoice {
    std::string name;   // what the settings file stores
    std::string label;  // what the list shows

    bool operator==(const PortChoice&) const = default;
};

// The words of the labels, in the language of the windows.
struct PortLabelWords {
    std::string serialNumber = "n.º de serie";       // "n.º de serie A1B2C3"
    std::string stableNameOf = "nombre estable de";  // "(nombre estable de ttyUSB0)"
};

// The list: the present ports in natural order, each labelled with what the system
// knows of it and followed by its stable names; links that lead to no present port
// are left out.
[[nodiscard]] std::vector<PortChoice> PortChoices(std::vector<PresentPort> ports,
                                                  std::vector<StableLink> links,
                                                  const PortLabelWords& words = {});
