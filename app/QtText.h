#pragma once

#include <QString>
#include <cstring>
#include <string>

#include "core/domain/Cp1252.h"
#include "core/domain/FileResult.h"
#include "settings/domain/Places.h"

// The program holds text as Windows-1252 bytes; the windows show Unicode.
inline QString ToQ(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

inline std::string FromQ(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

// The program's name, "Vexa RDS", for titles.
inline QString ProgramName() {
    return QString::fromUtf8(kProgramName.data(), static_cast<qsizetype>(kProgramName.size()));
}

// Why file work failed, as the operator's messages show it: the system's own words for
// the error, in its language.
inline QString ShownReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
inline QString ShownReason(const FileError& failure) {
    return ShownReason(failure.error);
}
