// The debug log as the main window writes it: hourly files beside the executable and
// the console memo, in virtual time.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include "app/QtText.h"
#include "tests/support/Harness.h"

namespace {

// Builds a TDateTime as whole days since 1899-12-30 plus the fraction of the day. For example,
// 09:15:30.123 is ((9*60+15)*60+30)*1000+123 = 33330123 ms, which is then divided by kMsPerDay.
TDateTime At(int year, int month, int day, int hour, int minute, int second, int ms) {
    const qint64 days = QDate(1899, 12, 30).daysTo(QDate(year, month, day));
    const int64_t msOfDay = ((hour * 60LL + minute) * 60 + second) * 1000 + ms;
    return static_cast<double>(days) + static_cast<double>(msOfDay) / kMsPerDay;
}

// A file that is absent or cannot be opened gives an empty string, so it compares the same as an
// empty file.
std::string ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Creates or truncates the file. A failed open stops only this helper, so the calling test goes
// on.
void Touch(const QString& path, const QByteArray& bytes = {}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QPlainTextEdit* Memo(FormHarness& h) {
    return h.access->Find<QPlainTextEdit>("LogMemo");
}

// The memo's newest line, read as the last text block of its document.
QString LastMemoLine(FormHarness& h) {
    return Memo(h)->document()->lastBlock().text();
}

class DebugLogTest : public ::testing::Test {
protected:
    // h is declared before a, so it is built first; a refers to the access object that h holds.
    FormHarness h{kDebugIni};
    MainFormTestAccess& a = *h.access;

    [[nodiscard]] QString LogFile(const char* name) const {
        return h.Path(QStringLiteral("Logs/")) + QString::fromLatin1(name);
    }
    // The virtual clock is set before each write, so both the line's stamp and the hourly file it
    // goes to come from `when`.
    void LogAt(TDateTime when, const std::string& text) {
        h.clock->SetNow(when);
        a.WriteLog(text);
    }
};

// Without the debug setting, none of these leave a Logs folder or any memo text: connecting, a
// query, a direct write, or the connect button's click.
TEST(DebugLogOff, NothingAtAllIsWrittenOrShown) {
    FormHarness h;
    h.ConnectAndPoll();
    h.access->QueryCommand("PS?\r");
    h.access->WriteLog("anything");
    QTest::mouseClick(h.access->Find<QPushButton>("BtnConnect"), Qt::LeftButton);

    EXPECT_FALSE(QFileInfo::exists(h.Path(QStringLiteral("Logs"))));
    EXPECT_TRUE(Memo(h)->toPlainText().isEmpty());
}

// The file is chosen from each line's own stamp, not from the file last written. The line stamped
// 09:30 comes after the 10:00 one, yet goes back into the 09 file. An empty text still gets its
// stamp and separator.
TEST_F(DebugLogTest, EachLineGoesToTheFileOfTheHourItIsStampedWith) {
    LogAt(At(2008, 3, 14, 9, 15, 30, 123), "first");
    LogAt(At(2008, 3, 14, 9, 59, 59, 999), "");
    LogAt(At(2008, 3, 14, 10, 0, 0, 0), "third");
    LogAt(At(2008, 3, 14, 9, 30, 0, 7), "clock put back");

    EXPECT_EQ(ReadFile(LogFile("VexaRDS_2008-03-14_09.log")),
              "09:15:30.123: first\r\n"
              "09:59:59.999: \r\n"
              "09:30:00.007: clock put back\r\n");
    EXPECT_EQ(ReadFile(LogFile("VexaRDS_2008-03-14_10.log")), "10:00:00.000: third\r\n");
}

// The text is written byte for byte and then followed by the log's own CR LF, so a text that
// already ends in CR LF gives two breaks in the file. The memo line has every line break removed,
// and the one at the end is dropped entirely.
TEST_F(DebugLogTest, FileKeepsTheBytesAndTheMemoDropsTheLineBreaks) {
    LogAt(At(2008, 3, 14, 9, 15, 30, 123), "CANCI\xD3N\r\n < OK\r\n");

    EXPECT_EQ(ReadFile(LogFile("VexaRDS_2008-03-14_09.log")),
              "09:15:30.123: CANCI\xD3N\r\n < OK\r\n\r\n");
    EXPECT_EQ(LastMemoLine(h), QStringLiteral("09:15:30.123: CANCIÓN < OK"));
}

// A device that answers in raw binary: the log and the memo show what came, readably.
TEST_F(DebugLogTest, RawBinaryRepliesShowAsHexInTheFileAndTheMemo) {
    // The port is opened directly, and its responder answers every command with the same reply.
    // The explicit length of 17 keeps the NUL byte and everything after it, which a string built
    // from the bare pointer would cut off.
    h.port->Open();
    h.port->responder = [](const std::string&) {
        return std::string("PS?\r\n\0\x01\xFFRADIO\x81\xA0\r\n", 17);
    };
    h.clock->SetNow(At(2008, 3, 14, 9, 15, 30, 123));
    a.QueryCommand("PS?\r");

    // The expected rendering writes CR, LF and the listed bytes as escapes, and leaves the other
    // bytes as they came. In the file, this text ends a line and is followed by CR LF.
    const std::string shown = " < PS?\\r\\n\\x00\\x01\xFFRADIO\\x81\\xA0\\r\\n";
    EXPECT_NE(h.ReadLogs().find(shown + "\r\n"), std::string::npos) << h.ReadLogs();
    bool inMemo = false;
    // Every memo block is searched, because other lines may follow the reply's line.
    for (QTextBlock b = Memo(h)->document()->begin(); b.isValid(); b = b.next()) {
        inMemo = inMemo || b.text().endsWith(ToQ(shown));
    }
    EXPECT_TRUE(inMemo) << Memo(h)->toPlainText().toStdString();
}

TEST_F(DebugLogTest, MemoKeepsTheNewest300Lines) {
    h.clock->SetNow(At(2008, 3, 14, 9, 0, 0, 0));
    for (int n = 0; n < 350; ++n) {
        a.WriteLog("line " + std::to_string(n));
    }

    QTextDocument* doc = Memo(h)->document();
    EXPECT_EQ(doc->blockCount(), 300);
    EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("09:00:00.000: line 50"));
    EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("09:00:00.000: line 349"));
}

TEST_F(DebugLogTest, NewHourTrimsTheFolderOnceAndOtherLinesLeaveItAlone) {
    QStringList old;
    // Both loops stop at 365 names: 15 full days of 24 hours, plus hours 0 to 4 of the 16th.
    for (int day = 1; old.size() < 365; ++day) {
        for (int hour = 0; hour < 24 && old.size() < 365; ++hour) {
            old << QString::asprintf("VexaRDS_2007-01-%02d_%02d.log", day, hour);
        }
    }
    for (const QString& name : old) {
        Touch(h.Path(QStringLiteral("Logs/")) + name);
    }
    auto logFiles = [&] {
        return QDir(h.Path(QStringLiteral("Logs")))
            .entryList({QStringLiteral("VexaRDS_*.log")}, QDir::Files, QDir::Name);
    };
    const QStringList before = logFiles();  // the start-up's own file is there too
    // The 365 planted files plus the file made at start-up give 366.
    ASSERT_EQ(before.size(), 366);

    // This hour has no file yet, so the write creates one and trims the folder once.
    LogAt(At(2008, 3, 14, 9, 0, 0, 0), "new hour");

    QStringList after = logFiles();
    // 366 files, plus the new one, minus the six removed, leaves 361.
    EXPECT_EQ(after.size(), 361);
    EXPECT_EQ(after.front(), before.at(6)) << "the six that sort first are gone";
    EXPECT_TRUE(after.contains(QStringLiteral("VexaRDS_2008-03-14_09.log")));

    // More old files appear; a line in an hour that has its file already does not trim.
    for (int n = 0; n < 5; ++n) {
        // The five 2006 names sort before all others, and adding them brings the count back to
        // 366.
        Touch(h.Path(QStringLiteral("Logs/")) +
              QString::asprintf("VexaRDS_2006-01-01_%02d.log", n));
    }
    // 09:30 falls in an hour whose file already exists, so nothing is removed and the count stays
    // at 366.
    LogAt(At(2008, 3, 14, 9, 30, 0, 0), "same hour");
    EXPECT_EQ(logFiles().size(), 366);
}

TEST(DebugLogUnwritable, FileInPlaceOfTheLogFolderLosesTheLogAndNothingElse) {
    // create=false lets the test put a plain file where the Logs folder would go, before Create
    // builds the window.
    FormHarness h(kDebugIni, /*create=*/false);
    Touch(h.Path(QStringLiteral("Logs")), "not a folder\n");
    h.Create();

    h.ConnectAndPoll();
    EXPECT_EQ(h.access->Status(), QStringLiteral("Dispositivo conectado"));
    EXPECT_EQ(h.access->QueryCommand("PS?\r"), "PS?\r\nVEXA RDS\r\n");
    QTest::mouseClick(h.access->Find<QPushButton>("BtnConnect"), Qt::LeftButton);
    EXPECT_FALSE(h.port->Connected());

    // No error prompt is shown, the memo stays empty and the planted file keeps its bytes, while
    // connecting, querying and disconnecting work as usual.
    EXPECT_TRUE(h.prompts->errors.isEmpty());
    EXPECT_TRUE(Memo(h)->toPlainText().isEmpty()) << "a line that is not written is not shown";
    EXPECT_EQ(ReadFile(h.Path(QStringLiteral("Logs"))), "not a folder\n");
}

}  // namespace
