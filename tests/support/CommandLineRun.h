#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <string>

#include "app/CommandLine.h"

// What the command line made of `arguments` (the program name is put in front): the
// exit status when it ends the program, the options, and what it printed.
struct Parsed {
    std::optional<int> exit;
    CommandLineOptions options;
    std::string out;
    std::string err;
};

inline Parsed Parse(QStringList arguments) {
    arguments.prepend(QStringLiteral("vexa-rds"));
    Parsed parsed;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    parsed.exit = ParseCommandLine(arguments, parsed.options, outStream, errStream);
    outStream.flush();
    errStream.flush();
    parsed.out = out.toStdString();
    parsed.err = err.toStdString();
    return parsed;
}
