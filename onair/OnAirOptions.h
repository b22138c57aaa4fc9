#pragma once

#include <QFrame>
#include <functional>

#include "onair/domain/OnAirSettings.h"

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The group "En el aire" of the options dialog: where the on-air monitor listens (no
// where, a USB receiver, a command's MPX, a file) and that source's settings.
class OnAirOptionsPanel : public QFrame {
    Q_OBJECT

public:
    // chooseFile: the file dialog, given the current name; an empty result changes nothing.
    using FileChooser = std::function<QString(QWidget* parent, const QString& current)>;

    explicit OnAirOptionsPanel(QWidget* parent, FileChooser chooseFile);

    void Show(const onair::OnAirSettings& settings);
    [[nodiscard]] onair::OnAirSettings Settings() const;
    // The settings can be used; otherwise the panel says what is wrong.
    [[nodiscard]] bool Valid() const;

signals:
    void Changed();

private:
    void Build();
    QWidget* BuildReceiverPage();
    QWidget* BuildCommandPage();
    QWidget* BuildFilePage();
    void SourceChange();
    void Edited();

    FileChooser chooseFile_;
    onair::OnAirSettings shown_;
    QComboBox* CBoxAirSource = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* EdAirDevice = nullptr;
    QLineEdit* EdAirFrequency = nullptr;
    QCheckBox* ChkAirAutoGain = nullptr;
    QLineEdit* EdAirGain = nullptr;
    QLineEdit* EdAirPpm = nullptr;
    QLineEdit* EdAirCommand = nullptr;
    QLineEdit* EdAirCommandRate = nullptr;
    QLineEdit* EdAirFile = nullptr;
    QPushButton* BtnAirFile = nullptr;
    QComboBox* CBoxAirFileFormat = nullptr;
    QLineEdit* EdAirFileRate = nullptr;
    QLabel* LblAirProblem = nullptr;
};
