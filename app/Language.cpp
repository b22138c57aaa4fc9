#include "app/Language.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

// The language of the TextLanguageScope in force on this thread, if any: the web
// server's thread speaks to one browser while the window's thread keeps its language.
struct ScopeState {
    bool scoped = false;
    UiLanguage language = UiLanguage::Spanish;
};
thread_local ScopeState tScope;

// Consulted before every other translator: the English catalogue, or the Spanish source
// itself, while a scope is in force on the calling thread.
class ScopeTranslator final : public QTranslator {
public:
    ScopeTranslator() {
        if (!english_.load(QStringLiteral("vexa_en"), QStringLiteral(":/i18n"))) {
            english_.setObjectName(QStringLiteral("missing"));
        }
    }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (!tScope.scoped || qstrcmp(context, "VexaRDS") != 0) {
            return {};
        }
        if (tScope.language == UiLanguage::Spanish) {
            return QString::fromUtf8(sourceText);
        }
        const QString text = english_.translate(context, sourceText, disambiguation, n);
        return text.isEmpty() ? QString::fromUtf8(sourceText) : text;
    }
    bool isEmpty() const override { return false; }

private:
    QTranslator english_;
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

void PrepareTextLanguageScopes() {
    Installed& current = Current();
    if (!current.scope) {
        // A program that never chose its language (a test) still gets the scopes' texts.
        current.scope = std::make_unique<ScopeTranslator>();
        QCoreApplication::installTranslator(current.scope.get());
    }
}

TextLanguageScope::TextLanguageScope(UiLanguage language)
    : outerScoped_(tScope.scoped), outerLanguage_(tScope.language) {
    tScope.scoped = true;
    tScope.language = language;
}

TextLanguageScope::~TextLanguageScope() {
    End();
}

void TextLanguageScope::End() {
    if (active_) {
        active_ = false;
        tScope.scoped = outerScoped_;
        tScope.language = outerLanguage_;
    }
}
