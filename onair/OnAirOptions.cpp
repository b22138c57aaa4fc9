/*
 * Builds the "En el aire" group of the options dialog and attaches it to TOptionsForm. The source
 * combo's items are in the same order as the stacked pages (blank, receiver, command, file), so
 * the combo's index picks the page. Show fills the fields and keeps the settings in shown_.
 * Settings reads the fields back, falling back to shown_ for values that do not parse. Each user
 * edit re-runs onair::Problem for the warning label and emits Changed. TOptionsForm creates the
 * panel on the first OfferOnAir, widening the dialog, and calls UpdateOk after changes.
 */
#include "onair/OnAirOptions.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/Language.h"
#include "app/Mnemonics.h"
#include "app/Widgets.h"
#include "settings/OptionsUnit.h"

namespace {

constexpr int kFileButtonWidth = 28;

QString Number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

// A number as typed, with a point or a comma; NaN when it is none.
double ReadNumber(const QLineEdit* edit) {
    bool ok = false;
    const double value = edit->text().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? value : std::nan("");
}

// Empty text or anything toInt rejects, such as "1,5" or "abc", gives the fallback.
int ReadWhole(const QLineEdit* edit, int fallback) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

template <typename W>
W* Make(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A row of a page's grid: its caption (the field's buddy) and the field.
void Row(QGridLayout* grid, int row, const QString& caption, QWidget* field) {
    // The label gets the field's parent so it sits on the same page. The buddy is where its
    // mnemonic sends the focus.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, 0, Qt::AlignRight);
    grid->addWidget(field, row, 1);
}

// None gives an empty string, which clears the warning label. Both rate problems share one
// message.
QString ProblemText(onair::SettingsProblem problem) {
    switch (problem) {
        case onair::SettingsProblem::Device:
            return Tr("Falta el receptor USB: su número (0 el primero) o su número de serie.");
        case onair::SettingsProblem::Frequency:
            return Tr("La frecuencia va de %1 a %2 MHz.")
                .arg(Number(onair::kMinFrequencyMHz, 1), Number(onair::kMaxFrequencyMHz, 1));
        case onair::SettingsProblem::Gain:
            return Tr("La ganancia va de 0 a %1 dB.").arg(onair::kMaxGainDb);
        case onair::SettingsProblem::Ppm:
            return Tr("La corrección va de -%1 a %1 ppm.").arg(onair::kMaxPpm);
        case onair::SettingsProblem::NoCommand:
            return Tr("Falta el comando.");
        case onair::SettingsProblem::NoFile:
            return Tr("Falta el archivo.");
        case onair::SettingsProblem::CommandRate:
        case onair::SettingsProblem::FileRate:
            return Tr("Las muestras por segundo no sirven para ese formato.");
        case onair::SettingsProblem::None:
            break;
    }
    return {};
}

}  // namespace

OnAirOptionsPanel::OnAirOptionsPanel(QWidget* parent, FileChooser chooseFile)
    : QFrame(parent), chooseFile_(std::move(chooseFile)) {
    setObjectName(QStringLiteral("PnlOnAir"));
    setFrameShape(QFrame::StyledPanel);
    // An empty chooser, as OfferOnAir passes, is replaced by a standard open-file dialog.
    if (!chooseFile_) {
        chooseFile_ = [](QWidget* p, const QString& current) {
            return QFileDialog::getOpenFileName(p, Tr("Grabación de la emisora"), current);
        };
    }
    Build();
}

void OnAirOptionsPanel::Build() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 10, 12, 10);
    auto* heading = new QHBoxLayout();
    heading->addWidget(new QLabel(Tr("En el aire:"), this));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    heading->addWidget(line, 1);
    box->addLayout(heading);
    setToolTip(
        Tr("Escuchar la emisora y comparar lo que sale al aire con lo que se escribió "
           "en el codificador."));

    auto* top = new QGridLayout();
    CBoxAirSource = Make<QComboBox>(this, "CBoxAirSource");
    CBoxAirSource->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each item's data is its SourceKind as an int, which Settings and Show use instead of its
    // position.
    CBoxAirSource->addItem(Tr("No escuchar"), static_cast<int>(onair::SourceKind::Off));
    CBoxAirSource->addItem(Tr("Receptor USB (RTL-SDR)"),
                           static_cast<int>(onair::SourceKind::Receiver));
    CBoxAirSource->addItem(Tr("Comando que da el MPX"),
                           static_cast<int>(onair::SourceKind::Command));
    CBoxAirSource->addItem(Tr("Archivo"), static_cast<int>(onair::SourceKind::File));
    Row(top, 0, Tr("Fuente:"), CBoxAirSource);
    top->setColumnStretch(1, 1);
    box->addLayout(top);
    // activated fires only on a user choice, so setCurrentIndex in Show does not run SourceChange.
    connect(CBoxAirSource, &QComboBox::activated, this, &OnAirOptionsPanel::SourceChange);

    pages_ = new QStackedWidget(this);
    // Blank page at index 0, shown for the Off item.
    pages_->addWidget(new QWidget(pages_));
    pages_->addWidget(BuildReceiverPage());
    pages_->addWidget(BuildCommandPage());
    pages_->addWidget(BuildFilePage());
    box->addWidget(pages_);

    LblAirProblem = Make<QLabel>(this, "LblAirProblem");
    LblAirProblem->setWordWrap(true);
    QPalette warning = LblAirProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xA0, 0x10, 0x10));
    LblAirProblem->setPalette(warning);
    box->addWidget(LblAirProblem);
    box->addStretch(1);
}

QWidget* OnAirOptionsPanel::BuildReceiverPage() {
    auto* page = new QWidget(pages_);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 4, 0, 0);
    EdAirDevice = Make<QLineEdit>(page, "EdAirDevice");
    EdAirDevice->setPlaceholderText(Tr("0, o un número de serie"));
    Row(grid, 0, Tr("Receptor:"), EdAirDevice);
    EdAirFrequency = Make<QLineEdit>(page, "EdAirFrequency");
    EdAirFrequency->setPlaceholderText(QStringLiteral("98.5"));
    Row(grid, 1, Tr("Frecuencia (MHz):"), EdAirFrequency);
    ChkAirAutoGain = Make<QCheckBox>(page, "ChkAirAutoGain");
    ChkAirAutoGain->setText(Tr("Ganancia automática"));
    grid->addWidget(ChkAirAutoGain, 2, 1);
    EdAirGain = Make<QLineEdit>(page, "EdAirGain");
    Row(grid, 3, Tr("Ganancia (dB):"), EdAirGain);
    EdAirPpm = Make<QLineEdit>(page, "EdAirPpm");
    Row(grid, 4, Tr("Corrección (ppm):"), EdAirPpm);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);
    // textEdited fires only on typing, not on setText, so Show refills the fields without emitting
    // Changed.
    for (QLineEdit* e : {EdAirDevice, EdAirFrequency, EdAirGain, EdAirPpm}) {
        connect(e, &QLineEdit::textEdited, this, &OnAirOptionsPanel::Edited);
    }
    // The gain field is disabled while the gain is automatic. toggled also fires when Show changes
    // the check, so Edited runs then as well.
    connect(ChkAirAutoGain, &QCheckBox::toggled, this, [this](bool on) {
        EdAirGain->setEnabled(!on);
        Edited();
    });
    return page;
}

QWidget* OnAirOptionsPanel::BuildCommandPage() {
    auto* page = new QWidget(pages_);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 4, 0, 0);
    EdAirCommand = Make<QLineEdit>(page, "EdAirCommand");
    Row(grid, 0, Tr("Comando:"), EdAirCommand);
    EdAirCommandRate = Make<QLineEdit>(page, "EdAirCommandRate");
    Row(grid, 1, Tr("Muestras por segundo:"), EdAirCommandRate);
    grid->setRowStretch(2, 1);
    EdAirCommand->setToolTip(
        Tr("Su salida: el MPX en 16 bits con signo, mono (por ejemplo: arecord -D hw:1 -f "
           "S16_LE -c 1 -r 192000 -t raw). Se ejecuta sin intérprete de órdenes y se "
           "reinicia si termina."));
    grid->setColumnStretch(1, 1);
    for (QLineEdit* e : {EdAirCommand, EdAirCommandRate}) {
        connect(e, &QLineEdit::textEdited, this, &OnAirOptionsPanel::Edited);
    }
    return page;
}

QWidget* OnAirOptionsPanel::BuildFilePage() {
    auto* page = new QWidget(pages_);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 4, 0, 0);
    EdAirFile = Make<QLineEdit>(page, "EdAirFile");
    BtnAirFile = Make<QPushButton>(page, "BtnAirFile");
    BtnAirFile->setText(QStringLiteral("..."));
    BtnAirFile->setFixedWidth(kFileButtonWidth);
    BtnAirFile->setAccessibleName(Tr("Elegir el archivo"));
    auto* fileRow = new QHBoxLayout();
    fileRow->addWidget(EdAirFile, 1);
    fileRow->addWidget(BtnAirFile);
    auto* fileLabel = new QLabel(Tr("Archivo:"), page);
    fileLabel->setBuddy(EdAirFile);
    grid->addWidget(fileLabel, 0, 0, Qt::AlignRight);
    grid->addLayout(fileRow, 0, 1);
    CBoxAirFileFormat = Make<QComboBox>(page, "CBoxAirFileFormat");
    CBoxAirFileFormat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CBoxAirFileFormat->addItem(Tr("MPX, 16 bits con signo"),
                               static_cast<int>(onair::SampleFormat::MpxS16));
    CBoxAirFileFormat->addItem(Tr("MPX, coma flotante de 32 bits"),
                               static_cast<int>(onair::SampleFormat::MpxF32));
    CBoxAirFileFormat->addItem(Tr("I/Q de 8 bits (RTL-SDR)"),
                               static_cast<int>(onair::SampleFormat::IqU8));
    Row(grid, 1, Tr("Formato:"), CBoxAirFileFormat);
    EdAirFileRate = Make<QLineEdit>(page, "EdAirFileRate");
    Row(grid, 2, Tr("Muestras por segundo:"), EdAirFileRate);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    connect(EdAirFile, &QLineEdit::textEdited, this, &OnAirOptionsPanel::Edited);
    connect(EdAirFileRate, &QLineEdit::textEdited, this, &OnAirOptionsPanel::Edited);
    connect(CBoxAirFileFormat, &QComboBox::activated, this, &OnAirOptionsPanel::Edited);
    // A cancelled chooser returns empty and leaves the field alone. setText does not fire
    // textEdited, so Edited is called here by hand.
    connect(BtnAirFile, &QPushButton::clicked, this, [this] {
        const QString chosen = chooseFile_(this, EdAirFile->text());
        if (!chosen.isEmpty()) {
            EdAirFile->setText(chosen);
            Edited();
        }
    });
    return page;
}

void OnAirOptionsPanel::Show(const onair::OnAirSettings& s) {
    shown_ = s;
    // The item is found by its data (the enum value), not by its position.
    CBoxAirSource->setCurrentIndex(CBoxAirSource->findData(static_cast<int>(s.source)));
    EdAirDevice->setText(QString::fromStdString(s.device));
    // A frequency of 0, as LoadOnAirSettings gives for a missing key, leaves the field empty so
    // its placeholder shows.
    EdAirFrequency->setText(s.frequencyMHz > 0.0 ? Number(s.frequencyMHz, 1) : QString());
    ChkAirAutoGain->setChecked(s.autoGain);
    // The gain is filled in even when automatic, so unticking the box shows the last value.
    EdAirGain->setText(Number(s.gainDb, 1));
    EdAirGain->setEnabled(!s.autoGain);
    EdAirPpm->setText(QString::number(s.ppm));
    EdAirCommand->setText(QString::fromStdString(s.command));
    EdAirCommandRate->setText(QString::number(s.commandRate));
    EdAirFile->setText(QString::fromStdString(s.file));
    CBoxAirFileFormat->setCurrentIndex(CBoxAirFileFormat->findData(static_cast<int>(s.fileFormat)));
    EdAirFileRate->setText(QString::number(s.fileRate));
    // The combo index is also the page index.
    pages_->setCurrentIndex(CBoxAirSource->currentIndex());
    // The warning is worked out from what the fields now read, not from s directly.
    LblAirProblem->setText(ProblemText(onair::Problem(Settings())));
}

onair::OnAirSettings OnAirOptionsPanel::Settings() const {
    // Starting from shown_ gives the number and rate fields something to keep when their text does
    // not parse.
    onair::OnAirSettings s = shown_;
    s.source = static_cast<onair::SourceKind>(CBoxAirSource->currentData().toInt());
    s.device = EdAirDevice->text().trimmed().toStdString();
    // A field of another source that does not read keeps its value.
    const auto number = [](double read, double kept, bool chosen) {
        return std::isnan(read) && !chosen ? kept : read;
    };
    const bool receiver = s.source == onair::SourceKind::Receiver;
    s.frequencyMHz = number(ReadNumber(EdAirFrequency), shown_.frequencyMHz, receiver);
    s.autoGain = ChkAirAutoGain->isChecked();
    // With automatic gain the gain text is not read and the shown value is kept.
    s.gainDb = s.autoGain ? shown_.gainDb : number(ReadNumber(EdAirGain), shown_.gainDb, receiver);
    // For the receiver, unreadable ppm text becomes kMaxPpm + 1, one step outside the range that
    // ProblemText names. Other sources keep the shown value.
    s.ppm = ReadWhole(EdAirPpm, receiver ? onair::kMaxPpm + 1 : shown_.ppm);
    s.command = EdAirCommand->text().trimmed().toStdString();
    // The chosen source's unreadable rate becomes 0. A rate of a source that is not chosen keeps
    // its shown value.
    s.commandRate = ReadWhole(EdAirCommandRate,
                              s.source == onair::SourceKind::Command ? 0 : shown_.commandRate);
    s.file = EdAirFile->text().trimmed().toStdString();
    // The format comes from the combo item's data.
    s.fileFormat = static_cast<onair::SampleFormat>(CBoxAirFileFormat->currentData().toInt());
    s.fileRate =
        ReadWhole(EdAirFileRate, s.source == onair::SourceKind::File ? 0 : shown_.fileRate);
    return s;
}

bool OnAirOptionsPanel::Valid() const {
    return onair::Problem(Settings()) == onair::SettingsProblem::None;
}

void OnAirOptionsPanel::SourceChange() {
    // Same index mapping as in Show, then the warning and Changed follow through Edited.
    pages_->setCurrentIndex(CBoxAirSource->currentIndex());
    Edited();
}

void OnAirOptionsPanel::Edited() {
    LblAirProblem->setText(ProblemText(onair::Problem(Settings())));
    emit Changed();
}

// --- the options dialog's side -----------------------------------------------------

namespace {

constexpr int kPanelWidth = 380;
constexpr int kGap = 8;

}  // namespace

// The panel is built on the first call only. Later calls just refill it through Show.
void TOptionsForm::OfferOnAir(const onair::OnAirSettings& settings) {
    if (onAir_ == nullptr) {
        // The group goes to the right of the port's panel; the dialog widens for it and
        // its buttons keep to the right edge.
        const int oldWidth = width();
        // The panel takes the top and height of the frame named PageControl1 and starts at the
        // dialog's old right edge.
        auto* panel = findChild<QFrame*>(QStringLiteral("PageControl1"));
        onAir_ = new OnAirOptionsPanel(this, {});
        // With an old width of 400, the panel covers x 400 to 780 and the dialog becomes 788 wide;
        // OK and Cancel move right by the same 388.
        onAir_->setGeometry(oldWidth, panel->y(), kPanelWidth, panel->height());
        setFixedSize(oldWidth + kPanelWidth + kGap, height());
        for (QPushButton* b : {BtnOk, BtnCancel}) {
            b->move(b->x() + kPanelWidth + kGap, b->y());
        }
        // The dialog's existing buttons go to Reserve before the panel's buttons go to AddCommon.
        Mnemonics letters(this);
        letters.Reserve(findChildren<QAbstractButton*>());
        letters.AddCommon(nullptr, onAir_->findChildren<QAbstractButton*>());
        connect(onAir_, &OnAirOptionsPanel::Changed, this, [this] {
            // touched_ records that the user changed something in the panel.
            touched_ = true;
            UpdateOk();
        });
    }
    onAir_->Show(settings);
    // UpdateOk runs after each Show because Show changes the fields without emitting Changed from
    // typing.
    UpdateOk();
}

onair::OnAirSettings TOptionsForm::OnAir() const {
    // Before the panel exists, default settings are returned.
    return onAir_ != nullptr ? onAir_->Settings() : onair::OnAirSettings{};
}

bool TOptionsForm::OnAirValid() const {
    // With no panel there is nothing to reject, so it counts as valid.
    return onAir_ == nullptr || onAir_->Valid();
}
