// The text file source: the first line of the operator's text file, read again
// whenever the file changes, and the tab's controls that choose the file.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "rdstext/domain/TextFile.h"
#include "settings/domain/DebugLog.h"

namespace {

constexpr int64_t kFileCheckIntervalMs = 3000;
// A changed file is read once it has not been written for this long, or once it looked
// the same at two looks this far apart: a writer that truncates the file and then writes
// the title in pieces is never caught half-way. The main timer looks again at every
// tick while a change settles.
constexpr int64_t kFileSettleMs = 300;
// A file rewritten faster than it settles is read anyway after this long, and its line
// is taken once two readings in a row agree.
constexpr int64_t kFileUnsettledMs = kFileCheckIntervalMs;
// "*.*" would hide files without an extension, which automation software often writes.
const char* const kTextFileFilter = "Archivos de text (*.txt);;Todos los archivos (*)";

}  // namespace

std::string TVexaRDSMainForm::ReadTextFile() {
    std::string result = FFileText;
    const TDateTime now = Now();
    const bool due = ElapsedMs(FLastFileCheck, now) > kFileCheckIntervalMs;
    if (due || FFileSettling) {
        if (due) {
            FLastFileCheck = now;
        }
        try {
            result = LookAtTextFile(now);
        } catch (const std::exception& e) {
            // The reads report their failures themselves; this is for what they cannot
            // (no memory for a line): the text on the air stays, the tick goes on.
            ReportTextFileProblem(std::string("Exception reading text file: ") + e.what());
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
    const FileResult<FileIdentity> look = LookAtFile(path);
    if (!look) {
        // Gone: whatever comes back at this name is read again, whatever its time.
        FFileIdentity.reset();
        FFileLastSeen.reset();
        FFileSettling.reset();
        FFileLineSeen.reset();
        ReportTextFileProblem("Cannot use text file \"" + Utf8ForLog(name) +
                              "\": " + SystemReason(look.Error().error) + ".");
        return {};
    }
    const FileIdentity& seen = look.Value();
    // Another file moved into the place of the one seen before: a writer that replaces
    // the file by rename wrote it whole first.
    const bool replaced =
        FFileLastSeen && seen.size > 0 &&
        (FFileLastSeen->inode != seen.inode || FFileLastSeen->device != seen.device);
    FFileLastSeen = seen;
    if (FFileIdentity == seen) {
        FFileSettling.reset();
        FFileLineSeen.reset();
        return FFileText;
    }

    if (!FFileSettling) {
        FFileChangingSince = now;
    }
    const bool quiet =
        replaced || seen.touchedAfterWrite || MsSinceModified(seen) >= kFileSettleMs ||
        (FFileSettling == seen && ElapsedMs(FFileSettlingSince, now) >= kFileSettleMs);
    const bool restless = ElapsedMs(FFileChangingSince, now) >= kFileUnsettledMs;

    // Taken before the reading, so that a version that cannot be read is tried once.
    FFileIdentity = seen;
    const FileResult<FirstLine> read = ReadFirstLine(path);
    if (!read) {
        FFileSettling.reset();
        FFileLineSeen.reset();
        WriteLog("Now text file detected, reading content.");
        ReportTextFileProblem("Exception reading text file: " + FileErrorText(read.Error()) +
                              " (file \"" + Utf8ForLog(name) + "\")");
        return FFileText;
    }
    // A first line that ends in a line break is whole; one that runs to the end of the
    // file may still be growing, unless the file has been left alone for a while.
    const bool whole = read->identity == seen &&
                       (read->complete || quiet || (restless && FFileLineSeen == read->line));
    if (!whole) {
        FFileIdentity.reset();
        if (FFileSettling != read->identity) {
            FFileSettling = read->identity;
            FFileSettlingSince = now;
        }
        FFileLineSeen = read->line;
        return FFileText;
    }
    FFileSettling.reset();
    FFileLineSeen.reset();
    FFileProblem.clear();
    WriteLog("Now text file detected, reading content.");
    return UpperCp1252(read->line);
}

void TVexaRDSMainForm::ReportTextFileProblem(const std::string& line) {
    if (line != FFileProblem) {
        FFileProblem = line;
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
