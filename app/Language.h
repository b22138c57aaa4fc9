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

// While one lives, the program's texts (Tr) come in `language` instead of the one in use,
// on the thread it lives on: for what is said to one web page in its browser's language.
// The windows keep theirs as long as no window text is set meanwhile. A scope inside
// another gives back the outer one's language when it ends. Scopes work once
// PrepareTextLanguageScopes (or UseLanguage) has run on the application's thread.
void PrepareTextLanguageScopes();
class TextLanguageScope {
public:
    explicit TextLanguageScope(UiLanguage language);
    ~TextLanguageScope();
    // Ends the scope before its end (from here on the texts are the windows' again).
    void End();
    TextLanguageScope(const TextLanguageScope&) = delete;
    TextLanguageScope& operator=(const TextLanguageScope&) = delete;

private:
    bool active_ = true;
    bool outerScoped_ = false;
    UiLanguage outerLanguage_ = UiLanguage::Spanish;
};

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
