#pragma once

#include <QWidget>
#include <array>

#include "onair/AirReceiver.h"
#include "onair/domain/Comparison.h"

class QLabel;
class OnAirMonitor;
class RdsStatePicture;

// Block errors of the last ten minutes, a bar a second: the share of the second's blocks
// that arrived damaged; seconds without reception stay empty.
class BlockErrorPlot : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetHistory(const std::array<onair::SecondCounts, onair::ReceptionHistory::kSeconds>& h);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<onair::SecondCounts, onair::ReceptionHistory::kSeconds> history_{};
};

// The tab "En el aire": what a radio shows of the station (PS, RT and the rest), how
// well it is received, the comparison with what the program wrote, and the block errors
// of the last ten minutes.
class OnAirTab : public QWidget {
    Q_OBJECT
public:
    OnAirTab(OnAirMonitor& monitor, QWidget* parent = nullptr);

    // Shows the monitor as it stands (while the tab is on screen).
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildReceiverColumn(QWidget* column);
    void BuildComparisonColumn(QWidget* column);
    void ShowReceiver();
    void ShowPicture();
    void ShowComparison();
    void ShowBlocks();

    OnAirMonitor& monitor_;
    QLabel* LblAirSource = nullptr;
    QLabel* LblAirState = nullptr;
    QLabel* LblAirRates = nullptr;
    RdsStatePicture* ImgAirRadio = nullptr;
    QLabel* LblAirPS = nullptr;
    QLabel* LblAirRT1 = nullptr;
    QLabel* LblAirRT2 = nullptr;
    QLabel* LblAirPI = nullptr;
    QLabel* LblAirPTY = nullptr;
    QLabel* LblAirFlags = nullptr;
    QLabel* LblAirAF = nullptr;
    QLabel* LblAirCT = nullptr;
    std::array<QLabel*, onair::kAirFields> LblCmpWritten{};
    std::array<QLabel*, onair::kAirFields> LblCmpOnAir{};
    std::array<QLabel*, onair::kAirFields> LblCmpState{};
    QLabel* LblAirSent = nullptr;
    QLabel* LblAirBlocksOnAir = nullptr;
    QLabel* LblAirMissed = nullptr;
    BlockErrorPlot* ImgAirErrors = nullptr;
};
