// The debug log: every line to the hourly file and to the console memo.
#include <QPlainTextEdit>
#include <filesystem>

#include "app/MainUnit.h"
#include "app/QtText.h"
#include "settings/domain/DebugLog.h"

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
        LogMemo->appendPlainText(ToQ(MemoLine(now, shown)));
    } catch (...) {
        // The log never disturbs the program: a line that cannot be written is lost.
    }
}
