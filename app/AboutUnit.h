#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// The about window: picture, the maker's contact lines and the version. Closes on a
// click, on Escape, or by itself after 12 seconds.
class TAboutForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kAutoCloseMs = 12000;

    explicit TAboutForm(QWidget* owner);
    void SetVersion(const QString& version);
    [[nodiscard]] QString AboutText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClick();
    void AutoCloseTimerTimer();

    QLabel* Image1 = nullptr;
    QLabel* LblAbout = nullptr;
    QTimer* AutoCloseTimer = nullptr;
};
