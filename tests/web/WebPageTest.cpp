// The page's own texts: the same catalogue as the windows, whole in English, and put
// into the page as data that no text can break out of.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include "web/WebPage.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

TEST(PageTexts, EveryTextHasItsEnglish) {
    const QJsonObject spanish = PageTexts(UiLanguage::Spanish);
    const QJsonObject english = PageTexts(UiLanguage::English);
    ASSERT_EQ(spanish.keys(), english.keys());
    // Field names of the RDS standard, numbers and the word "No" read the same.
    static const QRegularExpression same(
        QStringLiteral("^((PS|RT|PI|PTY|TP|TA|MS|DI|DRTS|AF)( %1)?:|No)$"));
    std::vector<std::string> untranslated;
    for (const QString& key : spanish.keys()) {
        if (spanish[key].isString() && spanish[key] == english[key] &&
            !same.match(spanish[key].toString()).hasMatch()) {
            untranslated.push_back(key.toStdString() + " \"" +
                                   spanish[key].toString().toStdString() + "\"");
        }
    }
    EXPECT_THAT(untranslated, IsEmpty());
    EXPECT_EQ(english["pty_items"].toArray().size(), 32);
    EXPECT_EQ(english["pty_items"].toArray()[1].toString(), QStringLiteral("News"));
    EXPECT_EQ(spanish["pty_items"].toArray()[1].toString(), QStringLiteral("Noticias"));
    EXPECT_EQ(english["confirm"].toString(),
              QStringLiteral("Save the changes and update the RDS encoder?"))
        << "the window's own question, in the window's own English";
}

TEST(PageTexts, ThePageCarriesThemAsDataInTheBrowsersLanguage) {
    const std::string spanish = PageHtml(UiLanguage::Spanish).toStdString();
    const std::string english = PageHtml(UiLanguage::English).toStdString();
    EXPECT_THAT(spanish, HasSubstr("<html lang=\"es\">"));
    EXPECT_THAT(english, HasSubstr("<html lang=\"en\">"));
    EXPECT_THAT(spanish, HasSubstr("\"login\":\"Entrar\""));
    EXPECT_THAT(english, HasSubstr("\"login\":\"Sign in\""));
    EXPECT_THAT(english, Not(HasSubstr("{{"))) << "every place filled";
    // Between the data's opening and closing tags no "<" of a text can appear.
    const auto open = english.find("<script id=\"texts\" type=\"application/json\">");
    const auto close = english.find("</script>", open);
    ASSERT_NE(open, std::string::npos);
    const std::string data = english.substr(open, close - open);
    EXPECT_EQ(data.find('<', 1), std::string::npos);
}

}  // namespace
