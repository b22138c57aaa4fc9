#pragma once

#include <QWidget>
#include <cstdint>

class QLabel;
class QFrame;

// The small borderless window that shows a transfer's progress over the main window.
// It only displays; the transfers create, advance and free it.
class TProgressForm : public QWidget {
    Q_OBJECT

public:
    explicit TProgressForm(QWidget* owner);

    void ShowProgress(const QString& caption, int32_t steps);
    // Absolute: the number of steps done so far.
    void SetProgress(int32_t step);

    [[nodiscard]] int32_t StepCount() const { return FStepCount; }
    [[nodiscard]] int BarWidth() const;

private:
    void FormCreate();

    int32_t FStepCount = 100;
    QFrame* Bevel1 = nullptr;
    QLabel* LblProgress = nullptr;
    QFrame* PnlDisable = nullptr;
    QFrame* PnlProgress = nullptr;
};
