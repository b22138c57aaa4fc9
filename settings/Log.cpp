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
        namespace fs = std::filesystem;
        const fs::path dir(FLogDir);
        std::error_code ignored;
        fs::create_directories(dir, ignored);
        const TDateTime now = Now();
        const fs::path file = dir / LogFileName(now);
        if (!fs::exists(file, ignored)) {
            TrimLogFolder(dir);
        }
        if (!AppendLogLine(file, FormatLogLine(now, text), [this](int ms) { clock_.Sleep(ms); })) {
            return;
        }
        LogMemo->appendPlainText(ToQ(MemoLine(now, text)));
    } catch (...) {
        // The log never disturbs the program: a line that cannot be written is lost.
    }
}
