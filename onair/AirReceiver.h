#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "onair/domain/OnAirSettings.h"
#include "onair/domain/RdsDecoder.h"

class QTimer;

// What the receiver hands the window a few times a second.
struct AirSnapshot {
    onair::AirPicture picture;
    onair::Reception reception;
    uint64_t groups = 0;
    onair::GroupTypeCounts types{};
    onair::BlockCounts blocks;
    onair::SecondCounts last10s;  // the last ten seconds of signal
    std::array<onair::SecondCounts, onair::ReceptionHistory::kSeconds> history{};
    double signalSeconds = 0.0;
    std::optional<double> sinceLastGroup;  // seconds of signal since the last group
    bool dataFlowing = false;              // the source delivered in the last seconds
};

enum class SourceState : uint8_t { Off, Waiting, Running, Retrying, Ended };

// Where the source stands, for the panel (Spanish) and the log (English).
struct SourceStatus {
    SourceState state = SourceState::Off;
    QString text;

    bool operator==(const SourceStatus&) const = default;
};

Q_DECLARE_METATYPE(AirSnapshot)
Q_DECLARE_METATYPE(SourceStatus)

class AirSource;

// The receiving side of the on-air monitor, on a thread of its own: the source (USB
// receiver, MPX command or file) and the decoder. Nothing here runs on the window's
// thread; it reports through queued signals.
class AirReceiver : public QObject {
    Q_OBJECT

public:
    explicit AirReceiver(onair::OnAirSettings settings);
    ~AirReceiver() override;

    // In the receiver's thread: start the source, and stop it before the thread ends.
    void Begin();
    void Finish();

    // For the sources: bytes of signal, a new start of the signal, where they stand.
    void Feed(const QByteArray& bytes);
    void SignalRestarted();
    void SetStatus(SourceState state, const QString& text, const QString& logLine = QString());
    void Log(const QString& line) { emit LogLine(line); }

signals:
    void Snapshot(const AirSnapshot& snapshot);
    void Status(const SourceStatus& status);
    void LogLine(const QString& line);

private:
    void Publish();

    onair::OnAirSettings settings_;
    std::unique_ptr<onair::RdsDecoder> decoder_;
    std::unique_ptr<AirSource> source_;
    QTimer* publish_ = nullptr;
    QElapsedTimer lastData_;
    SourceStatus status_;
};

// A source of signal bytes for the receiver.
class AirSource : public QObject {
    Q_OBJECT
public:
    explicit AirSource(AirReceiver& receiver) : receiver_(receiver) {}
    virtual void Start() = 0;

protected:
    AirReceiver& receiver_;
};

// The sample format and rate a source delivers.
[[nodiscard]] onair::SampleFormat SourceFormat(const onair::OnAirSettings& settings);
[[nodiscard]] double SourceRate(const onair::OnAirSettings& settings);
