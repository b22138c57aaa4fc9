#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>
#include <string>
#include <vector>

#include "onair/AirReceiver.h"
#include "onair/domain/Alarms.h"
#include "onair/domain/Comparison.h"
#include "onair/domain/OnAirSettings.h"

class QThread;

// The on-air monitor on the window's side: starts the receiver on its own thread with
// the chosen source, takes what it hears, compares it with what the program wrote to
// the encoder, and raises and clears the alarms. Off (the default) it does nothing.
class OnAirMonitor : public QObject {
    Q_OBJECT

public:
    explicit OnAirMonitor(QObject* parent = nullptr);
    ~OnAirMonitor() override;

    // Starts listening as the settings say (stopping what listened before).
    void Apply(const onair::OnAirSettings& settings);
    [[nodiscard]] const onair::OnAirSettings& Settings() const { return settings_; }

    // What the program sent to or read from the encoder.
    void NoteCommand(const std::string& command);
    void NoteRead(const std::string& query, const std::string& value);
    void SetDynamicMode(bool dynamic) { comparison_.SetDynamicMode(dynamic); }

    [[nodiscard]] bool Listening() const { return settings_.source != onair::SourceKind::Off; }
    [[nodiscard]] const AirSnapshot& Snapshot() const { return snapshot_; }
    [[nodiscard]] const SourceStatus& Status() const { return status_; }
    [[nodiscard]] const std::vector<onair::FieldCheck>& Checks() const { return checks_; }
    [[nodiscard]] const onair::BlockTally& Blocks() const { return comparison_.Blocks(); }
    [[nodiscard]] bool Receiving() const;
    [[nodiscard]] bool Heard() const;
    [[nodiscard]] bool AlarmActive(onair::AlarmKind kind) const { return alarms_.Active(kind); }
    // The event that raised an active alarm, as it was told.
    [[nodiscard]] const onair::AlarmEvent& RaisedBy(onair::AlarmKind kind) const {
        return raised_[static_cast<std::size_t>(kind)];
    }

    // Runs one comparison now (the tick does it twice a second).
    void Tick();

signals:
    void Updated();
    void AlarmChanged(const onair::AlarmEvent& event);
    void LogLine(const QString& line);

private:
    void Stop();
    [[nodiscard]] double Now() const;

    onair::OnAirSettings settings_;
    QThread* thread_ = nullptr;
    AirReceiver* receiver_ = nullptr;
    AirSnapshot snapshot_;
    double snapshotAt_ = -1.0;
    SourceStatus status_;
    QElapsedTimer clock_;
    onair::AirComparison comparison_;
    onair::AirAlarms alarms_;
    std::vector<onair::FieldCheck> checks_;
    std::array<onair::AlarmEvent, onair::kAlarmKinds> raised_{};
    QTimer tick_;
};
