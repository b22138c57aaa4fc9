// The debug log: every line to the hourly file and to the console memo.
#include <QPlainTextEdit>
#include <filesystem>

#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/ServiceManager.h"
#include "settings/domain/DebugLog.h"

namespace {

// The debug log's last lines, for the remote page.
constexpr qsizetype kRecentLogLines = 50;

}  // namespace

void TVexaRDSMainForm::WriteEvent(JournalPriority priority, const std::string& text) {
    WriteLog(text);
    JournalLine(priority, ShowUnprintable(text));
}

void TVexaRDSMainForm::WriteLog(const std::string& text) {
    if (!FDebugMode) {
        return;
    }
    try {
        const TDateTime now = Now();
        const std::string shown = ShowUnprintable(text);
        if (!WriteLogFileLine(std::filesystem::path(FLogDir), now, shown,
                              [this](int ms) { clock_.Sleep(ms); })) {
            return;
        }
        const std::string line = MemoLine(now, shown);
        LogMemo->appendPlainText(ToQ(line));
        FRecentLog.append(ToQ(line));
        if (FRecentLog.size() > kRecentLogLines) {
            FRecentLog.removeFirst();
        }
    } catch (...) {
        // The log never disturbs the program: a line that cannot be written is lost.
    }
}
