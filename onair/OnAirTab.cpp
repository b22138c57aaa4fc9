/*
 * Shows the on-air monitor as a tab. The left column holds the source, state and ten-second rates,
 * a drawn radio display with PS and radiotext laid over it, and the decoded PI, PTY, flags, AF and
 * time. The right column compares each field written to the encoder with what is on air and counts
 * dynamic-text blocks, and BlockErrorPlot below charts block errors per second. Refresh is
 * connected to OnAirMonitor::Updated and redraws everything from the monitor's const getters, but
 * only while the tab is visible; showEvent catches up when it is shown again.
 */
#include "onair/OnAirTab.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/Language.h"
#include "app/Widgets.h"
#include "onair/OnAirMonitor.h"
#include "onair/OnAirTexts.h"

namespace {

constexpr int kRadioWidth = 330;
constexpr int kRadioHeight = 100;
constexpr int kValueWidth = 118;     // written and on-air columns of the comparison
constexpr int kRowValueWidth = 200;  // the receiver's rows, long texts cut with "…"
constexpr int kPlotHeight = 86;
// Turns a share of 0 to 1 into percent.
constexpr int kPercent = 100;

QLabel* Label(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A section heading as the other tabs have them: the caption and a sunken line.
QHBoxLayout* Heading(QWidget* parent, const char* name, const QString& caption) {
    auto* row = new QHBoxLayout();
    row->addWidget(Label(parent, name, caption));
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line, 1);
    return row;
}

QFont FixedFont(int pixelSize, bool bold) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A value too long for its column ends in "…"; the whole is its tooltip.
void SetElided(QLabel* label, const QString& text, int width) {
    // elidedText cuts to the given pixel width and ends in "…". The tooltip is cleared when
    // nothing was cut, so a value that becomes short again leaves no old tooltip.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

// Unknown, and any value the switch does not name, takes the colour after it.
QString StateColour(onair::FieldState state) {
    switch (state) {
        case onair::FieldState::OnAir:
            return QStringLiteral("#1a7f37");
        case onair::FieldState::Pending:
            return QStringLiteral("#9a6700");
        case onair::FieldState::Different:
            return QStringLiteral("#b3261e");
        case onair::FieldState::Unknown:
            break;
    }
    return QStringLiteral("#6d6d6d");
}

// 0.0234 gives "2.3 %".
QString Percent(double share) {
    return QString::number(share * kPercent, 'f', 1) + QStringLiteral(" %");
}

}  // namespace

// Refresh does nothing while the tab is hidden, so it runs here to bring the tab up to date.
void OnAirTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Refresh();
}

void BlockErrorPlot::SetHistory(
    const std::array<onair::SecondCounts, onair::ReceptionHistory::kSeconds>& h) {
    // update() only schedules a repaint; paintEvent draws from this copy.
    history_ = h;
    update();
}

void BlockErrorPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Shrunk by one pixel so drawRect's outline stays inside the widget.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    p.fillRect(area, palette().base());
    p.setPen(palette().mid().color());
    p.drawRect(area);
    // Grid lines at 25 %, 50 % and 75 % of the blocks damaged.
    p.setPen(QPen(palette().midlight().color(), 1, Qt::DotLine));
    for (int quarter = 1; quarter < 4; ++quarter) {
        // Measured up from the bottom with integer division: for a height of 84, the 25 % line is
        // 21 pixels above the bottom.
        const int y = area.bottom() - area.height() * quarter / 4;
        p.drawLine(area.left() + 1, y, area.right() - 1, y);
    }
    // Each second gets an equal slice of the inner width. With 300 pixels inside and 600 entries,
    // step is 0.5 and each bar is lround(0.5) = 1 pixel wide.
    const double step =
        static_cast<double>(area.width() - 2) / static_cast<double>(history_.size());
    for (std::size_t i = 0; i < history_.size(); ++i) {
        const onair::SecondCounts& c = history_[i];
        // A second with no blocks received is left blank, unlike a clean second.
        if (c.blocks == 0) {
            continue;
        }
        // For 3 damaged blocks of 12, share is 0.25 and the bar fills a quarter of the inner
        // height.
        const double share = static_cast<double>(c.errors) / static_cast<double>(c.blocks);
        const int x = area.left() + 1 + static_cast<int>(static_cast<double>(i) * step);
        const int width = std::max(1, static_cast<int>(std::lround(step)));
        // A received second with no damage still shows, as a thin green line.
        const int height = std::max(1, static_cast<int>(share * (area.height() - 2)));
        p.fillRect(x, area.bottom() - height, width, height,
                   share > 0.0 ? QColor(0xb3, 0x26, 0x1e) : QColor(0x1a, 0x7f, 0x37));
    }
}

OnAirTab::OnAirTab(OnAirMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 8, 10, 8);
    auto* columns = new QHBoxLayout();
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("PnlAirReceiver"));
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("PnlAirCompare"));
    BuildReceiverColumn(left);
    BuildComparisonColumn(right);
    columns->addWidget(left);
    columns->addSpacing(12);
    columns->addWidget(right, 1);
    page->addLayout(columns);
    page->addLayout(
        Heading(this, "LblAirErrorsHeading", Tr("Errores de bloque en los últimos 10 minutos:")));
    ImgAirErrors = new BlockErrorPlot(this);
    ImgAirErrors->setObjectName(QStringLiteral("ImgAirErrors"));
    ImgAirErrors->setMinimumHeight(kPlotHeight);
    ImgAirErrors->setAccessibleName(Tr("Errores de bloque en los últimos 10 minutos"));
    page->addWidget(ImgAirErrors, 1);
    auto* axis = new QHBoxLayout();
    axis->addWidget(Label(this, "LblAirErrorsFrom", Tr("hace 10 min")));
    axis->addStretch(1);
    axis->addWidget(Label(this, "LblAirErrorsNow", Tr("ahora")));
    page->addLayout(axis);
    // Refresh is called on every Updated, which the monitor emits from Tick and on each status.
    connect(&monitor_, &OnAirMonitor::Updated, this, &OnAirTab::Refresh);
    Refresh();
}

void OnAirTab::BuildReceiverColumn(QWidget* column) {
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(Heading(column, "LblAirReceiver", Tr("Receptor:")));
    auto* grid = new QGridLayout();
    // Captures grid and column by reference; each call adds a caption and value pair at row r and
    // stores the value label through the pointer.
    const auto row = [&](int r, const char* labelName, const QString& caption, QLabel** value,
                         const char* valueName) {
        QLabel* label = Label(column, labelName, caption);
        *value = Label(column, valueName);
        (*value)->setMinimumWidth(kRowValueWidth);
        label->setBuddy(*value);
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addWidget(*value, r, 1);
    };
    row(0, "LblAirSourceCaption", Tr("Fuente:"), &LblAirSource, "LblAirSource");
    row(1, "LblAirStateCaption", Tr("Estado:"), &LblAirState, "LblAirState");
    row(2, "LblAirRatesCaption", Tr("Últimos 10 s:"), &LblAirRates, "LblAirRates");
    grid->setColumnStretch(1, 1);
    box->addLayout(grid);

    ImgAirRadio = new RdsStatePicture(column);
    ImgAirRadio->setObjectName(QStringLiteral("ImgAirRadio"));
    ImgAirRadio->setFixedSize(kRadioWidth, kRadioHeight);
    ImgAirRadio->setAccessibleName(Tr("Lo que muestra una radio"));
    // The PS and radiotext labels are children of the picture, placed inside its DisplayRect at
    // tops 2, 34 and 47 pixels.
    const QRect display = ImgAirRadio->DisplayRect();
    const auto line = [this, display](const char* name, const QFont& font, int top, int height) {
        QLabel* label = Label(ImgAirRadio, name);
        label->setFont(font);
        // This is the starting style only; ShowPicture replaces it on every refresh.
        label->setStyleSheet(QStringLiteral("color: #A7A7A7; background-color: #0B0C0E;"));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(display.left() + 2, display.top() + top, display.width() - 4, height);
        return label;
    };
    LblAirPS = line("LblAirPS", FixedFont(24, true), 2, 30);
    LblAirRT1 = line("LblAirRT1", FixedFont(9, true), 34, 12);
    LblAirRT2 = line("LblAirRT2", FixedFont(9, true), 47, 12);
    box->addWidget(ImgAirRadio, 0, Qt::AlignHCenter);

    auto* details = new QGridLayout();
    const auto detail = [&](int r, const char* captionName, const QString& caption, QLabel** value,
                            const char* valueName) {
        QLabel* label = Label(column, captionName, caption);
        *value = Label(column, valueName);
        label->setBuddy(*value);
        details->addWidget(label, r, 0, Qt::AlignRight);
        details->addWidget(*value, r, 1);
    };
    detail(0, "LblAirPICaption", QStringLiteral("PI:"), &LblAirPI, "LblAirPI");
    detail(1, "LblAirPTYCaption", QStringLiteral("PTY:"), &LblAirPTY, "LblAirPTY");
    detail(2, "LblAirFlagsCaption", QStringLiteral("TP/TA/MS/DI:"), &LblAirFlags, "LblAirFlags");
    detail(3, "LblAirAFCaption", QStringLiteral("AF:"), &LblAirAF, "LblAirAF");
    detail(4, "LblAirCTCaption", Tr("Hora:"), &LblAirCT, "LblAirCT");
    details->setColumnStretch(1, 1);
    box->addLayout(details);
    box->addStretch(1);
    // The column is fixed to the picture's width plus 10.
    column->setFixedWidth(kRadioWidth + 10);
}

void OnAirTab::BuildComparisonColumn(QWidget* column) {
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(
        Heading(column, "LblAirCompare", Tr("Lo escrito frente a lo que sale al aire:")));
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(3);
    QFont bold = column->font();
    bold.setBold(true);
    const QString captions[] = {Tr("Escrito"), Tr("En el aire"), Tr("Estado")};
    // The headers go in columns 1 to 3; column 0 holds each field's caption.
    for (int c = 0; c < 3; ++c) {
        QLabel* caption = Label(column,
                                c == 0   ? "LblCmpHeadWritten"
                                : c == 1 ? "LblCmpHeadOnAir"
                                         : "LblCmpHeadState",
                                captions[c]);
        caption->setFont(bold);
        grid->addWidget(caption, 0, c + 1);
    }
    // Row f + 1 shows AirField f, and the label arrays are indexed by f.
    for (std::size_t f = 0; f < onair::kAirFields; ++f) {
        const auto field = static_cast<onair::AirField>(f);
        const QString name = FieldName(field);
        const int r = static_cast<int>(f) + 1;
        // The object name is set after creation from the field's display name.
        QLabel* caption = Label(column, "", name + QStringLiteral(":"));
        caption->setObjectName(QStringLiteral("LblCmp") + name);
        grid->addWidget(caption, r, 0, Qt::AlignRight);
        LblCmpWritten[f] = Label(column, "");
        LblCmpWritten[f]->setObjectName(QStringLiteral("LblCmpWritten") + name);
        LblCmpWritten[f]->setFixedWidth(kValueWidth);
        LblCmpOnAir[f] = Label(column, "");
        LblCmpOnAir[f]->setObjectName(QStringLiteral("LblCmpOnAir") + name);
        LblCmpOnAir[f]->setFixedWidth(kValueWidth);
        LblCmpState[f] = Label(column, "");
        LblCmpState[f]->setObjectName(QStringLiteral("LblCmpState") + name);
        // The mnemonic of a field's caption leads to its on-air value.
        caption->setBuddy(LblCmpOnAir[f]);
        grid->addWidget(LblCmpWritten[f], r, 1);
        grid->addWidget(LblCmpOnAir[f], r, 2);
        grid->addWidget(LblCmpState[f], r, 3);
    }
    grid->setColumnStretch(3, 1);
    box->addLayout(grid);
    box->addSpacing(6);
    box->addLayout(Heading(column, "LblAirBlocksHeading", Tr("Texto dinámico:")));
    auto* blocks = new QGridLayout();
    const auto count = [&](int r, const char* captionName, const QString& caption, QLabel** value,
                           const char* valueName) {
        QLabel* label = Label(column, captionName, caption);
        *value = Label(column, valueName);
        label->setBuddy(*value);
        blocks->addWidget(label, r, 0, Qt::AlignRight);
        blocks->addWidget(*value, r, 1);
    };
    count(0, "LblAirSentCaption", Tr("Bloques enviados:"), &LblAirSent, "LblAirSent");
    count(1, "LblAirBlocksOnAirCaption", Tr("En el aire:"), &LblAirBlocksOnAir,
          "LblAirBlocksOnAir");
    count(2, "LblAirMissedCaption", Tr("No salieron al aire:"), &LblAirMissed, "LblAirMissed");
    blocks->setColumnStretch(1, 1);
    box->addLayout(blocks);
    box->addStretch(1);
}

void OnAirTab::Refresh() {
    if (!isVisible()) {
        return;  // shown again when the tab is chosen
    }
    ShowReceiver();
    ShowPicture();
    ShowComparison();
    ShowBlocks();
    ImgAirErrors->SetHistory(monitor_.Snapshot().history);
}

void OnAirTab::ShowReceiver() {
    // The elide width is kRowValueWidth, or the label's real width once the layout has made it
    // wider.
    const int width = std::max(kRowValueWidth, LblAirSource->width());
    // Off, fixed texts are shown and the snapshot is not read.
    if (!monitor_.Listening()) {
        SetElided(LblAirSource, Tr("Ninguna (Configuración...)"), width);
        LblAirState->setText(Tr("apagado"));
        LblAirRates->setText(QStringLiteral("-"));
        return;
    }
    const AirSnapshot& s = monitor_.Snapshot();
    SetElided(LblAirSource,
              monitor_.Status().text.isEmpty() ? Tr("Arrancando...") : monitor_.Status().text,
              width);
    // Not heard covers no snapshot yet, one older than two seconds, no data flowing and a NoSignal
    // state; all of them show as no signal.
    if (!monitor_.Heard()) {
        LblAirState->setText(AirStateText(onair::AirState::NoSignal));
    } else {
        QString state = AirStateText(s.reception.state);
        state += QStringLiteral(", ") + (s.reception.pilot ? Tr("con piloto") : Tr("sin piloto"));
        state += QStringLiteral(", ") + Tr("nivel %1 dB").arg(s.reception.levelDb, 0, 'f', 1);
        SetElided(LblAirState, state, width);
    }
    const onair::SecondCounts& c = s.last10s;
    // With no blocks the error share is 0 rather than a division by zero.
    const double errors = c.blocks > 0 ? static_cast<double>(c.errors) / c.blocks : 0.0;
    SetElided(LblAirRates,
              Tr("%1 grupos/s, %2 de bloques con errores")
                  .arg(static_cast<double>(c.groups) / 10.0, 0, 'f', 1)
                  .arg(Percent(errors)),
              width);
}

void OnAirTab::ShowPicture() {
    const onair::AirPicture& p = monitor_.Snapshot().picture;
    // Fresh only while the station is heard and the reception state is Rds.
    const bool fresh = monitor_.Receiving();
    // What is no longer received stays, greyed, as a radio keeps its last name.
    const QString colour = fresh ? QStringLiteral("#E0E0A0") : QStringLiteral("#606060");
    for (QLabel* l : {LblAirPS, LblAirRT1, LblAirRT2}) {
        l->setStyleSheet(QStringLiteral("color: %1; background-color: #0B0C0E;").arg(colour));
    }
    LblAirPS->setText(p.ps ? RdsText(*p.ps) : QString());
    const QString rt = p.rt ? RdsText(*p.rt) : QString();
    // The radiotext is split into two 32-character lines: a 40-character text gives 32 and 8.
    // Characters past 64 are not shown.
    LblAirRT1->setText(rt.left(32));
    LblAirRT2->setText(rt.mid(32, 32));
    // The values are indexed by AirField, as the value lambda reads them.
    const auto values = onair::AirValues(p);
    const auto value = [&values](onair::AirField f) {
        return FieldValueText(f, values[static_cast<std::size_t>(f)]);
    };
    LblAirPI->setText(value(onair::AirField::Pi));
    LblAirPTY->setText(value(onair::AirField::Pty));
    LblAirFlags->setText(QStringLiteral("%1 / %2 / %3 / %4")
                             .arg(value(onair::AirField::Tp), value(onair::AirField::Ta),
                                  value(onair::AirField::Ms), value(onair::AirField::Di)));
    // AF is elided to kRadioWidth - 90, which is 240 pixels.
    SetElided(LblAirAF, value(onair::AirField::Af), kRadioWidth - 90);
    if (p.ct) {
        // The clock time is built in UTC, then moved by the offset in half hours: 12:00 with
        // offset 4 adds 7200 s and shows 14:00, and a negative offset moves it back.
        const QDateTime utc(QDate(p.ct->year, p.ct->month, p.ct->day),
                            QTime(p.ct->hour, p.ct->minute), QTimeZone::utc());
        const QDateTime local = utc.addSecs(static_cast<qint64>(p.ct->offsetHalfHours) * 1800);
        LblAirCT->setText(local.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    } else {
        LblAirCT->setText(QStringLiteral("—"));
    }
}

void OnAirTab::ShowComparison() {
    const std::vector<onair::FieldCheck>& checks = monitor_.Checks();
    // Bounded by both sizes; if there are fewer checks than fields, the later rows keep their
    // earlier texts.
    for (std::size_t f = 0; f < onair::kAirFields && f < checks.size(); ++f) {
        const onair::FieldCheck& line = checks[f];
        SetElided(LblCmpWritten[f], FieldValueText(line.field, line.expected), kValueWidth);
        SetElided(LblCmpOnAir[f], FieldValueText(line.field, line.onAir), kValueWidth);
        LblCmpState[f]->setText(FieldStateText(line.state));
        LblCmpState[f]->setStyleSheet(QStringLiteral("color: %1;").arg(StateColour(line.state)));
    }
}

void OnAirTab::ShowBlocks() {
    const onair::BlockTally& b = monitor_.Blocks();
    LblAirSent->setText(QString::number(b.sent));
    LblAirBlocksOnAir->setText(QString::number(b.onAir));
    QString missed = QString::number(b.missed);
    // The last missed block's text is added only when at least one block was missed.
    if (b.missed > 0) {
        missed += QStringLiteral(" ") + Tr("(el último: «%1»)").arg(RdsText(b.lastMissed));
    }
    // The missed count may carry a quoted text, so it gets the width of two value columns.
    SetElided(LblAirMissed, missed, kValueWidth * 2);
}
