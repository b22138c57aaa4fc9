/*
 * Builds a fixed-size, frameless, black about dialog: a drawn banner label above a centred caption
 * label. The caption is made once from the translated text with the program's name filled in.
 * SetVersion later swaps the caption's [VERSION] placeholder, so it belongs after construction and
 * before AboutText reads the caption back. The dialog accepts on a click or when a single-shot
 * timer fires, and rejects on Escape; an event filter on both labels makes a click on either act
 * like a click on the dialog.
 */
#include "app/AboutUnit.h"
#include "app/Widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include "app/AppIcon.h"
#include "app/Language.h"
#include "app/QtText.h"

namespace {

// %1 is the program's name.
const char* const kAboutCaption =
    "%1\n"
    "Control de codificadores RDS\n"
    "\n"
    "Vexa Broadcast\n"
    "\n"
    "soporte@vexa-rds.example\n"
    "\n"
    "v[VERSION]";

}  // namespace

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setFont(DesignFont());
    setObjectName(QStringLiteral("TAboutForm"));
    setWindowTitle(Tr("Acerca de"));
    // The two labels below tile this size exactly: 137 pixels of banner plus 175 of caption give
    // the height of 312.
    setFixedSize(389, 312);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 389, 137);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(AboutBanner(389, 137));
    Image1->installEventFilter(this);

    LblAbout = new QLabel(Tr(kAboutCaption).arg(ProgramName()), this);
    LblAbout->setObjectName(QStringLiteral("LblAbout"));
    LblAbout->setGeometry(0, 137, 389, 175);
    LblAbout->setAlignment(Qt::AlignCenter);
    LblAbout->installEventFilter(this);

    AutoCloseTimer = new QTimer(this);
    AutoCloseTimer->setObjectName(QStringLiteral("AutoCloseTimer"));
    AutoCloseTimer->setInterval(kAutoCloseMs);
    AutoCloseTimer->setSingleShot(true);
    connect(AutoCloseTimer, &QTimer::timeout, this, &TAboutForm::AutoCloseTimerTimer);
    // The countdown starts at construction, not when the dialog is shown; after kAutoCloseMs it
    // accepts, as a click would.
    AutoCloseTimer->start();

    CentreOver(this, owner);
}

void TAboutForm::SetVersion(const QString& version) {
    // Static, so the pattern is built once. It replaces every match in any case, and once
    // SetVersion has run there is no placeholder left to replace.
    static const QRegularExpression placeholder(QStringLiteral("\\[VERSION\\]"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString text = LblAbout->text();
    text.replace(placeholder, version);
    LblAbout->setText(text);
}

QString TAboutForm::AboutText() const {
    return LblAbout->text();
}

void TAboutForm::FormClick() {
    accept();
}

void TAboutForm::AutoCloseTimerTimer() {
    accept();
}

void TAboutForm::mousePressEvent(QMouseEvent*) {
    FormClick();
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape rejects rather than accepts, so the caller can tell it from a click or the
        // timeout. QDialog's own handler is not called, so every other key, Enter included, does
        // nothing.
        reject();
    }
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Image1 || watched == LblAbout) && event->type() == QEvent::MouseButtonPress) {
        FormClick();
        // Returning true consumes the press, so the label does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
