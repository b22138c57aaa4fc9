// A day on the air in virtual time: the real main window in dynamic mode, reading its
// text from a now-playing file, against a scripted device, with one random fault about
// every minute: the device (silent, garbage, cut replies, a never-silent burst, slow
// replies, the line lost and back), the now-playing file (rewritten in place, replaced
// by rename, deleted and recreated, too long, binary, UTF-16), the operator (both
// tabs' "Editar", "Aceptar" and "Cancelar" at any moment, also inside a poll or a text
// step; the options dialog while the port is closed) and the disk (the settings file's
// folder replaced by a file for a while, which stops writing there for root too).
// The station has news on the hour (a programme of five minutes that sets PTY and TA)
// and two messages between passes of the text, with the RT held on the main text.
//
// VEXA_SOAK_SEED repeats a run (the seed is printed); VEXA_SOAK_HOURS sets its length
// (24 virtual hours by default, 12 in the AddressSanitizer build).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "rdstext/domain/TextFile.h"
#include "rdstext/domain/TextShaping.h"
#include "settings/domain/IniFile.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"

namespace {

constexpr int64_t kTickMs = 500;         // the main timer
constexpr int64_t kSecsPerBlock = 4;     // the settings below
constexpr int64_t kFileCheckMs = 3000;   // the text file is looked at this often
constexpr int64_t kRecoveryMs = 15'000;  // after a fault: a poll and the first synchronisation
constexpr int64_t kMaxRealMs = 2000;     // no tick or action blocks longer than this
constexpr int kSeededLogFiles = 355;     // old hourly files: trimming must keep the folder at 361
constexpr size_t kMaxRxBuffer = 4096;
constexpr int kMaxMemoLines = 300;
constexpr int kMaxLogFiles = 361;
constexpr int kMaxDeferred = 8;  // one per kind of action that can be put off

const std::string kDefaultRt = "RADIO VEXA EN DIRECTO";
constexpr int64_t kNewsMs = 5 * 60'000;  // the news on the hour, as the schedule below says

// Twenty-four programmes of five minutes, one on each hour.
std::string NewsOnTheHour() {
    std::string sections;
    for (int hour = 0; hour < 24; ++hour) {
        char section[160];
        std::snprintf(section, sizeof section,
                      "[Schedule%d]\r\nName=NOTICIAS %02d\r\nStart=%02d:00\r\nEnd=%02d:05\r\n"
                      "PTY=1\r\nTA=1\r\n\r\n",
                      hour + 1, hour, hour, hour);
        sections += section;
    }
    return sections;
}

int64_t MsOf(TDateTime t) {
    return static_cast<int64_t>(t * kMsPerDay + 0.5);
}

uint64_t SeedFromEnvironment() {
    const QByteArray given = qgetenv("VEXA_SOAK_SEED");
    if (!given.isEmpty()) {
        return given.toULongLong();
    }
    return (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultHours = 12;  // the sanitizers make each tick several times dearer
// The sanitizer keeps freed memory in quarantine: resident memory says nothing there.
constexpr bool kResidentMemoryMeaningful = false;
#else
constexpr int kDefaultHours = 24;
constexpr bool kResidentMemoryMeaningful = true;
#endif

int HoursFromEnvironment() {
    bool ok = false;
    const int hours = qEnvironmentVariableIntValue("VEXA_SOAK_HOURS", &ok);
    return ok && hours > 0 ? hours : kDefaultHours;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

std::string ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Closes the modal dialog once it is up: "Aceptar" when asked and possible, else
// "Cancelar".
void CloseDialogSoon(bool accept, int triesLeft) {
    QTimer::singleShot(0, qApp, [accept, triesLeft] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (triesLeft > 0) {
                CloseDialogSoon(accept, triesLeft - 1);
            }
            return;
        }
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BtnOk"));
        if (accept && ok != nullptr && ok->isEnabled()) {
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        } else {
            dialog->reject();
        }
    });
}

// The text as a UTF-16 file with its byte order mark, as Windows playout systems write it.
std::string Utf16File(const QString& text) {
    std::string bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

// Whether this build reads a UTF-16 now-playing file as text: until it does, such a
// file is judged only by a change going on the air, not by what it says.
bool DecodesUtf16(const QString& folder) {
    const QString path = folder + QStringLiteral("/probe-utf16.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    const std::string bytes = Utf16File(QStringLiteral("AB\r\n"));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    const FileResult<FirstLine> read = ReadFirstLine(path.toStdString());
    QFile::remove(path);
    return read && read->line == "AB";
}

struct Summary {
    std::map<std::string, int> faults;
    int ticks = 0;
    int blocks = 0;
    int lateBlocks = 0;
    int64_t worstBlockLatenessMs = 0;  // beyond the block time, for blocks judged
    int fileChanges = 0;
    int fileChangesJudged = 0;
    int fileChangesLate = 0;
    int textsSentAgain = 0;  // the same RT once more: the device had missed it
    int64_t worstFileDelayMs = 0;
    int64_t worstTickRealMs = 0;
    int64_t worstActionRealMs = 0;
    int64_t worstTickVirtualExcessMs = 0;  // beyond the prescribed waits of its commands
    int saves = 0;
    int badSettings = 0;
    int actionsWhileFolderAway = 0;  // "Aceptar" or the port switched while saving could not work
    size_t worstRxBuffer = 0;
    int worstMemoLines = 0;
    size_t worstDeferred = 0;
    int worstLogFiles = 0;
    int operatorActions = 0;
    int operatorActionsRefused = 0;  // the control was disabled or hidden at that moment
    int clicksInsideAnExchange = 0;  // while a query or a pause waited
    int programmeChanges = 0;        // starts and ends of the news
    int programmeChangesJudged = 0;  // with the device answering and nobody editing
    int messageBlocks = 0;           // PS blocks of the messages
    std::vector<std::string> problems;
};

class Soak {
public:
    Soak(uint64_t seed, int hours) : rng_(seed), hours_(hours), h_("", false) {}

    void Run();
    Summary summary;

private:
    // --- setting up ------------------------------------------------------------
    void WriteStation();
    void SeedOldLogs();
    // --- the schedule ------------------------------------------------------------
    struct Event {
        int64_t at;
        int64_t order;
        std::function<void()> act;
        bool operator>(const Event& o) const { return at != o.at ? at > o.at : order > o.order; }
    };
    void At(int64_t ms, std::function<void()> act) { events_.push({ms, order_++, std::move(act)}); }
    void After(int64_t ms, std::function<void()> act) { At(NowMs() + ms, std::move(act)); }
    void PostDueEvents();
    void ScheduleNextFault();
    void InjectFault();
    // --- the device ----------------------------------------------------------------
    std::string Respond(const std::string& command);
    void DeviceFault(const char* name, int64_t forMs);
    // --- the now-playing file --------------------------------------------------------
    void WriteNowPlaying(const std::string& bytes, const std::string& marker);
    void FileFault();
    void Touch(const QString& path);
    // --- the operator ----------------------------------------------------------------
    bool Press(const char* name);
    void OperatorFault();
    // --- the disk ----------------------------------------------------------------------
    void DiskFault();
    // --- checks -----------------------------------------------------------------------
    void Tick();
    void CheckAfterStep();
    void CheckSettingsFile();
    void CheckFileExpectations(bool final);
    void CheckProgramme();
    void Problem(const std::string& what);
    int64_t NowMs() { return MsOf(h_.clock->Now()); }
    [[nodiscard]] bool Healthy(int64_t since) const {
        return since >= disturbedUntil_ && NowMsConst() >= disturbedUntil_;
    }
    [[nodiscard]] int64_t NowMsConst() const { return MsOf(h_.clock->Now()); }
    // Until when changes are not judged: the latest end of every fault so far, and, while
    // the operator has the port closed, until further notice.
    void Disturbed(int64_t untilMs) {
        faultsUntil_ = std::max(faultsUntil_, untilMs);
        disturbedUntil_ = std::max(disturbedUntil_, untilMs);
    }
    void HeldByTheOperator() { disturbedUntil_ = std::numeric_limits<int64_t>::max() / 2; }
    void ReleasedByTheOperator(int64_t untilMs) {
        disturbedUntil_ = std::max(faultsUntil_, untilMs);
    }

    std::mt19937_64 rng_;
    int hours_;
    bool trace_ = qEnvironmentVariableIsSet("VEXA_SOAK_TRACE");
    bool decodesUtf16_ = false;
    FormHarness h_;
    QString stationDir_;
    QString iniPath_;
    QString nowPlaying_;
    int64_t startMs_ = 0;
    int64_t order_ = 0;
    std::priority_queue<Event, std::vector<Event>, std::greater<>> events_;
    bool eventPosted_ = false;

    // Device faults: until when each is on.
    int64_t silentUntil_ = 0;
    int64_t garbageUntil_ = 0;
    int64_t cutUntil_ = 0;
    int64_t burstUntil_ = 0;
    int64_t slowUntil_ = 0;
    int64_t lostUntil_ = 0;
    int64_t lastRetryMs_ = 0;
    int64_t disturbedUntil_ = 0;
    int64_t faultsUntil_ = 0;

    // Commands as the device received them, with the virtual time.
    struct Sent {
        int64_t at;
        std::string command;
    };
    std::vector<Sent> sent_;
    std::string lastText_;

    // The now-playing file: what must go on the air, from when.
    struct Expectation {
        std::string marker;
        int64_t changedAt;
        bool met = false;
        std::optional<std::string> mustContain;  // decoded text that proves the encoding
        bool anywhere = false;                   // the marker may stand anywhere in the text
    };
    std::deque<Expectation> expected_;
    int changeCounter_ = 0;
    bool fileBusy_ = false;  // a two-step change is under way
    // While the file is emptied and rewritten in place, the typed text must not go on the
    // air (unless it was there already).
    int64_t emptiedUntil_ = -1;
    bool typedTextBefore_ = false;

    // The settings file.
    std::string lastIni_;
    std::set<std::string> acceptedRts_;
    bool folderAway_ = false;
    int rtCounter_ = 0;
    bool operatorBusy_ = false;  // an edit session or a disconnect is under way
    int64_t lastProgrammeJudged_ = 0;
};

// ------------------------------------------------------------------ setting up

void Soak::WriteStation() {
    QDir(h_.dir.path()).mkpath(QStringLiteral("station"));
    QDir(h_.dir.path()).mkpath(QStringLiteral("air"));
    stationDir_ = h_.Path(QStringLiteral("station"));
    iniPath_ = h_.Path(QStringLiteral("station/vexa-rds.ini"));
    nowPlaying_ = h_.Path(QStringLiteral("air/nowplaying.txt"));
    const std::string ini =
        "[Operator Notes]\r\nNote=kept by every save\r\n\r\n"
        "[ComPort]\r\nPort=ttyS0\r\nAutoReconnect=1\r\n\r\n"
        "[Txt Options]\r\nTextMode=1\r\nPSText=VEXA RDS\r\nRTText=" +
        kDefaultRt + "\r\nDRTS=0\r\nReadFromFile=1\r\nTextFileName=" + nowPlaying_.toStdString() +
        "\r\nScrollText=1\r\nTextScrollMode=0\r\nSecsPerBlock=" + std::to_string(kSecsPerBlock) +
        "\r\nCharsPerBlock=2\r\n\r\n"
        "RTFixed=1\r\n\r\n"
        "[General]\r\nConnected=1\r\nDebugLog=1\r\n\r\n"
        "[Message1]\r\nText=VISITA WWW.VEXA.ES\r\nEvery=1\r\n\r\n"
        "[Message2]\r\nText=SUENA {nowplaying}\r\nEvery=3\r\n\r\n" +
        NewsOnTheHour() + "[Zeta]\r\nKey=value\r\n";
    QFile f(iniPath_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini.data(), static_cast<qint64>(ini.size()));
    f.close();
    acceptedRts_.insert(kDefaultRt);
    h_.executable = QStringLiteral("station/vexa-rds");
}

void Soak::SeedOldLogs() {
    QDir(stationDir_).mkpath(QStringLiteral("Logs"));
    for (int i = 0; i < kSeededLogFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "VexaRDS_2020-%02d-%02d_%02d.log", 1 + i / 24 / 28,
                      1 + (i / 24) % 28, i % 24);
        QFile f(stationDir_ + QStringLiteral("/Logs/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
}

// ------------------------------------------------------------------ the schedule

// Runs each due event from the event loop, as a click or a file change reaches the
// program: inside whatever wait is under way, or between ticks.
void Soak::PostDueEvents() {
    if (eventPosted_ || events_.empty() || events_.top().at > NowMs()) {
        return;
    }
    eventPosted_ = true;
    QTimer::singleShot(0, qApp, [this] {
        eventPosted_ = false;
        while (!events_.empty() && events_.top().at <= NowMs()) {
            Event e = events_.top();
            events_.pop();
            QElapsedTimer real;
            real.start();
            RunGuarded(e.act);
            summary.worstActionRealMs =
                std::max<int64_t>(summary.worstActionRealMs, real.elapsed());
            if (real.elapsed() > kMaxRealMs) {
                Problem("an action blocked " + std::to_string(real.elapsed()) + " ms");
            }
        }
    });
}

void Soak::ScheduleNextFault() {
    std::uniform_int_distribution<int64_t> gap(30'000, 90'000);
    After(gap(rng_), [this] {
        InjectFault();
        ScheduleNextFault();
    });
}

void Soak::InjectFault() {
    std::uniform_int_distribution<int> kind(0, 9);
    const int k = kind(rng_);
    const auto before = summary.faults;
    if (k < 4) {
        std::uniform_int_distribution<int> which(0, 5);
        std::uniform_int_distribution<int64_t> span(5'000, 120'000);
        switch (which(rng_)) {
            case 0:
                DeviceFault("device silent", span(rng_));
                break;
            case 1:
                DeviceFault("garbage replies",
                            std::uniform_int_distribution<int64_t>(3'000, 30'000)(rng_));
                break;
            case 2:
                DeviceFault("replies cut in two",
                            std::uniform_int_distribution<int64_t>(3'000, 30'000)(rng_));
                break;
            case 3:
                DeviceFault("never-silent burst",
                            std::uniform_int_distribution<int64_t>(1'000, 10'000)(rng_));
                break;
            case 4:
                DeviceFault("slow replies",
                            std::uniform_int_distribution<int64_t>(5'000, 60'000)(rng_));
                break;
            default:
                DeviceFault("line lost and back",
                            std::uniform_int_distribution<int64_t>(3'000, 60'000)(rng_));
                break;
        }
    } else if (k < 7) {
        FileFault();
    } else if (k < 9) {
        OperatorFault();
    } else {
        DiskFault();
    }
    if (trace_) {
        for (const auto& [name, count] : summary.faults) {
            const auto was = before.find(name);
            if (was == before.end() || was->second != count) {
                std::fprintf(stderr, "%lld FAULT %s\n", static_cast<long long>(NowMs() - startMs_),
                             name.c_str());
            }
        }
    }
}

// ------------------------------------------------------------------ the device

std::string Soak::Respond(const std::string& command) {
    const int64_t now = NowMs();
    sent_.push_back({now, command});
    if (command.rfind("TEXT=", 0) == 0) {
        summary.textsSentAgain += command == lastText_ ? 1 : 0;
        lastText_ = command;
        if (now < emptiedUntil_ && !typedTextBefore_ &&
            command.find(kDefaultRt) != std::string::npos) {
            Problem("the typed text went on the air while the file was rewritten in place");
        }
    }
    if (trace_ && (command.rfind("TEXT=", 0) == 0 || command.rfind("PS=", 0) == 0)) {
        std::fprintf(stderr, "%lld %s\n", static_cast<long long>(now - startMs_), command.c_str());
    }
    if (now < silentUntil_) {
        return {};
    }
    if (now < garbageUntil_) {
        std::uniform_int_distribution<int> byte(0, 255);
        std::uniform_int_distribution<int> length(1, 40);
        std::string junk;
        for (int i = length(rng_); i > 0; --i) {
            junk += static_cast<char>(byte(rng_));
        }
        return junk;
    }
    return {};  // the normal answer is given by the caller
}

void Soak::DeviceFault(const char* name, int64_t forMs) {
    ++summary.faults[name];
    const int64_t now = NowMs();
    const std::string what = name;
    if (what == "device silent") {
        silentUntil_ = now + forMs;
    } else if (what == "garbage replies") {
        garbageUntil_ = now + forMs;
    } else if (what == "replies cut in two") {
        cutUntil_ = now + forMs;
    } else if (what == "never-silent burst") {
        burstUntil_ = now + forMs;
    } else if (what == "slow replies") {
        slowUntil_ = now + forMs;
    } else {
        if (!h_.port->Connected()) {
            --summary.faults[name];
            return;
        }
        lostUntil_ = now + forMs;
        h_.port->openFails = true;
        h_.port->openMayPass = true;
        h_.port->Lose(QStringLiteral("Se perdió la conexión con el puerto serie ttyS0: EIO"));
    }
    Disturbed(now + forMs + kRecoveryMs);
}

// ------------------------------------------------------------------ the now-playing file

void Soak::Touch(const QString& path) {
    // The file's time follows the virtual clock, so that a seed repeats its run.
    const int64_t ms = NowMs() - startMs_ + 1'700'000'000'000LL;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ms / 1000;
    times[0].tv_nsec = times[1].tv_nsec = (ms % 1000) * 1'000'000;
    (void)::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0);
}

void Soak::WriteNowPlaying(const std::string& bytes, const std::string& marker) {
    QFile f(nowPlaying_);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        Touch(nowPlaying_);
    }
    // Without a marker (a binary file) whatever the program makes of it will do, but it
    // replaces the change before it.
    expected_.push_back({marker, NowMs(), false, std::nullopt, marker.empty()});
}

void Soak::FileFault() {
    if (fileBusy_) {
        return;
    }
    std::uniform_int_distribution<int> which(0, 6);
    std::string marker = "T";
    marker += std::to_string(++changeCounter_);
    marker += ' ';
    const std::string title = marker + "ARTISTA " + std::to_string(changeCounter_ % 97) +
                              " - CANCION MUY LARGA DEL DIA\r\n";
    ++summary.fileChanges;
    switch (which(rng_)) {
        case 0: {
            // Rewritten in place: truncated, the title in two pieces a moment apart; the
            // program may look in between.
            ++summary.faults["file rewritten in place"];
            fileBusy_ = true;
            const size_t cut = title.size() / 2;
            QFile f(nowPlaying_);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write(title.data(), static_cast<qint64>(cut));
                f.close();
                Touch(nowPlaying_);
            }
            After(std::uniform_int_distribution<int64_t>(20, 4000)(rng_),
                  [this, title, cut, marker] {
                      QFile g(nowPlaying_);
                      if (g.open(QIODevice::Append)) {
                          g.write(title.data() + cut, static_cast<qint64>(title.size() - cut));
                          g.close();
                          Touch(nowPlaying_);
                      }
                      expected_.push_back({marker, NowMs(), false, std::nullopt});
                      fileBusy_ = false;
                  });
            break;
        }
        case 1: {
            ++summary.faults["file replaced by rename"];
            const QString temp = nowPlaying_ + QStringLiteral(".new");
            QFile f(temp);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write(title.data(), static_cast<qint64>(title.size()));
                f.close();
                Touch(temp);
            }
            (void)::rename(temp.toLocal8Bit().constData(), nowPlaying_.toLocal8Bit().constData());
            expected_.push_back({marker, NowMs(), false, std::nullopt});
            break;
        }
        case 2: {
            ++summary.faults["file deleted and recreated"];
            fileBusy_ = true;
            QFile::remove(nowPlaying_);
            // Meanwhile the default text goes on the air, as described for a missing file.
            expected_.push_back({"", NowMs(), false, std::nullopt, true});
            After(std::uniform_int_distribution<int64_t>(100, 20'000)(rng_), [this, title, marker] {
                WriteNowPlaying(title, marker);
                fileBusy_ = false;
            });
            break;
        }
        case 3: {
            ++summary.faults["file grown past the first-line bound"];
            std::string big = marker + "SIN FIN ";
            big.append(1 << 20, 'X');
            WriteNowPlaying(big, marker);
            break;
        }
        case 4: {
            ++summary.faults["file made binary"];
            std::uniform_int_distribution<int> byte(0, 255);
            std::string junk;
            for (int i = 0; i < 4096; ++i) {
                junk += static_cast<char>(byte(rng_));
            }
            WriteNowPlaying(junk, "");  // whatever it reads as, nothing breaks
            break;
        }
        case 6: {
            // Emptied in place and the title written a moment later, as some playout
            // systems do: the title before stays on the air meanwhile.
            ++summary.faults["file emptied, then rewritten"];
            fileBusy_ = true;
            typedTextBefore_ = lastText_.find(kDefaultRt) != std::string::npos;
            // Truncated as a writer does it, without setting the time afterwards: a time
            // set after the write would tell the program the writer was done with it.
            QFile f(nowPlaying_);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.close();
            }
            const int64_t pause = std::uniform_int_distribution<int64_t>(300, 900)(rng_);
            emptiedUntil_ = NowMs() + pause + 5'000;
            After(pause, [this, title, marker] {
                WriteNowPlaying(title, marker);
                fileBusy_ = false;
            });
            break;
        }
        default: {
            ++summary.faults["file changed to UTF-16"];
            const QString text =
                QString::fromStdString(marker) + QStringLiteral("CANCIÓN EN UTF-16\r\n");
            WriteNowPlaying(Utf16File(text), "");
            if (decodesUtf16_) {
                // The accent folds to a plain letter on the air; read as 8-bit text the
                // word would come out spaced.
                expected_.push_back({marker, NowMs(), false, std::string("CANCION EN UTF")});
            } else {
                // Read as 8-bit text, every other byte is a blank: "T 1 2 ".
                std::string spaced;
                for (const char c : marker.substr(0, marker.size() - 1)) {
                    spaced += c;
                    spaced += ' ';
                }
                expected_.push_back({spaced, NowMs(), false, std::nullopt, true});
            }
            break;
        }
    }
}

// ------------------------------------------------------------------ the operator

bool Soak::Press(const char* name) {
    auto* button = h_.access->Find<QAbstractButton>(name);
    ++summary.operatorActions;
    if (!Usable(button)) {
        ++summary.operatorActionsRefused;
        return false;
    }
    if (h_.access->WaitDepth() > 0) {
        ++summary.clicksInsideAnExchange;
    }
    const std::string n = name;
    if (folderAway_ && (n == "BtnTxtOk" || n == "BtnAdvOk" || n == "BtnConnect")) {
        ++summary.actionsWhileFolderAway;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
}

void Soak::OperatorFault() {
    if (operatorBusy_) {
        // A stray click on whatever is there.
        static const char* const stray[] = {"BtnTxtOk",     "BtnTxtCancel", "BtnAdvOk",
                                            "BtnAdvCancel", "BtnTxtEdit",   "BtnAdvEdit"};
        ++summary.faults["stray click"];
        Press(stray[std::uniform_int_distribution<int>(0, 5)(rng_)]);
        return;
    }
    std::uniform_int_distribution<int> which(0, 2);
    const int k = which(rng_);
    std::uniform_int_distribution<int64_t> think(0, 30'000);
    operatorBusy_ = true;
    if (k == 0) {
        ++summary.faults["text tab edit"];
        Press("BtnTxtEdit");
        After(think(rng_), [this] {
            const bool accept = std::uniform_int_distribution<int>(0, 2)(rng_) != 0;
            if (accept) {
                const std::string rt = "RADIO VEXA " + std::to_string(++rtCounter_);
                auto* edit = h_.access->Find<QLineEdit>("EdRT");
                if (Usable(edit)) {
                    (void)Type(edit, QString::fromStdString(rt));
                }
                // "Aceptar" a moment later: often inside a poll or a text step.
                After(std::uniform_int_distribution<int64_t>(0, 3000)(rng_), [this, rt] {
                    if (h_.access->Find<QAbstractButton>("BtnTxtOk")->isEnabled()) {
                        acceptedRts_.insert(rt);
                    }
                    Press("BtnTxtOk");
                    Disturbed(NowMs() + kRecoveryMs);
                    operatorBusy_ = false;
                });
            } else {
                Press("BtnTxtCancel");
                operatorBusy_ = false;
            }
        });
    } else if (k == 1) {
        ++summary.faults["station tab edit"];
        Press("BtnAdvEdit");
        After(think(rng_), [this] {
            const bool accept = std::uniform_int_distribution<int>(0, 2)(rng_) != 0;
            if (accept) {
                auto* pi = h_.access->Find<QLineEdit>("EdAdvPI");
                if (Usable(pi)) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "%04X",
                                  std::uniform_int_distribution<int>(0x1000, 0xFFFF)(rng_));
                    (void)Type(pi, QString::fromLatin1(hex));
                }
                After(std::uniform_int_distribution<int64_t>(0, 3000)(rng_), [this] {
                    Press("BtnAdvOk");
                    Disturbed(NowMs() + kRecoveryMs);
                    operatorBusy_ = false;
                });
            } else {
                Press("BtnAdvCancel");
                operatorBusy_ = false;
            }
        });
    } else {
        // "Desconectar", the options dialog while the port is closed, "Conectar".
        ++summary.faults["options dialog while closed"];
        if (!h_.port->Connected() || !Press("BtnConnect")) {
            operatorBusy_ = false;
            return;
        }
        HeldByTheOperator();
        After(std::uniform_int_distribution<int64_t>(500, 10'000)(rng_), [this] {
            const bool accept = std::uniform_int_distribution<int>(0, 3)(rng_) == 0;
            CloseDialogSoon(accept, 100);
            if (Press("BtnOptions")) {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    Problem("the options dialog stayed open");
                    dialog->reject();
                }
            }
            After(std::uniform_int_distribution<int64_t>(500, 10'000)(rng_), [this] {
                // The dialog may have chosen a port of this machine: the device stays the
                // scripted one.
                Press("BtnConnect");
                // A device fault that began meanwhile may last longer.
                ReleasedByTheOperator(NowMs() + kRecoveryMs);
                operatorBusy_ = false;
            });
        });
    }
}

// ------------------------------------------------------------------ the disk

void Soak::DiskFault() {
    if (folderAway_) {
        return;
    }
    ++summary.faults["settings folder unwritable"];
    // The folder is moved aside and a plain file takes its name: nothing can be written
    // at the settings file's path, whoever the user is (root ignores permissions).
    const QString away = stationDir_ + QStringLiteral(".away");
    if (::rename(stationDir_.toLocal8Bit().constData(), away.toLocal8Bit().constData()) != 0) {
        Problem("could not move the settings folder aside");
        return;
    }
    QFile block(stationDir_);
    (void)block.open(QIODevice::WriteOnly);
    block.close();
    folderAway_ = true;
    const std::string before = ReadBytes(away + QStringLiteral("/vexa-rds.ini"));
    After(std::uniform_int_distribution<int64_t>(10'000, 600'000)(rng_), [this, away, before] {
        QFile::remove(stationDir_);
        (void)::rename(away.toLocal8Bit().constData(), stationDir_.toLocal8Bit().constData());
        folderAway_ = false;
        if (ReadBytes(iniPath_) != before) {
            Problem("the settings file changed while its folder could not be written");
        }
        lastIni_ = before;
    });
}

// ------------------------------------------------------------------ checks

void Soak::Problem(const std::string& what) {
    const int64_t at = NowMs() - startMs_;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02lld:%02lld:%02lld.%03lld ",
                  static_cast<long long>(at / 3'600'000), static_cast<long long>(at / 60'000 % 60),
                  static_cast<long long>(at / 1000 % 60), static_cast<long long>(at % 1000));
    if (summary.problems.size() < 50) {
        summary.problems.push_back(stamp + what);
    }
}

void Soak::CheckSettingsFile() {
    if (folderAway_) {
        return;
    }
    const std::string now = ReadBytes(iniPath_);
    if (now == lastIni_) {
        return;
    }
    lastIni_ = now;
    ++summary.saves;
    IniFile ini;
    try {
        ini.LoadFromBytes(now);
    } catch (const std::exception& e) {
        ++summary.badSettings;
        Problem(std::string("the settings file cannot be read back: ") + e.what());
        return;
    }
    const bool complete = ini.ReadValue("Operator Notes", "Note") == "kept by every save" &&
                          ini.ReadValue("Zeta", "Key") == "value" &&
                          ini.ReadValue("ComPort", "AutoReconnect") == "1" &&
                          ini.ReadValue("Txt Options", "TextMode") == "1" &&
                          ini.ReadValue("Txt Options", "ReadFromFile") == "1" &&
                          ini.ReadValue("General", "DebugLog") == "1";
    const auto rt = ini.ReadValue("Txt Options", "RTText");
    if (!complete || !rt || acceptedRts_.count(*rt) == 0) {
        ++summary.badSettings;
        Problem("the settings file is neither the old nor the new one:\n" + now);
    }
    for (const QString& name : QDir(stationDir_).entryList(QDir::Files | QDir::Hidden)) {
        if (name.contains(QStringLiteral(".tmp"))) {
            Problem("a temporary file was left: " + name.toStdString());
        }
    }
}

void Soak::CheckFileExpectations(bool final) {
    const int64_t window = kFileCheckMs + kTickMs + kSecsPerBlock * 1000 + 2 * kTickMs + 1500;
    for (const Sent& s : sent_) {
        if (s.command.rfind("TEXT=", 0) != 0) {
            continue;
        }
        for (Expectation& e : expected_) {
            const bool shows = e.anywhere ? s.command.find(e.marker) != std::string::npos
                                          : s.command.find(e.marker) == 5;
            if (!e.met && s.at >= e.changedAt && shows) {
                e.met = true;
                if (e.changedAt < disturbedUntil_) {
                    continue;  // the device or the operator held it up
                }
                const int64_t delay = s.at - e.changedAt;
                summary.worstFileDelayMs = std::max(summary.worstFileDelayMs, delay);
            }
        }
    }
    // Judged on the device itself: once the device has answered for a while after the
    // change, the text it holds is the file's.
    const int64_t now = NowMs();
    while (!expected_.empty()) {
        if (expected_.size() > 1) {
            expected_.pop_front();  // replaced by a later change
            continue;
        }
        const Expectation& e = expected_.front();
        const int64_t due = std::max(e.changedAt, disturbedUntil_) + window;
        if (now <= due) {
            if (final) {
                expected_.pop_front();
            }
            break;
        }
        summary.fileChangesJudged += e.marker.empty() ? 0 : 1;
        const std::string& onAir = h_.port->values["TEXT"];
        const bool shows =
            e.anywhere ? onAir.find(e.marker) != std::string::npos : onAir.rfind(e.marker, 0) == 0;
        if (!shows) {
            ++summary.fileChangesLate;
            Problem("file change " + e.marker + "not on the air " +
                    std::to_string(now - e.changedAt) + " ms later; the device holds \"" + onAir +
                    "\"");
        } else if (e.mustContain && onAir.find(*e.mustContain) == std::string::npos) {
            Problem("the UTF-16 file went on the air as \"" + onAir + "\"");
        }
        expected_.pop_front();
    }
}

// The news on the hour: once the device has answered for a while after a start or an
// end, and nobody edits, the device holds the programme's PTY and TA, or the tabs' own.
void Soak::CheckProgramme() {
    const int64_t now = NowMs();
    const int64_t hourStart = now - now % 3'600'000;
    for (const int64_t boundary : {hourStart, hourStart + kNewsMs}) {
        const int64_t judgeAt = boundary + kRecoveryMs;
        if (now < judgeAt || now >= judgeAt + kTickMs * 4 || boundary <= startMs_ ||
            boundary == lastProgrammeJudged_) {
            continue;
        }
        lastProgrammeJudged_ = boundary;
        ++summary.programmeChanges;
        if (!Healthy(boundary - kRecoveryMs) || operatorBusy_ || !h_.port->Connected()) {
            continue;
        }
        ++summary.programmeChangesJudged;
        const bool news = boundary == hourStart;
        const std::string pty = h_.port->values["PTY"];
        const std::string ta = h_.port->values["TA"];
        if (pty != (news ? "1" : "0") || ta != (news ? "1" : "0")) {
            Problem(std::string(news ? "the news started" : "the news ended") +
                    " but the device holds PTY " + pty + " and TA " + ta);
        }
    }
}

void Soak::CheckAfterStep() {
    summary.worstRxBuffer = std::max(summary.worstRxBuffer, h_.access->RxBuffer().size());
    summary.worstDeferred = std::max(summary.worstDeferred, h_.access->DeferredActionCount());
    const int memo = h_.access->Find<QPlainTextEdit>("LogMemo")->blockCount();
    summary.worstMemoLines = std::max(summary.worstMemoLines, memo);
    CheckSettingsFile();
    CheckFileExpectations(false);
    CheckProgramme();
    sent_.clear();
}

void Soak::Tick() {
    const int64_t start = NowMs();
    const TDateTime lastBlock = h_.access->LastBlockTime();
    const bool due = lastBlock > 0 && start - MsOf(lastBlock) > kSecsPerBlock * 1000;
    const bool judged = due && Healthy(MsOf(lastBlock) - kTickMs) && !operatorBusy_;
    const size_t sentBefore = sent_.size();

    QElapsedTimer real;
    real.start();
    RunGuarded([this] { h_.access->Tick(); });
    const int64_t realMs = real.elapsed();
    ++summary.ticks;
    summary.worstTickRealMs = std::max(summary.worstTickRealMs, realMs);
    if (realMs > kMaxRealMs) {
        Problem("a tick blocked " + std::to_string(realMs) + " ms");
    }

    // Every command may take its reply window, a full reply collection and the longest
    // pause after it; anything beyond is a wait nobody prescribed.
    int commands = 0;
    bool block = false;
    for (size_t i = sentBefore; i < sent_.size(); ++i) {
        ++commands;
        if (sent_[i].command.rfind("PS=", 0) == 0) {
            block = true;
            const std::string& command = sent_[i].command;
            summary.messageBlocks += command.find("VISITA") != std::string::npos ||
                                             command.find("WWW.") != std::string::npos ||
                                             command.find("SUENA") != std::string::npos
                                         ? 1
                                         : 0;
            if (due) {
                const int64_t late = sent_[i].at - MsOf(lastBlock) - kSecsPerBlock * 1000;
                if (judged) {
                    if (trace_ && late > 1000) {
                        std::fprintf(stderr, "%lld LATE %lld\n",
                                     static_cast<long long>(sent_[i].at - startMs_),
                                     static_cast<long long>(late));
                    }
                    summary.worstBlockLatenessMs = std::max(summary.worstBlockLatenessMs, late);
                }
            }
        }
    }
    if (block) {
        ++summary.blocks;
    }
    const int64_t budget = commands * (1000 + 250 + 1000) + 1000;
    summary.worstTickVirtualExcessMs =
        std::max(summary.worstTickVirtualExcessMs, (NowMs() - start) - budget);
    if (NowMs() - start > budget + 2000) {
        Problem("a tick took " + std::to_string(NowMs() - start) + " ms of virtual time for " +
                std::to_string(commands) + " commands");
    }
    // With messages, a text of one block is not sent again when its time is up: its pass
    // counts, and the block time moves on.
    const bool passCounted = h_.access->LastBlockTime() != lastBlock;
    if (judged && !block && !passCounted && h_.port->Connected()) {
        ++summary.lateBlocks;
        Problem("a block due " + std::to_string(start - MsOf(lastBlock) - kSecsPerBlock * 1000) +
                " ms ago was not sent");
    }
}

void Soak::Run() {
    WriteStation();
    SeedOldLogs();
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    WriteNowPlaying("T0 PRIMERA CANCION DEL DIA\r\n", "");
    decodesUtf16_ = DecodesUtf16(h_.Path(QStringLiteral("air")));

    h_.trayAvailable = [] { return false; };
    h_.preparePort = [this](ScriptedPort& port) {
        const auto normal = port.responder;
        port.responder = [this, normal, &port](const std::string& command) -> std::string {
            const int64_t now = NowMs();
            std::string junk = Respond(command);
            if (now < silentUntil_) {
                return {};
            }
            if (!junk.empty()) {
                return junk;
            }
            std::string reply = normal(command);
            if (now < cutUntil_ && reply.size() > 2) {
                // Cut at any byte, inside the echo too, by a pause that the reply's
                // collection still waits for: read whole, never misread.
                const size_t cut = std::uniform_int_distribution<size_t>(1, reply.size() - 1)(rng_);
                const int64_t pause = std::uniform_int_distribution<int64_t>(100, 800)(rng_);
                port.Arrive(reply.substr(0, cut), 5);
                port.Arrive(reply.substr(cut), 5 + pause);
                return {};
            }
            if (now < slowUntil_) {
                port.Arrive(reply, std::uniform_int_distribution<int64_t>(850, 1100)(rng_));
                return {};
            }
            return reply;
        };
    };
    h_.clock->listeners.push_back([this] {
        const int64_t now = NowMs();
        summary.worstDeferred = std::max(summary.worstDeferred, h_.access->DeferredActionCount());
        if (now < burstUntil_ && h_.port != nullptr && h_.port->Connected()) {
            h_.port->Arrive(std::string(16, '\x55'), 0);
        }
        PostDueEvents();
    });

    h_.Create();
    h_.form->show();
    QCoreApplication::processEvents();
    startMs_ = NowMs();
    lastIni_ = ReadBytes(iniPath_);
    const long rssStart = ResidentKiB();
    ScheduleNextFault();

    QElapsedTimer wall;
    wall.start();
    const int64_t end = startMs_ + int64_t{hours_} * 3'600'000;
    int64_t nextMinute = startMs_ + 60'000;
    while (NowMs() < end && !::testing::Test::HasFatalFailure()) {
        const int64_t tickStart = NowMs();
        // The line comes back when its time is over; the port's own retry timer tries.
        if (h_.port->Waiting()) {
            if (NowMs() >= lostUntil_) {
                h_.port->openFails = false;
            }
            if (NowMs() - lastRetryMs_ >= ComPort::kRetryIntervalMs) {
                lastRetryMs_ = NowMs();
                RunGuarded([this] { h_.port->ReopenNow(); });
            }
        }
        Tick();
        const int64_t beforeEvents = NowMs();
        QCoreApplication::processEvents();
        if (NowMs() > beforeEvents + 50) {
            // Something else held the window (an operator's transfer): blocks wait for it.
            Disturbed(NowMs() + kRecoveryMs);
        }
        CheckAfterStep();
        if (NowMs() >= nextMinute) {
            nextMinute += 60'000;
            const int logs = static_cast<int>(
                QDir(stationDir_ + QStringLiteral("/Logs")).entryList(QDir::Files).size());
            summary.worstLogFiles = std::max(summary.worstLogFiles, logs);
            if (logs > kMaxLogFiles) {
                Problem("the log folder holds " + std::to_string(logs) + " files");
            }
        }
        const int64_t next = tickStart + kTickMs * ((NowMs() - tickStart) / kTickMs + 1);
        h_.clock->Advance(next - NowMs());
    }
    CheckFileExpectations(true);
    const long rssEnd = ResidentKiB();

    const int64_t realSeconds = wall.elapsed() / 1000;
    std::ostringstream out;
    out << "soak: " << hours_ << " virtual hours in " << realSeconds << " s of real time\n";
    out << "soak: faults:";
    int total = 0;
    for (const auto& [name, count] : summary.faults) {
        out << "\n  " << name << ": " << count;
        total += count;
    }
    out << "\n  (" << total << " in all)\n";
    out << "soak: exception boxes " << h_.prompts->errors.size() << ", warnings "
        << h_.prompts->warnings.size() << ", operator actions " << summary.operatorActions << " ("
        << summary.operatorActionsRefused << " on a disabled control, "
        << summary.clicksInsideAnExchange << " inside an exchange)\n";
    out << "soak: ticks " << summary.ticks << ", longest tick " << summary.worstTickRealMs
        << " ms real, longest action " << summary.worstActionRealMs
        << " ms real, virtual time beyond the prescribed waits at most "
        << std::max<int64_t>(0, summary.worstTickVirtualExcessMs) << " ms\n";
    out << "soak: blocks " << summary.blocks << ", late while the device answered "
        << summary.lateBlocks << ", worst lateness " << summary.worstBlockLatenessMs << " ms (tick "
        << kTickMs << " ms)\n";
    out << "soak: file changes " << summary.fileChanges << ", judged " << summary.fileChangesJudged
        << ", late " << summary.fileChangesLate << ", RT sent again " << summary.textsSentAgain
        << ", longest to the air " << summary.worstFileDelayMs << " ms\n";
    out << "soak: news on the hour: changes " << summary.programmeChanges << ", judged "
        << summary.programmeChangesJudged << "; message blocks " << summary.messageBlocks << "\n";
    out << "soak: UTF-16 now-playing files " << (decodesUtf16_ ? "decoded" : "read as 8-bit text")
        << "\n";
    out << "soak: settings saves seen " << summary.saves << ", bad " << summary.badSettings
        << ", saving actions while its folder could not be written "
        << summary.actionsWhileFolderAway << "\n";
    out << "soak: memory: log memo " << summary.worstMemoLines << " lines, reply buffer "
        << summary.worstRxBuffer << " bytes, deferred actions " << summary.worstDeferred
        << ", log folder " << summary.worstLogFiles << " files, resident " << rssStart / 1024
        << " -> " << rssEnd / 1024 << " MiB\n";
    for (const std::string& p : summary.problems) {
        out << "soak: PROBLEM " << p << "\n";
    }
    std::printf("%s", out.str().c_str());
    std::fflush(stdout);

    EXPECT_TRUE(h_.prompts->errors.isEmpty()) << h_.prompts->errors.join('\n').toStdString();
    EXPECT_TRUE(summary.problems.empty());
    EXPECT_LE(summary.worstTickRealMs, kMaxRealMs);
    EXPECT_LE(summary.worstActionRealMs, kMaxRealMs);
    EXPECT_EQ(summary.lateBlocks, 0);
    EXPECT_EQ(summary.fileChangesLate, 0);
    EXPECT_EQ(summary.badSettings, 0);
    EXPECT_LE(summary.worstRxBuffer, kMaxRxBuffer);
    EXPECT_LE(summary.worstMemoLines, kMaxMemoLines);
    EXPECT_LE(summary.worstDeferred, static_cast<size_t>(kMaxDeferred));
    EXPECT_LE(summary.worstLogFiles, kMaxLogFiles);
    EXPECT_GT(summary.worstLogFiles, kSeededLogFiles) << "the log folder was trimmed, not idle";
    if (kResidentMemoryMeaningful) {
        EXPECT_LT(rssEnd - rssStart, 64 * 1024) << "resident memory grew by more than 64 MiB";
    }
    EXPECT_GT(summary.blocks, hours_ * 3600 / (kSecsPerBlock + 2) / 2) << "the text was on the air";
    EXPECT_GT(summary.programmeChangesJudged, 0) << "the news went on and off the air";
    EXPECT_GT(summary.messageBlocks, 0) << "the messages went on the air";
}

TEST(SoakTest, ADayOfRandomFaultsInVirtualTime) {
    // The virtual clock counts UTC: the station's wall clock is read as UTC too.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const uint64_t seed = SeedFromEnvironment();
    const int hours = HoursFromEnvironment();
    std::printf("soak: seed %llu (VEXA_SOAK_SEED=%llu repeats this run), %d virtual hours\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed),
                hours);
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    Soak soak(seed, hours);
    soak.Run();
}

}  // namespace
