#pragma once

// What the text and station tab suites share: the warnings of the Edit and OK checks,
// the four refusal cases, and a fixture base that reaches the window's controls and
// what it sent.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

inline const QString kNotConnectedEdit = QStringLiteral(
    "No se ha conectado todavía al dispositivo RDS, por lo que no puede editar su "
    "configuración.");
inline const QString kNoDeviceEdit = QStringLiteral(
    "No se ha detectado un dispositivo RDS conectado al equipo, por lo que no puede editar su "
    "configuración.");
inline const QString kNotConnectedSave = QStringLiteral(
    "No se ha conectado todavía al dispositivo RDS, por lo que la configuración no puede ser "
    "guardada.");
inline const QString kNoDeviceSave = QStringLiteral(
    "No se ha detectado un dispositivo RDS conectado al equipo, por lo que la configuración no "
    "puede ser guardada.");
inline const QString kConfirmSave =
    QStringLiteral("¿Desea guardar los cambios y actualizar el dispositivo RDS?");

// A tab's Edit or OK button refused: the port was closed, or the device fell silent.
enum class Press { Edit, Ok };
enum class Cause { PortClosed, DeviceSilent };

struct Refusal {
    const char* name;
    Press press;
    Cause cause;
    const QString* warning;
};

inline const std::vector<Refusal> kRefusals = {
    {"EditPortClosed", Press::Edit, Cause::PortClosed, &kNotConnectedEdit},
    {"EditDeviceSilent", Press::Edit, Cause::DeviceSilent, &kNoDeviceEdit},
    {"OkPortClosed", Press::Ok, Cause::PortClosed, &kNotConnectedSave},
    {"OkDeviceSilent", Press::Ok, Cause::DeviceSilent, &kNoDeviceSave}};

inline std::string RefusalName(const ::testing::TestParamInfo<Refusal>& info) {
    return info.param.name;
}

// The fixture base of the tab suites: the harness, the window's controls by name, and
// the commands sent since a mark.
class TabTestBase : public ::testing::Test {
public:
    MainFormTestAccess& A() { return *h->access; }
    template <typename W = QWidget>
    W* Get(const char* name) {
        W* w = A().Find<W>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QPushButton* Button(const char* name) { return Get<QPushButton>(name); }
    QComboBox* Box(const char* name) { return Get<QComboBox>(name); }
    size_t Mark() const { return h->port->written.size(); }
    std::vector<std::string> SentSince(size_t mark) const { return h->CommandsSince(mark); }

    // The device stops answering and the next poll notices.
    void DeviceFallsSilent() {
        h->port->responder = [](const std::string&) { return std::string(); };
        A().LastPollTime() = 0;
        A().Tick();
        ASSERT_FALSE(A().DevicePresent());
    }
    // What makes a refusal: the port closes (the device had been seen before), or the
    // device falls silent.
    void BringAbout(Cause cause) {
        if (cause == Cause::PortClosed) {
            h->port->Close();
        } else {
            DeviceFallsSilent();
        }
    }

    std::unique_ptr<FormHarness> h;
};
