/*
 * Turns a FileError into the log's text: the step's words, a colon and the reason.
 */
#include "core/domain/FileResult.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// What failed, by FileStep.
constexpr std::array<std::string_view, 8> kStepTexts = {
    "Cannot use file",   "Cannot find folder",  "Cannot open file",   "Cannot read file",
    "Cannot write file", "Cannot replace file", "Cannot remove file", "Cannot make folder"};
// kStepTexts is indexed by FileStep, so it needs one text per step, in the enum's order.
static_assert(static_cast<size_t>(FileStep::MakeFolder) + 1 == kStepTexts.size());

}  // namespace

std::string SystemReason(int error) {
    return std::strerror(error);
}

std::string FileErrorText(const FileError& failure) {
    std::string text(kStepTexts.at(static_cast<size_t>(failure.step)));
    text += ": ";
    // EINVAL gets its own words, since FileStep uses it for a wrong kind of entry.
    text +=
        failure.error == EINVAL ? std::string("Not a regular file") : SystemReason(failure.error);
    return text;
}
