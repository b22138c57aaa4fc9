#include "rdstext/domain/TextFileWatch.h"

TextFileNews TextFileWatch::Look(TDateTime now, const TextFileFacts& facts) {
    if (!facts.look) {
        // Gone: whatever comes back at this name is read again, whatever its version.
        read_.reset();
        lastSeen_.reset();
        StopSettling();
        return {TextFileNews::Kind::Gone, {}, facts.look.Error()};
    }
    const FileIdentity& seen = facts.look.Value();
    // Another file moved into the place of the one seen before: a writer that replaces
    // the file by rename wrote it whole first.
    const bool replaced = lastSeen_ && seen.size > 0 &&
                          (lastSeen_->inode != seen.inode || lastSeen_->device != seen.device);
    lastSeen_ = seen;
    if (read_ == seen) {
        StopSettling();
        return {};
    }
    return LookAtChange(now, facts, replaced);
}

TextFileNews TextFileWatch::LookAtChange(TDateTime now, const TextFileFacts& facts, bool replaced) {
    const FileIdentity& seen = facts.look.Value();
    if (!settling_) {
        changingSince_ = now;
    }
    // What follows counts only for a line without its line end, or an empty file: a
    // line that ends is whole whenever it is read.
    const int64_t settleMs = seen.size == 0 ? kFileEmptySettleMs : kFileOpenLineSettleMs;
    const bool quiet = replaced || seen.touchedAfterWrite || facts.msSinceModified >= settleMs ||
                       (settling_ == seen && ElapsedMs(settlingSince_, now) >= settleMs);
    const bool restless = ElapsedMs(changingSince_, now) >= kFileUnsettledMs;

    // Taken before the reading, so that a version that cannot be read is tried once.
    read_ = seen;
    const FileResult<FirstLine> read = facts.read();
    if (!read) {
        StopSettling();
        return {TextFileNews::Kind::Unreadable, {}, read.Error()};
    }
    // A first line that ends in a line break is whole; one that runs to the end of the
    // file may still be growing, unless the file has been left alone for a while.
    const bool whole = read->identity == seen &&
                       (read->complete || quiet || (restless && lineSeen_ == read->line));
    if (!whole) {
        read_.reset();
        if (settling_ != read->identity) {
            settling_ = read->identity;
            settlingSince_ = now;
        }
        lineSeen_ = read->line;
        return {};
    }
    StopSettling();
    problem_.clear();
    return {TextFileNews::Kind::Read, read->line, {}};
}

void TextFileWatch::StopSettling() {
    settling_.reset();
    lineSeen_.reset();
}

bool TextFileWatch::NewProblem(const std::string& line) {
    if (line == problem_) {
        return false;
    }
    problem_ = line;
    return true;
}
