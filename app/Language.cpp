#include "app/Language.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

// The language of a TextLanguageScope, consulted before every other translator: the
// English catalogue, or the Spanish source itself.
class ScopeTranslator final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (!scoped || qstrcmp(context, "VexaRDS") != 0) {
            return {};
        }
        if (language == UiLanguage::Spanish) {
            return QString::fromUtf8(sourceText);
        }
        if (!english) {
            english = std::make_unique<QTranslator>();
            if (!english->load(QStringLiteral("vexa_en"), QStringLiteral(":/i18n"))) {
                return {};
            }
        }
        const QString text = english->translate(context, sourceText, disambiguation, n);
        return text.isEmpty() ? QString::fromUtf8(sourceText) : text;
    }
    bool isEmpty() const override { return false; }

    bool scoped = false;
    UiLanguage language = UiLanguage::Spanish;

private:
    mutable std::unique_ptr<QTranslator> english;
};

struct Installed {
    UiLanguage language = UiLanguage::Spanish;
    std::unique_ptr<QTranslator> qt;
    std::unique_ptr<QTranslator> program;
    std::unique_ptr<ScopeTranslator> scope;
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
    for (QTranslator* t : {current.qt.get(), current.program.get(),
                           static_cast<QTranslator*>(current.scope.get())}) {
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
    // Last installed, first asked.
    if (!current.scope) {
        current.scope = std::make_unique<ScopeTranslator>();
    }
    QCoreApplication::installTranslator(current.scope.get());
    current.language = language;
}

UiLanguage LanguageInUse() {
    return Current().language;
}

TextLanguageScope::TextLanguageScope(UiLanguage language) {
    Installed& current = Current();
    if (!current.scope) {
        // A program that never chose its language (a test) still gets the scope's texts.
        current.scope = std::make_unique<ScopeTranslator>();
        QCoreApplication::installTranslator(current.scope.get());
    }
    outerScoped_ = current.scope->scoped;
    outerLanguage_ = current.scope->language;
    current.scope->scoped = true;
    current.scope->language = language;
}

TextLanguageScope::~TextLanguageScope() {
    End();
}

void TextLanguageScope::End() {
    if (active_) {
        active_ = false;
        Current().scope->scoped = outerScoped_;
        Current().scope->language = outerLanguage_;
    }
}
