/*
 * Builds the options dialog's port list from the serial ports Qt reports and the symbolic links in
 * a folder of stable names. ListPorts rewrites each port's location to its canonical path, the
 * same form StableLinks gives the link targets, so PortChoices can match the two and label them
 * with the translated words.
 */
#include "device/PortList.h"

#include "app/Language.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

std::vector<PresentPort> SystemPorts() {
    std::vector<PresentPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        ports.push_back({info.portName().toStdString(), info.systemLocation().toStdString(),
                         info.manufacturer().toStdString(), info.description().toStdString(),
                         info.serialNumber().toStdString()});
    }
    return ports;
}

std::vector<StableLink> StableLinks(const QString& folder) {
    std::vector<StableLink> links;
    const QDir dir(folder);
    // System is in the filter so that links leading to device nodes, not regular files, are listed
    // too; sorting by name keeps the order the same from one call to the next.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink()) {
            continue;
        }
        // canonicalFilePath is empty when the link leads nowhere, which is how dangling links are
        // dropped.
        const QString target = entry.canonicalFilePath();
        if (!target.isEmpty()) {
            links.push_back({entry.absoluteFilePath().toStdString(), target.toStdString()});
        }
    }
    return links;
}

PortLabelWords ShownPortLabelWords() {
    return {Tr("n.º de serie").toStdString(), Tr("nombre estable de").toStdString()};
}

std::vector<PortChoice> ListPorts(std::vector<PresentPort> present, const QString& stableFolder) {
    // Links resolve to canonical paths: compare the ports' own paths in the same form.
    for (PresentPort& port : present) {
        const QString canonical =
            QFileInfo(QString::fromStdString(port.location)).canonicalFilePath();
        // A location that cannot be resolved keeps the form the system reported.
        if (!canonical.isEmpty()) {
            port.location = canonical.toStdString();
        }
    }
    return PortChoices(std::move(present), StableLinks(stableFolder), ShownPortLabelWords());
}
