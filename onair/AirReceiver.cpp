/*
 * Runs the receiving side of the monitor on its own thread. Begin builds the decoder for the
 * source's format and rate, starts a half-second publish timer and then the source; Finish tears
 * them down in the reverse order and hands the object back to the application's main thread.
 * Sources push bytes through Feed, which stamps the last-data clock and passes them to the
 * decoder, and report restarts and status through SignalRestarted and SetStatus. Each publish tick
 * copies the decoder's counts into one snapshot and emits it, and a status is emitted only when
 * its state or text changes.
 */
#include "onair/AirReceiver.h"

#include <QCoreApplication>
#include <QTimer>
#include <span>

#include "onair/AirSources.h"

namespace {

constexpr int kPublishMs = 500;
// A source that delivered nothing for this long is not flowing.
constexpr qint64 kFlowingMs = 3000;
constexpr std::size_t kRateWindowSeconds = 10;

}  // namespace

// A USB receiver always gives IqU8 and a file gives its stated format; any other kind, the command
// among them, falls to MpxS16.
onair::SampleFormat SourceFormat(const onair::OnAirSettings& settings) {
    switch (settings.source) {
        case onair::SourceKind::Receiver:
            return onair::SampleFormat::IqU8;
        case onair::SourceKind::File:
            return settings.fileFormat;
        default:
            return onair::SampleFormat::MpxS16;
    }
}

double SourceRate(const onair::OnAirSettings& settings) {
    switch (settings.source) {
        case onair::SourceKind::Receiver:
            return onair::kReceiverRate;
        case onair::SourceKind::File:
            return settings.fileRate;
        default:
            return settings.commandRate;
    }
}

AirReceiver::AirReceiver(onair::OnAirSettings settings) : settings_(std::move(settings)) {}

AirReceiver::~AirReceiver() = default;

void AirReceiver::Begin() {
    decoder_ = std::make_unique<onair::RdsDecoder>(SourceFormat(settings_), SourceRate(settings_));
    publish_ = new QTimer(this);
    publish_->setInterval(kPublishMs);
    connect(publish_, &QTimer::timeout, this, &AirReceiver::Publish);
    publish_->start();
    // The decoder exists before the source starts, so Feed's null check never drops the first
    // bytes. Off yields no source, and nothing is started.
    source_ = MakeAirSource(*this, settings_);
    if (source_) {
        source_->Start();
    }
}

void AirReceiver::Finish() {
    // Everything that belongs to this thread goes with it; the receiver itself goes back
    // to the window's thread, which deletes it.
    source_.reset();
    delete publish_;
    publish_ = nullptr;
    decoder_.reset();
    moveToThread(QCoreApplication::instance()->thread());
}

void AirReceiver::Feed(const QByteArray& bytes) {
    if (!decoder_ || bytes.isEmpty()) {
        return;
    }
    lastData_.start();
    decoder_->Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size())));
}

void AirReceiver::SignalRestarted() {
    if (decoder_) {
        decoder_->Restart();
    }
}

void AirReceiver::SetStatus(SourceState state, const QString& text, const QString& logLine) {
    const SourceStatus status{state, text};
    if (!logLine.isEmpty()) {
        emit LogLine(logLine);
    }
    // Repeating the same state and text emits no Status, though a log line passed with it still
    // goes out.
    if (status != status_) {
        status_ = status;
        emit Status(status_);
    }
}

void AirReceiver::Publish() {
    if (!decoder_) {
        return;
    }
    AirSnapshot s;
    s.picture = decoder_->Picture();
    s.reception = decoder_->GetReception();
    s.groups = decoder_->Groups();
    s.types = decoder_->TypeCounts();
    s.blocks = decoder_->Blocks();
    s.signalSeconds = decoder_->Seconds();
    // The current whole second of signal, with 9 seconds before it, bounds the recent-rate window.
    const auto now = static_cast<uint64_t>(s.signalSeconds);
    s.last10s = decoder_->History().Last(now, kRateWindowSeconds - 1);
    s.history = decoder_->History().Window(now);
    if (s.reception.lastGroupSeconds) {
        s.sinceLastGroup = s.signalSeconds - *s.reception.lastGroupSeconds;
    }
    // This follows deliveries, not signal time. It is invalid until the first non-empty Feed, and
    // false once 3000 ms pass without one.
    s.dataFlowing = lastData_.isValid() && lastData_.elapsed() < kFlowingMs;
    emit Snapshot(s);
}
