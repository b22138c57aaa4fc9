// Message boxes with texts longer than a screen: a port name of thousands of characters,
// a path without spaces. The box stays on the screen and its text wraps inside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/Harness.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const QChar kZeroWidthSpace(0x200B);

TEST(BoxTextTest, ShortTextsStayAsTheyAre) {
    const QString text =
        QStringLiteral("¿Desea guardar los cambios y actualizar el dispositivo RDS?");
    EXPECT_EQ(BoxText(text), text);
}

TEST(BoxTextTest, ALongRunWithoutSpacesGetsPlacesToWrap) {
    const QString path = QStringLiteral("/srv/automatizacion/") + QString(80, QLatin1Char('a'));
    const QString shown = BoxText(QStringLiteral("Archivo: ") + path);
    EXPECT_TRUE(shown.contains(kZeroWidthSpace));
    EXPECT_EQ(QString(shown).remove(kZeroWidthSpace), QStringLiteral("Archivo: ") + path);
}

TEST(BoxTextTest, ARunTooLongToReadKeepsItsStartAndEnd) {
    const QString name =
        QStringLiteral("/dev/") + QString(5000, QLatin1Char('x')) + QStringLiteral("END");
    const QString shown = BoxText(QStringLiteral("Puerto %1: el nombre es largo.").arg(name));
    EXPECT_LT(shown.size(), 400);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Puerto /dev/xxx")));
    EXPECT_TRUE(shown.contains(QStringLiteral("END:")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" el nombre es largo.")));
}

// The port cannot have such a name: the box says so instead of blaming another program or
// missing rights, and it fits the screen with its whole reason readable.
TEST(LongPortName, TheBoxSaysTheNameIsTooLongAndFitsTheScreen) {
    const QTemporaryDir dir;
    auto prompts = std::make_shared<FakePrompts>();
    const QString name = QStringLiteral("/dev/") + QString(5000, QLatin1Char('x'));
    auto form = CreateRealPortForm(dir, name, prompts);
    QTest::mouseClick(MainFormTestAccess(*form).Find<QPushButton>("BtnConnect"), Qt::LeftButton);

    ASSERT_EQ(prompts->errors.size(), 1);
    const std::string message = prompts->errors.front().toStdString();
    EXPECT_THAT(message, HasSubstr("más de los que el sistema admite"));
    EXPECT_THAT(message, Not(HasSubstr("en uso por otro programa")));

    const auto box =
        NewMessageBox(QMessageBox::Critical, prompts->errors.front(), QMessageBox::Ok, form.get());
    box->show();
    QApplication::processEvents();
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().width(), screen.width());
    EXPECT_LE(box->frameGeometry().height(), screen.height());
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    const QRect text =
        QFontMetrics(label->font())
            .boundingRect(QRect(0, 0, label->width(), 100'000), Qt::TextWordWrap, label->text());
    EXPECT_LE(text.width(), label->width()) << "the text wraps inside the box";
    EXPECT_LE(text.height(), label->height()) << "and all of it shows";
    EXPECT_TRUE(label->text().contains(QStringLiteral("más de los que el sistema admite")));
}

}  // namespace
