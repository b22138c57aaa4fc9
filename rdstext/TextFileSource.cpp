// The text file source: the first line of the operator's text file, read again
// whenever the file changes, and the tab's controls that choose the file.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <stdexcept>

#include "app/MainUnit.h"
#include "app/QtText.h"
#include "rdstext/domain/TextFile.h"

namespace {

constexpr int64_t kFileCheckIntervalMs = 3000;
// "*.*" would hide files without an extension, which automation software often writes.
const char* const kTextFileFilter = "Archivos de text (*.txt);;Todos los archivos (*)";

}  // namespace

std::string TVexaRDSMainForm::ReadTextFile() {
    std::string result = FFileText;
    if (ElapsedMs(FLastFileCheck, Now()) > kFileCheckIntervalMs) {
        FLastFileCheck = Now();
        try {
            // File names are UTF-8 on this system; the setting holds Windows-1252.
            const std::filesystem::path path(Cp1252ToUtf8(FTxtOptions.TextFileName));
            std::error_code error;
            if (FTxtOptions.TextFileName.empty() ||
                !std::filesystem::is_regular_file(path, error)) {
                result.clear();
            } else if (const auto age = FileModificationTime(path); age && *age != FFileAge) {
                FFileAge = *age;
                WriteLog("Now text file detected, reading content.");
                const FirstLineResult read = ReadFirstLine(path);
                if (!read.ok) {
                    throw std::runtime_error(read.error);
                }
                result = UpperCp1252(read.line);
            }
        } catch (const std::exception& e) {
            WriteLog(std::string("Exception reading text file: ") + e.what());
            result = FFileText;
        }
    }
    FFileText = result;
    return result;
}

void TVexaRDSMainForm::ChkTextFromFileClick() {
    const bool fromFile = ChkTextFromFile->isEnabled() && ChkTextFromFile->isChecked();
    EdTextFromFile->setEnabled(fromFile);
    BtnTextFromFile->setEnabled(fromFile);
}

void TVexaRDSMainForm::BtnTextFromFileClick() {
    const QString chosen = prompts_.OpenFile(
        this, EdTextFromFile->text(), QString::fromUtf8(kTextFileFilter), QStringLiteral("txt"));
    if (!chosen.isEmpty()) {
        EdTextFromFile->setText(chosen);
    }
}
