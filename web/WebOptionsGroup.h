#pragma once

#include <QFrame>
#include <QList>

#include "web/domain/WebOptions.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Prompts;

// "Control remoto (web)" of the options dialog, a panel beside the connection's: the page on or
// off, where it listens, who may reach it, its login and its certificate. The password field is
// never filled: empty keeps the stored password, anything else becomes its hash on "Aceptar".
class WebOptionsGroup final : public QFrame {
    Q_OBJECT

public:
    explicit WebOptionsGroup(QWidget* parent);

    void Show(const TWebOptions& options);
    // The options as the fields say, over `current` (the password hash is `current`'s:
    // the caller hashes NewPassword()).
    [[nodiscard]] TWebOptions Read(const TWebOptions& current) const;
    [[nodiscard]] QString NewPassword() const;
    // Why the fields cannot be accepted (Spanish), empty when they can.
    [[nodiscard]] QString Problem() const;
    // The buttons for the dialog's underlined letters.
    [[nodiscard]] QList<QAbstractButton*> Buttons() const;

signals:
    // The operator changed something.
    void Edited();

private:
    void Enable();
    void Choose(QLineEdit* field, const QString& title);

    QCheckBox* ChkWebEnabled = nullptr;
    QLineEdit* EdWebAddress = nullptr;
    QLineEdit* EdWebPort = nullptr;
    QLineEdit* EdWebAllowed = nullptr;
    QLineEdit* EdWebUser = nullptr;
    QLineEdit* EdWebPassword = nullptr;
    QLineEdit* EdWebCert = nullptr;
    QPushButton* BtnWebCert = nullptr;
    QLineEdit* EdWebKey = nullptr;
    QPushButton* BtnWebKey = nullptr;
    QLabel* LblWebNote = nullptr;
    bool passwordStored_ = false;
};
