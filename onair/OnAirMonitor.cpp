/*
 * Runs the on-air monitor for the window: Apply builds one AirReceiver, moves it to its own
 * QThread and takes its snapshots and status back through queued signals, while Stop tears both
 * down. A half-second timer calls Tick, which passes the latest snapshot to AirComparison and
 * AirAlarms, records raising events and re-emits every alarm event. Stop runs before each Apply
 * and in the destructor.
 */
#include "onair/OnAirMonitor.h"

#include <QThread>

namespace {

constexpr int kTickMs = 500;
// A snapshot older than this means the receiver's thread has stopped reporting.
constexpr double kStaleSeconds = 2.0;

}  // namespace

OnAirMonitor::OnAirMonitor(QObject* parent) : QObject(parent) {
    // Registered so these types can travel through the queued cross-thread signals connected in
    // Apply.
    qRegisterMetaType<AirSnapshot>();
    qRegisterMetaType<SourceStatus>();
    clock_.start();
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, &OnAirMonitor::Tick);
}

OnAirMonitor::~OnAirMonitor() {
    Stop();
}

double OnAirMonitor::Now() const {
    return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
}

void OnAirMonitor::Stop() {
    tick_.stop();
    if (thread_ == nullptr) {
        return;
    }
    // Finish runs on the receiver's thread and this call waits for it, so the receiver has
    // finished before its thread quits and both objects are deleted.
    QMetaObject::invokeMethod(
        receiver_, [r = receiver_] { r->Finish(); }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete receiver_;
    delete thread_;
    receiver_ = nullptr;
    thread_ = nullptr;
}

void OnAirMonitor::Apply(const onair::OnAirSettings& settings) {
    Stop();
    settings_ = settings;
    snapshot_ = {};
    // -1 means no snapshot yet, which Heard treats as not heard.
    snapshotAt_ = -1.0;
    status_ = {};
    // Off, one Tick still runs so the comparison and alarms see monitoring false and the view gets
    // Updated.
    if (!Listening()) {
        Tick();
        return;
    }
    receiver_ = new AirReceiver(settings_);
    thread_ = new QThread();
    thread_->setObjectName(QStringLiteral("OnAirReceiver"));
    receiver_->moveToThread(thread_);
    connect(receiver_, &AirReceiver::Snapshot, this, [this](const AirSnapshot& s) {
        snapshot_ = s;
        snapshotAt_ = Now();
    });
    connect(receiver_, &AirReceiver::Status, this, [this](const SourceStatus& s) {
        status_ = s;
        emit Updated();
    });
    connect(receiver_, &AirReceiver::LogLine, this, &OnAirMonitor::LogLine);
    connect(thread_, &QThread::started, receiver_, &AirReceiver::Begin);
    thread_->start();
    tick_.start();
    Tick();
}

void OnAirMonitor::NoteCommand(const std::string& command) {
    comparison_.NoteCommand(command, Now());
}

void OnAirMonitor::NoteRead(const std::string& query, const std::string& value) {
    comparison_.NoteRead(query, value, Now());
}

// With a snapshot that arrived at 10.0 s, the station still counts as heard at 11.9 s but not at
// 12.0 s.
bool OnAirMonitor::Heard() const {
    return Listening() && snapshotAt_ >= 0.0 && Now() - snapshotAt_ < kStaleSeconds &&
           snapshot_.dataFlowing && snapshot_.reception.state != onair::AirState::NoSignal;
}

bool OnAirMonitor::Receiving() const {
    return Heard() && snapshot_.reception.state == onair::AirState::Rds;
}

void OnAirMonitor::Tick() {
    const double now = Now();
    checks_ = comparison_.Check(snapshot_.picture, Receiving(), now);
    onair::AlarmInput input;
    input.monitoring = Listening();
    input.stationHeard = Heard();
    if (snapshot_.sinceLastGroup) {
        input.lastGroup = now - *snapshot_.sinceLastGroup;
    }
    input.checks = checks_;
    input.blocks = comparison_.Blocks();
    // Only raising events are stored, so RaisedBy keeps showing the cause after later events;
    // clearing events are emitted too.
    for (const onair::AlarmEvent& event : alarms_.Update(input, now)) {
        if (event.raised) {
            raised_[static_cast<std::size_t>(event.kind)] = event;
        }
        emit AlarmChanged(event);
    }
    emit Updated();
}
