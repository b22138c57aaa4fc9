// The on-air monitor in the main window: its tab, its alarms (log, tray balloon, status
// line), its settings, and what the program writes to the encoder.
#include <QLabel>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "onair/OnAirMonitor.h"
#include "onair/OnAirTab.h"
#include "onair/OnAirTexts.h"

namespace {

// How long a tray balloon for an on-air alarm stays up.
constexpr int kOnAirBalloonMs = 8000;

// English names for the log line written when listening starts.
const char* SourceLogName(onair::SourceKind kind) {
    switch (kind) {
        case onair::SourceKind::Receiver:
            return "the USB receiver";
        case onair::SourceKind::Command:
            return "the MPX command";
        case onair::SourceKind::File:
            return "a file";
        case onair::SourceKind::Off:
            break;
    }
    return "nothing";
}

// The alarms by weight, the heaviest first: the status line shows the first active.
constexpr onair::AlarmKind kByWeight[] = {
    onair::AlarmKind::NoStation, onair::AlarmKind::NoRds,        onair::AlarmKind::Pi,
    onair::AlarmKind::Ps,        onair::AlarmKind::Rt,           onair::AlarmKind::Pty,
    onair::AlarmKind::Flags,     onair::AlarmKind::BlocksMissed,
};

}  // namespace

void TVexaRDSMainForm::BuildOnAirTab() {
    OnAir = new OnAirMonitor(this);
    OnAir->setObjectName(QStringLiteral("OnAirMonitor"));
    // Created without a parent; insertTab then reparents it into the tab widget.
    TBOnAir = new OnAirTab(*OnAir, nullptr);
    TBOnAir->setObjectName(QStringLiteral("TBOnAir"));
    // Beside the console tab: the tabs that write to the encoder come first.
    PageControl1->insertTab(PageControl1->indexOf(TBTest), TBOnAir, Tr("En el aire"));
}

void TVexaRDSMainForm::StartOnAir() {
    // Until this label exists, ShowOnAirStatus returns at once.
    LblOnAirStatus = new QLabel(StatusBar1);
    LblOnAirStatus->setObjectName(QStringLiteral("LblOnAirStatus"));
    StatusBar1->addPermanentWidget(LblOnAirStatus);
    connect(OnAir, &OnAirMonitor::AlarmChanged, this,
            [this](const onair::AlarmEvent& event) { OnAirAlarm(event); });
    connect(OnAir, &OnAirMonitor::LogLine, this,
            [this](const QString& line) { WriteLog(line.toStdString()); });
    connect(OnAir, &OnAirMonitor::Updated, this, &TVexaRDSMainForm::ShowOnAirStatus);
    // The stored settings may be Off while nothing listens, and then Apply returns early; the call
    // below sets the label anyway.
    ApplyOnAirSettings(FOnAirSettings);
    ShowOnAirStatus();
}

void TVexaRDSMainForm::ApplyOnAirSettings(const onair::OnAirSettings& settings) {
    FOnAirSettings = settings;
    const bool off = settings.source == onair::SourceKind::Off;
    // FOnAirSettings is stored before this check, so skipped settings are still kept as the form's
    // own.
    if (settings == OnAir->Settings() || (off && !OnAir->Listening())) {
        return;  // listening so already, or off and staying off
    }
    WriteLog(std::string("On air: listening to ") + SourceLogName(settings.source) + ".");
    // The text mode is read fresh before each Apply, as NoteOnAirCommand does before each command.
    OnAir->SetDynamicMode(FTxtOptions.TextMode == kDynamicTextMode);
    OnAir->Apply(settings);
    ShowOnAirStatus();
}

void TVexaRDSMainForm::NoteOnAirCommand(const std::string& command) {
    OnAir->SetDynamicMode(FTxtOptions.TextMode == kDynamicTextMode);
    OnAir->NoteCommand(command);
}

void TVexaRDSMainForm::OnAirAlarm(const onair::AlarmEvent& event) {
    WriteLog(AlarmLogLine(event));
    const QString text = AlarmText(event);
    // A balloon is shown only while the tray icon is visible and a tray exists; a raised alarm
    // shows a warning, a cleared one information.
    if (TrayIcon1->isVisible() && seams_.trayAvailable()) {
        TrayIcon1->showMessage(
            ProgramName(), text,
            event.raised ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information,
            kOnAirBalloonMs);
    }
    ShowOnAirStatus();
}

void TVexaRDSMainForm::ShowOnAirStatus() {
    if (LblOnAirStatus == nullptr) {
        return;
    }
    // Hidden whenever the monitor is not listening.
    LblOnAirStatus->setVisible(OnAir->Listening());
    QString text =
        OnAir->Receiving() ? Tr("En el aire: correcto") : Tr("En el aire: escuchando...");
    bool alarm = false;
    // The first active alarm in weight order wins: with NoRds and Ps both active, the line shows
    // NoRds.
    for (const onair::AlarmKind kind : kByWeight) {
        if (OnAir->AlarmActive(kind)) {
            text = Tr("En el aire: %1").arg(AlarmText(OnAir->RaisedBy(kind)));
            alarm = true;
            break;
        }
    }
    LblOnAirStatus->setText(text);
    LblOnAirStatus->setToolTip(text);
    // Red only while an alarm shows; an empty style sheet brings back the default color.
    LblOnAirStatus->setStyleSheet(alarm ? QStringLiteral("color: #b3261e;") : QString());
}
