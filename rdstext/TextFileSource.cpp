// The text file source: the first line of the operator's text file, read again
// whenever the file changes, and the tab's controls that choose the file.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <filesystem>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "rdstext/domain/TextFile.h"
#include "rdstext/domain/TextFileWatch.h"
#include "settings/domain/DebugLog.h"

namespace {

// "*.*" would hide files without an extension, which automation software often writes.
const char* const kTextFileFilter = "Archivos de text (*.txt);;Todos los archivos (*)";

}  // namespace

std::string TVexaRDSMainForm::ReadTextFile() {
    std::string result = FFileText;
    const TDateTime now = Now();
    const bool due = ElapsedMs(FLastFileCheck, now) > kFileCheckIntervalMs;
    if (due || FTextFileWatch.Settling()) {
        if (due) {
            FLastFileCheck = now;
        }
        try {
            result = LookAtTextFile(now);
        } catch (const std::exception& e) {
            // The reads report their failures themselves; this is for what they cannot
            // (no memory for a line): the text on the air stays, the tick goes on.
            ReportTextFileProblem(std::string("Exception reading text file: ") +
                                  Utf8ForLog(e.what()));
            result = FFileText;
        }
    }
    FFileText = result;
    return result;
}

std::string TVexaRDSMainForm::LookAtTextFile(TDateTime now) {
    // File names are UTF-8 on this system, and so is the setting.
    const std::string& name = FTxtOptions.TextFileName;
    const std::filesystem::path path(name);
    FileResult<FileIdentity> look = LookAtFile(path);
    const int64_t msSinceModified = look ? MsSinceModified(look.Value()) : 0;
    const TextFileNews news = FTextFileWatch.Look(
        now, {std::move(look), msSinceModified, [&path] { return ReadFirstLine(path); }});
    switch (news.kind) {
        case TextFileNews::Kind::Gone:
            ReportTextFileProblem("Cannot use text file \"" + Utf8ForLog(name) +
                                  "\": " + SystemReason(news.error.error) + ".");
            return {};
        case TextFileNews::Kind::Unreadable:
            WriteLog("Now text file detected, reading content.");
            ReportTextFileProblem("Exception reading text file: " + FileErrorText(news.error) +
                                  " (file \"" + Utf8ForLog(name) + "\")");
            return FFileText;
        case TextFileNews::Kind::Read:
            WriteLog("Now text file detected, reading content.");
            return UpperCp1252(news.line);
        case TextFileNews::Kind::Same:
            break;
    }
    return FFileText;
}

void TVexaRDSMainForm::ReportTextFileProblem(const std::string& line) {
    if (FTextFileWatch.NewProblem(line)) {
        WriteLog(line);
    }
}

void TVexaRDSMainForm::ChkTextFromFileClick() {
    const bool fromFile = ChkTextFromFile->isEnabled() && ChkTextFromFile->isChecked();
    EdTextFromFile->setEnabled(fromFile);
    BtnTextFromFile->setEnabled(fromFile);
}

void TVexaRDSMainForm::BtnTextFromFileClick() {
    const QString chosen =
        prompts_.OpenFile(this, EdTextFromFile->text(), Tr(kTextFileFilter), QStringLiteral("txt"));
    if (!chosen.isEmpty()) {
        EdTextFromFile->setText(chosen);
    }
}
