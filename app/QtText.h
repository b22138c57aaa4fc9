#pragma once

#include <QString>
#include <string>

#include "core/domain/Cp1252.h"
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
