#include "app/Language.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

struct Installed {
    UiLanguage language = UiLanguage::Spanish;
    std::unique_ptr<QTranslator> qt;
    std::unique_ptr<QTranslator> program;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

std::unique_ptr<QTranslator> Load(const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) {
        return nullptr;
    }
    return translator;
}

}  // namespace

UiLanguage LanguageFor(const QStringList& uiLanguages) {
    for (const QString& tag : uiLanguages) {
        const QString primary = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (primary.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) {
            return UiLanguage::English;
        }
        if (primary.compare(QLatin1String("es"), Qt::CaseInsensitive) == 0) {
            return UiLanguage::Spanish;
        }
    }
    return UiLanguage::Spanish;
}

UiLanguage SystemLanguage() {
    return LanguageFor(QLocale::system().uiLanguages());
}

void UseLanguage(UiLanguage language) {
    Installed& current = Current();
    for (auto* t : {current.qt.get(), current.program.get()}) {
        if (t != nullptr) {
            QCoreApplication::removeTranslator(t);
        }
    }
    const bool english = language == UiLanguage::English;
    // Qt's own texts are English: only Spanish needs its catalogue.
    current.qt = english ? nullptr
                         : Load(QStringLiteral("qtbase_es"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The program's texts are Spanish: only English needs its catalogue. Spanish gets the
    // few texts of Qt's own windows that Qt's catalogue lacks.
    current.program = Load(english ? QStringLiteral("vexa_en") : QStringLiteral("qt_gaps_es"),
                           QStringLiteral(":/i18n"));
    for (auto* t : {current.qt.get(), current.program.get()}) {
        if (t != nullptr) {
            QCoreApplication::installTranslator(t);
        }
    }
    current.language = language;
}

UiLanguage LanguageInUse() {
    return Current().language;
}
