#include "core/domain/FileResult.h"

#include <cerrno>
#include <cstring>

namespace {

[[nodiscard]] const char* StepText(FileStep step) {
    switch (step) {
        case FileStep::Find:
            return "Cannot use file";
        case FileStep::FindFolder:
            return "Cannot find folder";
        case FileStep::Open:
            return "Cannot open file";
        case FileStep::Read:
            return "Cannot read file";
        case FileStep::Write:
            return "Cannot write file";
        case FileStep::Replace:
            return "Cannot replace file";
        case FileStep::Remove:
            return "Cannot remove file";
        case FileStep::MakeFolder:
            return "Cannot make folder";
    }
    return "Cannot use file";
}

}  // namespace

std::string SystemReason(int error) {
    return std::strerror(error);
}

std::string FileErrorText(const FileError& failure) {
    std::string text = StepText(failure.step);
    text += ": ";
    text +=
        failure.error == EINVAL ? std::string("Not a regular file") : SystemReason(failure.error);
    return text;
}
