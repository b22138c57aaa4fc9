#include "device/domain/PortName.h"

#include <algorithm>
#include <charconv>

#include "core/domain/Cp1252.h"
#include "core/domain/Trim.h"

namespace {

// ShortPortName cuts a longer name at this many bytes and then adds "...".
constexpr std::size_t kShownNameLength = 60;
constexpr int kMaxTcpPort = 65535;

[[nodiscard]] bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Characters no host name or address holds; a name with one would be read another way
// by the resolver or is a typing slip.
[[nodiscard]] bool HostCharacterOk(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Blanks, control bytes and DEL are refused; bytes above 0x7F pass this test.
    if (b <= ' ' || b == 0x7F) {
        return false;
    }
    return std::string_view("/\\@?#[]<>\"'`{}|^,;").find(c) == std::string_view::npos;
}

[[nodiscard]] TcpParse Refused(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

[[nodiscard]] std::optional<uint16_t> ReadTcpPort(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be digits that parse to 1..65535: "5000" gives 5000, "080" gives 80,
    // "5000x" stops early (ptr != end), "0" is out of range and "99999" overflows the range check.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || !IsDigit(text.front()) || ec != std::errc{} || ptr != end || value < 1 ||
        value > kMaxTcpPort) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

const char* const kPortRange = "el puerto debe ser un número de 1 a 65535";
const char* const kMissingPort = "falta el puerto (tcp://EQUIPO:PUERTO)";
const char* const kMissingHostAndPort = "faltan el equipo y el puerto (tcp://EQUIPO:PUERTO)";

// What follows "tcp://", split into the host and the port text.
struct HostAndPort {
    std::string_view host;
    std::string_view port;
    bool bracketed = false;  // an IPv6 address in brackets
    // When this is set, the split failed and host and port are empty; ParseTcpPortName checks it
    // before anything else.
    const char* refusal = nullptr;
};

[[nodiscard]] HostAndPort Refusal(const char* reason) {
    HostAndPort split;
    split.refusal = reason;
    return split;
}

// "[ADDRESS]:PORT".
[[nodiscard]] HostAndPort SplitBracketed(std::string_view rest) {
    // The caller has already seen '[' at rest[0]. For "[::1]:5000", close is 4, the host is "::1"
    // and after is ":5000".
    const auto close = rest.find(']');
    if (close == std::string_view::npos) {
        return Refusal("falta el corchete de cierre de la dirección IPv6");
    }
    const std::string_view after = rest.substr(close + 1);
    // Both "[::1]" and "[::1]:" end here.
    if (after.empty() || after == ":") {
        return Refusal(kMissingPort);
    }
    if (after.front() != ':') {
        return Refusal("tras la dirección IPv6 entre corchetes debe venir :PUERTO");
    }
    // The port text may still be unreadable ("[::1]:x") and the host may be empty ("[]:5000");
    // ParseTcpPortName refuses both later.
    return {rest.substr(1, close - 1), after.substr(1), true, nullptr};
}

// "HOST:PORT", split at the last colon; a host with a colon is an IPv6 address that
// needs brackets.
[[nodiscard]] HostAndPort SplitPlain(std::string_view rest) {
    // For "radio:5000" the host is "radio" and the port "5000"; "a:b:5000" leaves the host "a:b",
    // which is refused just below.
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        return Refusal(kMissingPort);
    }
    const std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    // Only ":" reaches this case. ":5000" passes here and is refused later as a missing host.
    if (host.empty() && port.empty()) {
        return Refusal(kMissingHostAndPort);
    }
    // This check comes before the empty-port check, so "::1:" gets the advice about brackets
    // rather than "missing port".
    if (host.find(':') != std::string_view::npos) {
        return Refusal("una dirección IPv6 va entre corchetes (tcp://[::1]:PUERTO)");
    }
    if (port.empty()) {
        return Refusal(kMissingPort);
    }
    return {host, port, false, nullptr};
}

// The run of digits at s[i] without its leading zeros (a lone zero stays), which do not
// change a number's value; i moves past the run.
[[nodiscard]] std::string_view DigitRunAt(std::string_view s, std::size_t& i) {
    std::size_t end = i;
    while (end < s.size() && IsDigit(s[end])) {
        ++end;
    }
    std::size_t start = i;
    // "start + 1 < end" keeps the last digit: for "007x" at i = 0 the result is "7" and i becomes
    // 3, while "000" gives "0".
    while (start + 1 < end && s[start] == '0') {
        ++start;
    }
    i = end;
    return s.substr(start, end - start);
}

// The name starts with "tcp://" (in any case): the port is a TCP connection.
[[nodiscard]] bool IsTcpPortName(std::string_view name) {
    return name.size() >= kTcpScheme.size() &&
           AsciiEqualsNoCase(name.substr(0, kTcpScheme.size()), kTcpScheme);
}

}  // namespace

TcpParse ParseTcpPortName(std::string_view name) {
    if (!IsTcpPortName(name)) {
        return Refused("no empieza por tcp://");
    }
    // The limit applies to the whole name, scheme included.
    if (name.size() > kMaxPortNameLength) {
        return Refused("el nombre es demasiado largo");
    }
    const std::string_view rest = name.substr(kTcpScheme.size());
    if (rest.empty()) {
        return Refused(kMissingHostAndPort);
    }
    // Only a leading '[' selects the bracketed form; "[" anywhere else fails the character test.
    const HostAndPort split = rest.front() == '[' ? SplitBracketed(rest) : SplitPlain(rest);
    if (split.refusal != nullptr) {
        return Refused(split.refusal);
    }
    const std::string_view host = split.host;
    const bool bracketed = split.bracketed;
    if (host.empty()) {
        return Refused("falta el equipo (tcp://EQUIPO:PUERTO)");
    }
    if (host.size() > kMaxHostLength) {
        return Refused("el nombre del equipo es demasiado largo");
    }
    for (const char c : host) {
        // Inside brackets, colons are allowed because an IPv6 address needs them; every other
        // character faces the same test in both forms.
        if (!HostCharacterOk(c) || (!bracketed && c == ':')) {
            return Refused("el nombre del equipo tiene caracteres no válidos");
        }
    }
    const std::optional<uint16_t> number = ReadTcpPort(split.port);
    if (!number) {
        return Refused(kPortRange);
    }
    // On success the reason is empty.
    return {TcpAddress{std::string(host), *number}, {}};
}

std::string TcpPortName(std::string_view host, std::string_view port) {
    host = Trim(host);
    port = Trim(port);
    // The brackets are stripped first so that an address typed as "[::1]" is not wrapped twice.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    std::string name(kTcpScheme);
    if (host.find(':') != std::string_view::npos) {
        name.append("[").append(host).append("]");
    } else {
        name.append(host);
    }
    return name.append(":").append(port);
}

// tcp_ depends on the scheme alone, so IsTcp holds even when the parse fails. The checks run in
// this order: empty, too long, then the TCP parse. A serial name has no other problem.
PortAddress::PortAddress(std::string_view name) : name_(name), tcp_(IsTcpPortName(name)) {
    if (name.empty()) {
        problem_ = {"no se ha indicado ningún puerto", {}};
    } else if (name.size() > kMaxPortNameLength) {
        problem_ = {
            "el nombre es demasiado largo: tiene %1 caracteres, más de los que el sistema "
            "admite",
            {std::to_string(name.size())}};
    } else if (tcp_) {
        TcpParse parsed = ParseTcpPortName(name);
        address_ = std::move(parsed.address);
        // The parse's reason becomes the problem text, which is empty when the address was read.
        problem_ = {std::move(parsed.reason), {}};
    }
}

std::string PortAddress::DevicePath() const {
    if (tcp_) {
        return {};
    }
    // A name with a slash is already a path ("/dev/serial/by-id/..." or "/dev/pts/3") and is kept
    // as it is.
    if (name_.find('/') != std::string::npos) {
        return name_;
    }
#ifdef _WIN32
    // "COM3" becomes "\\.\COM3", the Windows device namespace form.
    return "\\\\.\\" + name_;
#else
    // "ttyUSB0" becomes "/dev/ttyUSB0".
    return "/dev/" + name_;
#endif
}

std::string ShortPortName(std::string_view name) {
    if (name.size() <= kShownNameLength) {
        return std::string(name);
    }
    // Cut at a character boundary of UTF-8 text.
    std::size_t cut = kShownNameLength;
    // name[cut] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx), the
    // cut moves back so that it falls before a lead byte, and the kept part is at most 60 bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(name.substr(0, cut)) + "...";
}

namespace {

Phrase UdevRuleAdvice(std::string_view device, std::string_view user) {
    const std::size_t slash = device.rfind('/');
    // "/dev/ttyUSB0" gives KERNEL "ttyUSB0". An empty user is shown as the literal $USER, so the
    // shell command still reads.
    const std::string_view kernel =
        slash == std::string_view::npos ? device : device.substr(slash + 1);
    return {
        "no hay permiso para usarlo. El dispositivo %1 no es accesible para los usuarios: "
        "ningún grupo de usuarios puede leerlo y escribirlo. Una regla de udev puede dar "
        "acceso al grupo dialout, por ejemplo esta línea en "
        "/etc/udev/rules.d/60-vexa-rds.rules: %2 (después, sudo udevadm trigger; el "
        "usuario %3 debe pertenecer a ese grupo: sudo usermod -aG dialout %3, y volver a "
        "iniciar la sesión)",
        {std::string(device),
         "SUBSYSTEM==\"tty\", KERNEL==\"" + std::string(kernel) +
             "\", GROUP=\"dialout\", MODE=\"0660\"",
         user.empty() ? std::string("$USER") : std::string(user)}};
}

}  // namespace

Phrase PermissionAdvice(std::string_view device, std::string_view group, std::string_view user,
                        bool groupReadWrite) {
    // Joining root, or a group that may not use the device, would not help (and root
    // would hand out far more than the port).
    if (!group.empty() && (!groupReadWrite || group == "root")) {
        // Any other group is named in the advice; an empty group means the owner is unknown, and
        // dialout is named instead.
        return UdevRuleAdvice(device, user);
    }
    // Whole sentences for each case, so that a translation can word each its own way.
    if (group.empty() && user.empty()) {
        return {
            "no hay permiso para usarlo. Normalmente el dispositivo pertenece al grupo "
            "dialout: este usuario debe pertenecer a ese grupo (sudo usermod -aG dialout "
            "$USER) y volver a iniciar la sesión",
            {}};
    }
    if (group.empty()) {
        return {
            "no hay permiso para usarlo. Normalmente el dispositivo pertenece al grupo "
            "dialout: el usuario %1 debe pertenecer a ese grupo (sudo usermod -aG dialout "
            "%1) y volver a iniciar la sesión",
            {std::string(user)}};
    }
    if (user.empty()) {
        return {
            "no hay permiso para usarlo. El dispositivo %1 pertenece al grupo %2: este "
            "usuario debe pertenecer a ese grupo (sudo usermod -aG %2 $USER) y volver a "
            "iniciar la sesión",
            {std::string(device), std::string(group)}};
    }
    return {
        "no hay permiso para usarlo. El dispositivo %1 pertenece al grupo %2: el usuario "
        "%3 debe pertenecer a ese grupo (sudo usermod -aG %2 %3) y volver a iniciar la "
        "sesión",
        {std::string(device), std::string(group), std::string(user)}};
}

// Where both strings have a digit, the two digit runs are compared without their leading zeros,
// first by length and then as text, which orders them like numbers. For "ttyS2" and "ttyS10", the
// runs "2" and "10" differ in length, so ttyS2 comes first. Other characters are compared as
// lower-case unsigned bytes.
bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view na = DigitRunAt(a, i);
            const std::string_view nb = DigitRunAt(b, j);
            if (na.size() != nb.size()) {
                return na.size() < nb.size();
            }
            if (na != nb) {
                return na < nb;
            }
            // DigitRunAt has already moved i and j past the equal runs.
            continue;
        }
        const char ca = AsciiLower(a[i]);
        const char cb = AsciiLower(b[j]);
        if (ca != cb) {
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        }
        ++i;
        ++j;
    }
    // One side is used up, so the shorter remainder sorts first: "COM" before "COM1".
    if ((a.size() - i) != (b.size() - j)) {
        return (a.size() - i) < (b.size() - j);
    }
    // Equal to a person ("COM1" and "com01"): a fixed order all the same.
    return a < b;
}

std::vector<PortChoice> PortChoices(std::vector<PresentPort> ports, std::vector<StableLink> links,
                                    const PortLabelWords& words) {
    // The vectors were taken by value, so they are sorted in place without touching the caller's.
    std::sort(ports.begin(), ports.end(), [](const PresentPort& x, const PresentPort& y) {
        return NaturalLess(x.name, y.name);
    });
    std::sort(links.begin(), links.end(),
              [](const StableLink& x, const StableLink& y) { return NaturalLess(x.path, y.path); });
    std::vector<PortChoice> choices;
    for (const PresentPort& port : ports) {
        std::vector<std::string> known;
        // The trimmed manufacturer and description are each kept once. When the two are equal only
        // one is shown, for example "ttyUSB0 (FTDI, n.º de serie A1B2C3)".
        for (const std::string* detail : {&port.manufacturer, &port.description}) {
            const std::string_view text = Trim(*detail);
            if (!text.empty() && std::find(known.begin(), known.end(), text) == known.end()) {
                known.emplace_back(text);
            }
        }
        if (const std::string_view serial = Trim(port.serialNumber); !serial.empty()) {
            known.push_back(words.serialNumber + " " + std::string(serial));
        }
        std::string label = port.name;
        if (!known.empty()) {
            label += " (";
            for (std::size_t k = 0; k < known.size(); ++k) {
                label += (k > 0 ? ", " : "") + known[k];
            }
            label += ")";
        }
        choices.push_back({port.name, label});
        // The links are already sorted, so a port's stable names follow it in natural order. A
        // port with no location gets none, and a link whose target matches no present port's
        // location is never listed.
        for (const StableLink& link : links) {
            if (!port.location.empty() && link.target == port.location) {
                choices.push_back(
                    {link.path, link.path + " (" + words.stableNameOf + " " + port.name + ")"});
            }
        }
    }
    return choices;
}
