// Port names: network addresses, names that cannot be tried, the order of the port list
// and what it shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "device/domain/PortName.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A name that must parse, and the host and port it must give.
struct GoodTcp {
    const char* name;
    TcpAddress address;
};

class TcpNameReads : public ::testing::TestWithParam<GoodTcp> {};

// A parsed name is read once into the PortAddress. Name() keeps the name as typed, including the
// scheme's case and the port's leading zeros, and a network port has no DevicePath.
TEST_P(TcpNameReads, IntoHostAndPort) {
    const TcpParse parsed = ParseTcpPortName(GetParam().name);
    ASSERT_TRUE(parsed.address.has_value()) << parsed.reason;
    EXPECT_EQ(*parsed.address, GetParam().address);
    const PortAddress port(GetParam().name);
    EXPECT_TRUE(port.IsTcp());
    EXPECT_TRUE(port.Problem().empty());
    EXPECT_EQ(port.Tcp(), parsed.address) << "read once, into the address";
    EXPECT_EQ(port.Name(), GetParam().name) << "the name stays as given";
    EXPECT_EQ(port.DevicePath(), "");
}

// The scheme is matched in any case, IPv6 brackets are removed while a zone after % is kept, and
// "0023" reads as port 23.
INSTANTIATE_TEST_SUITE_P(Table, TcpNameReads,
                         ::testing::Values(GoodTcp{"tcp://127.0.0.1:4001", {"127.0.0.1", 4001}},
                                           GoodTcp{"TCP://Rds.Emisora.lan:1",
                                                   {"Rds.Emisora.lan", 1}},
                                           GoodTcp{"tcp://[::1]:65535", {"::1", 65535}},
                                           GoodTcp{"tcp://[fe80::1%eth0]:23", {"fe80::1%eth0", 23}},
                                           GoodTcp{"tcp://encoder_2:0023", {"encoder_2", 23}}));

struct BadTcp {
    std::string name;
    // A fragment of the Spanish message, so that the test holds while the rest of the wording
    // changes.
    const char* reason;  // what the message must say
};

// Only the first 40 characters are printed, so that the 5000-character case does not flood the
// output.
void PrintTo(const BadTcp& c, std::ostream* os) {
    *os << '"' << c.name.substr(0, 40) << '"';
}

class TcpNameRefused : public ::testing::TestWithParam<BadTcp> {};

// A refused network name still counts as TCP, has no address, and keeps its name. Spelled turns
// Problem() into the text that the reason must appear in.
TEST_P(TcpNameRefused, WithAReasonForTheOperator) {
    const TcpParse parsed = ParseTcpPortName(GetParam().name);
    EXPECT_FALSE(parsed.address.has_value());
    EXPECT_THAT(parsed.reason, HasSubstr(GetParam().reason));
    const PortAddress port(GetParam().name);
    EXPECT_THAT(Spelled(port.Problem()), HasSubstr(GetParam().reason));
    EXPECT_TRUE(port.IsTcp());
    EXPECT_FALSE(port.Tcp());
    EXPECT_EQ(port.Name(), GetParam().name);
}

// The port must be digits only, from 1 to 65535, with nothing after it. An IPv6 host must be in
// brackets. Blanks and @ are refused in a host, and a 254-character host is already too long.
INSTANTIATE_TEST_SUITE_P(
    Table, TcpNameRefused,
    ::testing::Values(
        BadTcp{"tcp://", "faltan el equipo y el puerto"}, BadTcp{"tcp://host", "falta el puerto"},
        BadTcp{"tcp://host:", "falta el puerto"}, BadTcp{"tcp://host:0", "de 1 a 65535"},
        BadTcp{"tcp://host:99999", "de 1 a 65535"}, BadTcp{"tcp://host:-1", "de 1 a 65535"},
        BadTcp{"tcp://host:50x", "de 1 a 65535"}, BadTcp{"tcp://host:5000/", "de 1 a 65535"},
        BadTcp{"tcp://:5000", "falta el equipo"}, BadTcp{"tcp://[::1", "corchete de cierre"},
        BadTcp{"tcp://[::1]", "falta el puerto"}, BadTcp{"tcp://[::1]5000", "debe venir :PUERTO"},
        BadTcp{"tcp://[]:5000", "falta el equipo"}, BadTcp{"tcp://::1:5000", "entre corchetes"},
        BadTcp{"tcp://ho st:5000", "caracteres no válidos"},
        BadTcp{"tcp://user@host:5000", "caracteres no válidos"},
        BadTcp{"tcp://" + std::string(254, 'a') + ":1", "demasiado largo"},
        BadTcp{"tcp://" + std::string(5000, 'a') + ":1", "demasiado largo"}));

TEST(PortAddress, OnlyEmptyOverlongAndUnreadableNetworkNamesAreRefusedBeforeTrying) {
    EXPECT_THAT(Spelled(PortAddress("").Problem()), HasSubstr("ningún puerto"));
    EXPECT_THAT(Spelled(PortAddress(std::string(5000, '/')).Problem()),
                HasSubstr("5000 caracteres"));
    for (const char* fine : {"ttyUSB0", "COM3", "/dev/serial/by-id/usb-FTDI_A1-if00-port0",
                             "/tmp/encoder-tty", "tcpip", "tcp:/host:1"}) {
        const PortAddress port(fine);
        EXPECT_TRUE(port.Problem().empty()) << fine;
        EXPECT_FALSE(port.IsTcp()) << fine;
    }
}

// A bare name is looked for under /dev/, while a name containing a slash, even a relative one, is
// used as given. A default-constructed PortAddress takes kDefaultPortName.
TEST(PortAddress, ASerialPortsDeviceIsInDevUnlessItIsNamedByAPath) {
    EXPECT_EQ(PortAddress("ttyUSB0").DevicePath(), "/dev/ttyUSB0");
    EXPECT_EQ(PortAddress("/dev/pts/7").DevicePath(), "/dev/pts/7");
    EXPECT_EQ(PortAddress("./rds-link").DevicePath(), "./rds-link");
    EXPECT_EQ(PortAddress().Name(), std::string(kDefaultPortName));
}

// Blanks around both parts are trimmed, and a host with colons gets brackets unless it already has
// them. An empty port is still written out; ParseTcpPortName refuses the name later.
TEST(TcpPortName, PutsAnIpv6AddressInBracketsOnce) {
    EXPECT_EQ(TcpPortName("::1", "5000"), "tcp://[::1]:5000");
    EXPECT_EQ(TcpPortName("[::1]", "5000"), "tcp://[::1]:5000");
    EXPECT_EQ(TcpPortName(" 10.0.0.7 ", " 4001 "), "tcp://10.0.0.7:4001");
    EXPECT_EQ(TcpPortName("rds.lan", ""), "tcp://rds.lan:");  // refused when read back
}

// The cut falls before the two-byte ñ rather than inside it, so the shortened name stays valid
// UTF-8, and "..." marks that it was cut.
TEST(ShortPortName, KeepsShortNamesAndCutsLongOnesAtACharacter) {
    EXPECT_EQ(ShortPortName("ttyUSB0"), "ttyUSB0");
    const std::string cut = ShortPortName(std::string(59, 'a') + "ñ" + std::string(100, 'b'));
    EXPECT_EQ(cut, std::string(59, 'a') + "...");
}

// Letters compare without regard to case and runs of digits compare as numbers, so COM10 comes
// after com3. Between equal numbers, ttyS02 sorts before ttyS2.
TEST(NaturalLess, OrdersPortsAsAPersonReadsThem) {
    std::vector<std::string> names = {"ttyUSB10", "ttyS10",  "ttyS2",  "COM10", "com3",
                                      "ttyS0",    "ttyUSB1", "ttyS02", "COM1",  "ttyACM0"};
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_THAT(names, ElementsAre("COM1", "com3", "COM10", "ttyACM0", "ttyS0", "ttyS02", "ttyS2",
                                   "ttyS10", "ttyUSB1", "ttyUSB10"));
}

// Ports are sorted naturally, whatever order they are given in. The third and fourth texts are
// shown when present, but only once when they are equal, and a serial number is trimmed. A stable
// name follows the port it links to, and a link to a device not in the list is dropped.
TEST(PortChoices, ShowWhatTheSystemKnowsAndFollowEachPortWithItsStableNames) {
    const std::vector<PortChoice> choices = PortChoices(
        {{"ttyUSB1", "/dev/ttyUSB1", "Prolific", "USB-Serial Controller", ""},
         {"ttyS10", "/dev/ttyS10", "", "", ""},
         {"ttyUSB0", "/dev/ttyUSB0", "FTDI", "FTDI", " A1B2C3 "},
         {"ttyS2", "/dev/ttyS2", "", "", ""}},
        {{"/dev/serial/by-id/usb-Prolific_USB-Serial_Controller-if00-port0", "/dev/ttyUSB1"},
         {"/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0", "/dev/ttyUSB0"},
         {"/dev/serial/by-id/usb-Gone_Adapter-if00-port0", "/dev/ttyUSB7"}});
    EXPECT_THAT(
        choices,
        ElementsAre(
            PortChoice{"ttyS2", "ttyS2"}, PortChoice{"ttyS10", "ttyS10"},
            PortChoice{"ttyUSB0", "ttyUSB0 (FTDI, n.º de serie A1B2C3)"},
            PortChoice{"/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0",
                       "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0 (nombre estable de "
                       "ttyUSB0)"},
            PortChoice{"ttyUSB1", "ttyUSB1 (Prolific, USB-Serial Controller)"},
            PortChoice{"/dev/serial/by-id/usb-Prolific_USB-Serial_Controller-if00-port0",
                       "/dev/serial/by-id/usb-Prolific_USB-Serial_Controller-if00-port0 (nombre "
                       "estable de ttyUSB1)"}));
}

// PortLabelWords replaces the default words in the labels, and an empty fourth text is left out.
TEST(PortChoices, SpeakTheWordsTheyAreGiven) {
    const std::vector<PortChoice> choices =
        PortChoices({{"ttyUSB0", "/dev/ttyUSB0", "FTDI", "", "A1B2C3"}},
                    {{"/dev/serial/by-id/usb-FTDI-port0", "/dev/ttyUSB0"}},
                    PortLabelWords{"serial no.", "stable name of"});
    EXPECT_THAT(
        choices,
        ElementsAre(PortChoice{"ttyUSB0", "ttyUSB0 (FTDI, serial no. A1B2C3)"},
                    PortChoice{"/dev/serial/by-id/usb-FTDI-port0",
                               "/dev/serial/by-id/usb-FTDI-port0 (stable name of ttyUSB0)"}));
}

// Whether the device's group may read and write it; the fields without a default must be given in
// each case.
struct Advice {
    const char* group;
    const char* user;
    const char* expected;
    bool groupReadWrite = true;
};

// The udev advice written for a named user, and below it the advice with $USER for an unknown
// user.
constexpr const char* kUdevAdviceForRadio =
    "no hay permiso para usarlo. El dispositivo /dev/ttyUSB0 no es accesible para los "
    "usuarios: ningún grupo de usuarios puede leerlo y escribirlo. Una regla de udev puede "
    "dar acceso al grupo dialout, por ejemplo esta línea en "
    "/etc/udev/rules.d/60-vexa-rds.rules: SUBSYSTEM==\"tty\", KERNEL==\"ttyUSB0\", "
    "GROUP=\"dialout\", MODE=\"0660\" (después, sudo udevadm trigger; el usuario radio "
    "debe pertenecer a ese grupo: sudo usermod -aG dialout radio, y volver a iniciar la "
    "sesión)";
constexpr const char* kUdevAdviceForAnyone =
    "no hay permiso para usarlo. El dispositivo /dev/ttyUSB0 no es accesible para los "
    "usuarios: ningún grupo de usuarios puede leerlo y escribirlo. Una regla de udev puede "
    "dar acceso al grupo dialout, por ejemplo esta línea en "
    "/etc/udev/rules.d/60-vexa-rds.rules: SUBSYSTEM==\"tty\", KERNEL==\"ttyUSB0\", "
    "GROUP=\"dialout\", MODE=\"0660\" (después, sudo udevadm trigger; el usuario $USER "
    "debe pertenecer a ese grupo: sudo usermod -aG dialout $USER, y volver a iniciar la "
    "sesión)";

class PermissionAdviceSays : public ::testing::TestWithParam<Advice> {};

// The group to join (the usual one when the system does not say), who must join it, the
// command that does it, and that a new session is needed; never root, nor a group that
// may not use the device: then a udev rule that opens it to a group.
TEST_P(PermissionAdviceSays, WhoMustJoinWhichGroupAndHow) {
    EXPECT_EQ(Spelled(PermissionAdvice("/dev/ttyUSB0", GetParam().group, GetParam().user,
                                       GetParam().groupReadWrite)),
              GetParam().expected);
}

// With no group, dialout is assumed; with no user, the text says "este usuario" and the command
// uses $USER.
INSTANTIATE_TEST_SUITE_P(
    Table, PermissionAdviceSays,
    ::testing::Values(
        Advice{"uucp", "radio",
               "no hay permiso para usarlo. El dispositivo /dev/ttyUSB0 pertenece al grupo "
               "uucp: el usuario radio debe pertenecer a ese grupo (sudo usermod -aG uucp "
               "radio) y volver a iniciar la sesión"},
        Advice{"uucp", "",
               "no hay permiso para usarlo. El dispositivo /dev/ttyUSB0 pertenece al grupo "
               "uucp: este usuario debe pertenecer a ese grupo (sudo usermod -aG uucp $USER) y "
               "volver a iniciar la sesión"},
        Advice{"", "radio",
               "no hay permiso para usarlo. Normalmente el dispositivo pertenece al grupo "
               "dialout: el usuario radio debe pertenecer a ese grupo (sudo usermod -aG dialout "
               "radio) y volver a iniciar la sesión"},
        Advice{"", "",
               "no hay permiso para usarlo. Normalmente el dispositivo pertenece al grupo "
               "dialout: este usuario debe pertenecer a ese grupo (sudo usermod -aG dialout "
               "$USER) y volver a iniciar la sesión"},
        // crw------- root root
        Advice{"root", "radio", kUdevAdviceForRadio, false},
        // crw-rw---- root root: joining root is no advice to give
        Advice{"root", "radio", kUdevAdviceForRadio, true},
        // crw-r----- root dialout
        Advice{"dialout", "", kUdevAdviceForAnyone, false}));

// %N is replaced by the Nth argument, counted from one, at every place it appears. The text put in
// is not scanned again. A %N with no argument for it and a lone % stay as written.
TEST(Phrase, FillsEachNumberWithItsArgumentAndLeavesTheRest) {
    EXPECT_EQ(FillIn("%2 y %1, otra vez %1", {"uno", "dos"}), "dos y uno, otra vez uno");
    EXPECT_EQ(FillIn("%1", {"100%1"}), "100%1") << "an argument is not read again";
    EXPECT_EQ(FillIn("100% de %3%", {"a"}), "100% de %3%") << "no argument for it";
    EXPECT_EQ(FillIn("fin %", {"a"}), "fin %");
}

}  // namespace
