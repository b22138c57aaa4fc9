/*
 * Builds a fixed 408 by 56 frameless tool window with a caption above a grey track. Inside the
 * track, a black bar frame grows from the left. ShowProgress sets the caption and step count,
 * resets the bar, centres the window over its parent and shows it. SetProgress then widens the bar
 * in proportion to the steps done.
 */
#include "app/ProgressUnit.h"
#include "app/Widgets.h"

#include <QFrame>
#include <QLabel>

TProgressForm::TProgressForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setFont(DesignFont());
    setObjectName(QStringLiteral("TProgressForm"));
    setWindowTitle(QStringLiteral("ProgressForm"));
    setFixedSize(408, 56);
    setAutoFillBackground(true);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 0, 408, 56);
    LblProgress = new QLabel(QStringLiteral("LblProgress"), this);
    LblProgress->setObjectName(QStringLiteral("LblProgress"));
    LblProgress->setGeometry(8, 6, 392, 18);
    PnlDisable = new QFrame(this);
    PnlDisable->setObjectName(QStringLiteral("PnlDisable"));
    PnlDisable->setGeometry(8, 27, 392, 21);
    PnlDisable->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
    PnlProgress = new QFrame(PnlDisable);
    PnlProgress->setObjectName(QStringLiteral("PnlProgress"));
    PnlProgress->setStyleSheet(QStringLiteral("background-color: #000000;"));
    // Called after the child frames exist, because it sizes the bar.
    FormCreate();
}

void TProgressForm::FormCreate() {
    FStepCount = 100;
    PnlProgress->setGeometry(0, 0, 0, 21);
}

void TProgressForm::ShowProgress(const QString& caption, int32_t steps) {
    LblProgress->setText(caption);
    // The bar restarts at zero width with the track's height each time a new transfer is shown.
    PnlProgress->setGeometry(0, 0, 0, PnlDisable->height());
    FStepCount = steps;
    CentreOver(this, parentWidget());
    show();
}

void TProgressForm::SetProgress(int32_t step) {
    // A step count below 1 would divide by zero; no transfer passes one.
    const int64_t steps = FStepCount > 0 ? FStepCount : 1;
    // The bar width is computed in 64 bits so that step times width cannot overflow. For example,
    // step 50 of 100 on a 392-pixel track gives 196 pixels.
    const int64_t width = static_cast<int64_t>(step) * PnlDisable->width() / steps;
    PnlProgress->setGeometry(0, 0, static_cast<int>(width), PnlDisable->height());
}

int TProgressForm::BarWidth() const {
    return PnlProgress->width();
}
