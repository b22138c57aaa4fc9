#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <string>

#include "core/domain/Phrase.h"

// The languages of the windows. Spanish is the source text of every caption and message;
// English is a translation shipped inside the program.
enum class UiLanguage { Spanish, English };

// English when the list (most wanted first, as QLocale::uiLanguages gives it) names
// English before Spanish; Spanish otherwise, also for "C" and an empty list.
[[nodiscard]] UiLanguage LanguageFor(const QStringList& uiLanguages);
// LanguageFor the system's preferred UI languages.
[[nodiscard]] UiLanguage SystemLanguage();

// Installs Qt's own translations (standard dialogs and buttons) and the program's for
// `language` into the running application, replacing what an earlier call installed.
void UseLanguage(UiLanguage language);
[[nodiscard]] UiLanguage LanguageInUse();

// The shown form of one of the program's texts (its Spanish source, UTF-8).
inline QString Tr(const char* spanish) {
    return QCoreApplication::translate("VexaRDS", spanish);
}
inline QString Tr(const std::string& spanish) {
    return QCoreApplication::translate("VexaRDS", spanish.c_str());
}
// A message built by the domain: its words translated, then its variable parts filled in.
inline QString Tr(const Phrase& phrase) {
    return QString::fromStdString(FillIn(Tr(phrase.text).toStdString(), phrase.args));
}
