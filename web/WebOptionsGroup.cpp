/*
 * Builds the web options panel with fixed geometry and moves TWebOptions in and out of it. Show
 * fills the fields from stored options. Read lays the field values over the current options.
 * Problem checks them and gives the first reason they cannot be accepted. Each edit, toggle or
 * file choice runs Enable and emits Edited; Enable greys the fields when the page is off and shows
 * either the problem in red or a note on HTTP versus HTTPS. The password field is only ever
 * cleared, and its placeholder tells whether a password is stored.
 */
#include "web/WebOptionsGroup.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/Language.h"
#include "rdstext/NetworkInput.h"
#include "rdstext/domain/NowPlaying.h"
#include "web/Password.h"

namespace {

// Labels start at kLabelX and are kLabelWidth wide, fields start at kFieldX, and rows are kRowStep
// apart; kChooseWidth is the width of the file buttons.
constexpr int kLabelX = 10;
constexpr int kLabelWidth = 112;
constexpr int kFieldX = 126;
constexpr int kRowStep = 29;
constexpr int kChooseWidth = 28;

}  // namespace

WebOptionsGroup::WebOptionsGroup(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("GrpWeb"));
    setFrameShape(QFrame::StyledPanel);
    const int width = 330;
    // 330 - 126 - 12 = 192 pixels, so fields end 12 pixels from the right edge.
    const int fieldWidth = width - kFieldX - 12;
    resize(width, 443);

    // Headed like the connection's panel beside it.
    auto* heading = new QLabel(Tr("Control remoto (web):"), this);
    heading->setObjectName(QStringLiteral("LblWeb"));
    heading->adjustSize();
    heading->move(12, 10);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("BevelWeb"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The rule starts 6 pixels after the heading and ends 12 pixels before the panel's right edge.
    line->setGeometry(heading->width() + 18, 14, width - heading->width() - 30, 8);

    ChkWebEnabled = new QCheckBox(Tr("Página web y API activadas"), this);
    ChkWebEnabled->setObjectName(QStringLiteral("ChkWebEnabled"));
    ChkWebEnabled->setGeometry(12, 34, width - 24, 20);

    // Each label is its field's buddy. textEdited fires only for typing, not setText, so Show's
    // filling neither refreshes nor reports an edit.
    const auto row = [&](const char* name, const char* caption, int y, int fieldWidthHere) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(kFieldX, y, fieldWidthHere, 22);
        auto* label = new QLabel(Tr(caption), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(kLabelX, y, kLabelWidth, 22);
        label->setBuddy(field);
        connect(field, &QLineEdit::textEdited, this, [this] {
            Enable();
            emit Edited();
        });
        return field;
    };
    int y = 58;
    EdWebAddress = row("EdWebAddress", "Dirección:", y, fieldWidth);
    EdWebAddress->setPlaceholderText(QString::fromUtf8(TWebOptions{}.Address.c_str()));
    EdWebAddress->setToolTip(
        Tr("127.0.0.1: solo este equipo. 0.0.0.0 o :: : todas las "
           "direcciones del equipo (hace falta una contraseña)."));
    y += kRowStep;
    EdWebPort = row("EdWebPort", "Puerto:", y, 70);
    // Allows up to five digits; a value such as 70000 passes here and is left to Problem's port
    // check.
    EdWebPort->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,5}")), EdWebPort));
    y += kRowStep;
    EdWebAllowed = row("EdWebAllowed", "Permitir desde:", y, fieldWidth);
    EdWebAllowed->setPlaceholderText(Tr("192.168.1.0/24, 10.0.0.5"));
    EdWebAllowed->setToolTip(
        Tr("Equipos o redes que pueden usar la página, además de este "
           "equipo; vacío: solo este equipo."));
    y += kRowStep;
    EdWebUser = row("EdWebUser", "Usuario:", y, fieldWidth);
    EdWebUser->setPlaceholderText(QString::fromUtf8(kDefaultWebUser.data()));
    y += kRowStep;
    EdWebPassword = row("EdWebPassword", "Contraseña:", y, fieldWidth);
    EdWebPassword->setEchoMode(QLineEdit::Password);
    EdWebPassword->setMaxLength(static_cast<int>(kMaxPasswordBytes));
    y += kRowStep;
    // The field is shortened by the button and a 4-pixel gap; the button sits at 126 + 192 - 28 =
    // 290, flush with the other fields' right edge.
    EdWebCert = row("EdWebCert", "Certificado:", y, fieldWidth - kChooseWidth - 4);
    BtnWebCert = new QPushButton(QStringLiteral("..."), this);
    BtnWebCert->setObjectName(QStringLiteral("BtnWebCert"));
    BtnWebCert->setAccessibleName(Tr("Elegir certificado"));
    BtnWebCert->setGeometry(kFieldX + fieldWidth - kChooseWidth, y, kChooseWidth, 22);
    y += kRowStep;
    EdWebKey = row("EdWebKey", "Clave privada:", y, fieldWidth - kChooseWidth - 4);
    BtnWebKey = new QPushButton(QStringLiteral("..."), this);
    BtnWebKey->setObjectName(QStringLiteral("BtnWebKey"));
    BtnWebKey->setAccessibleName(Tr("Elegir clave privada"));
    BtnWebKey->setGeometry(kFieldX + fieldWidth - kChooseWidth, y, kChooseWidth, 22);
    y += kRowStep + 6;
    LblWebNote = new QLabel(this);
    LblWebNote->setObjectName(QStringLiteral("LblWebNote"));
    LblWebNote->setWordWrap(true);
    LblWebNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note fills what is left, down to 8 pixels above the bottom of the 443-pixel panel.
    LblWebNote->setGeometry(kLabelX, y, width - 2 * kLabelX, height() - y - 8);

    connect(ChkWebEnabled, &QCheckBox::toggled, this, [this] {
        Enable();
        emit Edited();
    });
    connect(BtnWebCert, &QPushButton::clicked, this,
            [this] { Choose(EdWebCert, Tr("Certificado (PEM)")); });
    connect(BtnWebKey, &QPushButton::clicked, this,
            [this] { Choose(EdWebKey, Tr("Clave privada (PEM)")); });
    // Starts from default options, so every field and the note have a value before the caller's
    // Show.
    Show(TWebOptions{});
}

void WebOptionsGroup::Show(const TWebOptions& options) {
    // Only the checkbox needs blocking: its toggled handler would emit Edited, while the line
    // edits' setText does not fire textEdited.
    const QSignalBlocker quiet(ChkWebEnabled);
    ChkWebEnabled->setChecked(options.Enabled);
    EdWebAddress->setText(QString::fromStdString(options.Address));
    EdWebPort->setText(QString::number(options.Port));
    EdWebAllowed->setText(QString::fromStdString(options.AllowedNetworks));
    EdWebUser->setText(QString::fromStdString(options.User));
    EdWebPassword->clear();
    // An empty hash means no password; the placeholder then says so instead of offering a change.
    passwordStored_ = !options.PasswordHash.empty();
    EdWebPassword->setPlaceholderText(
        passwordStored_ ? Tr("(guardada; escriba otra para cambiarla)") : Tr("(ninguna)"));
    EdWebCert->setText(QString::fromStdString(options.CertFile));
    EdWebKey->setText(QString::fromStdString(options.KeyFile));
    Enable();
}

TWebOptions WebOptionsGroup::Read(const TWebOptions& current) const {
    // Starting from current keeps the password hash and any member this panel has no field for.
    TWebOptions options = current;
    options.Enabled = ChkWebEnabled->isChecked();
    options.Address = EdWebAddress->text().trimmed().toStdString();
    // Read therefore never yields an empty address.
    if (options.Address.empty()) {
        options.Address = TWebOptions{}.Address;
    }
    // toInt gives 0 for empty or unparsable text.
    options.Port = EdWebPort->text().toInt();
    // simplified also collapses runs of inner whitespace to single spaces.
    options.AllowedNetworks = EdWebAllowed->text().simplified().toStdString();
    options.User = EdWebUser->text().trimmed().toStdString();
    options.CertFile = EdWebCert->text().trimmed().toStdString();
    options.KeyFile = EdWebKey->text().trimmed().toStdString();
    return options;
}

QString WebOptionsGroup::NewPassword() const {
    return EdWebPassword->text();
}

QString WebOptionsGroup::Problem() const {
    // Fields of a disabled page are not checked.
    if (!ChkWebEnabled->isChecked()) {
        return {};
    }
    const QString address = EdWebAddress->text().trimmed();
    // Empty (the default) and localhost in any case are accepted as they are; anything else must
    // parse as an address.
    if (!address.isEmpty() && address != QLatin1String("::") &&
        address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        QHostAddress(address).isNull()) {
        return Tr("«%1» no es una dirección de este equipo como 127.0.0.1, 0.0.0.0 o ::.")
            .arg(address);
    }
    if (!IsValidPort(EdWebPort->text().toInt())) {
        return Tr("El puerto de la página web debe ser un número entre 1 y 65535.");
    }
    QStringList invalid;
    (void)NetworkTextInput::ParseAllowed(EdWebAllowed->text(), &invalid);
    if (!invalid.isEmpty()) {
        return Tr("No se reconoce «%1» como dirección o red.").arg(invalid.first());
    }
    // The certificate and key go together: one without the other is refused.
    if (EdWebCert->text().trimmed().isEmpty() != EdWebKey->text().trimmed().isEmpty()) {
        return Tr("Para HTTPS indique el certificado y la clave privada.");
    }
    return {};
}

QList<QAbstractButton*> WebOptionsGroup::Buttons() const {
    return {ChkWebEnabled};
}

void WebOptionsGroup::Enable() {
    const bool on = ChkWebEnabled->isChecked();
    for (QWidget* w : findChildren<QWidget*>()) {
        // The checkbox, the note and the heading stay enabled, so the page can be switched back on
        // and the note stays readable.
        if (w != ChkWebEnabled && w != LblWebNote && w->objectName() != QLatin1String("LblWeb")) {
            w->setEnabled(on);
        }
    }
    // The problem that keeps "Aceptar" off, in red, or what the choice means.
    const QString problem = Problem();
    const bool https = !EdWebCert->text().trimmed().isEmpty();
    QPalette palette = LblWebNote->palette();
    palette.setColor(QPalette::WindowText,
                     problem.isEmpty() ? palette.color(QPalette::Active, QPalette::WindowText)
                                       : QColor(0xA0, 0x10, 0x10));
    // With no problem, the label takes a default palette again, dropping the red.
    LblWebNote->setPalette(problem.isEmpty() ? QPalette() : palette);
    LblWebNote->setText(
        !problem.isEmpty() ? problem
        : https            ? Tr("Con certificado la página va por HTTPS.")
                : Tr("Sin certificado la página va por HTTP sin cifrar: úsela solo en una red "
                     "de confianza. Fuera de este equipo hace falta una contraseña."));
}

void WebOptionsGroup::Choose(QLineEdit* field, const QString& title) {
    const QString chosen = QFileDialog::getOpenFileName(
        this, title, field->text(), Tr("Archivos PEM (*.pem *.crt *.key);;Todos (*)"));
    // A cancelled dialog returns empty and leaves the field as it was.
    if (!chosen.isEmpty()) {
        field->setText(chosen);
        Enable();
        emit Edited();
    }
}
