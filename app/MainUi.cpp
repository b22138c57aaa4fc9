// Builds the main window's controls at their design places. Handlers are wired in
// MainUnit.cpp; this file only creates, names, captions and places.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "app/AppIcon.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/Mnemonics.h"
#include "app/QtText.h"
#include "app/Widgets.h"
#include "station/domain/AfCodes.h"

namespace {

// Design size of a tab page; controls anchored right or bottom keep their distance
// to that edge as the window grows.
constexpr QSize kTabDesignSize(682, 452);
constexpr int kLabelRight = 117;  // first-column labels end here
constexpr int kInputLeft = 123;   // first-column inputs start here
constexpr int kRowHeight = 21;

template <typename W>
W* Make(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A label whose text ends at x = right, level with a field whose top is y - 3.
QLabel* RightLabel(QWidget* parent, const char* name, const QString& caption, int right, int y,
                   int width = 117) {
    auto* label = Make<QLabel>(parent, name);
    label->setText(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(right - width, y - 3, width, kRowHeight);
    return label;
}

QLabel* LeftLabel(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* label = Make<QLabel>(parent, name);
    label->setText(caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->adjustSize();
    label->setGeometry(x, y - 3, label->width() + 4, kRowHeight);
    return label;
}

QComboBox* DropDown(QWidget* parent, const char* name, const QStringList& items, int x, int y,
                    int width) {
    auto* box = Make<QComboBox>(parent, name);
    box->setEditable(false);
    box->addItems(items);
    box->setGeometry(x, y, width, kRowHeight + 1);
    box->setMaxVisibleItems(16);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int x, int y,
                    int width, int height = 23) {
    auto* button = Make<QPushButton>(parent, name);
    button->setText(caption);
    button->setGeometry(x, y, width, height);
    return button;
}

QFont FixedFont(int pixelSize, bool bold = false) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The design widths were made for a narrower font than the one shown here: a list or a
// button at least as wide as designed, and wide enough for its longest text.
int FittingWidth(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    const int field =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width();
    int longest = 0;
    for (int i = 0; i < box->count(); ++i) {
        longest = std::max(longest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    }
    constexpr int kTextSlack = 4;  // the style draws the text a little inside its field
    return box->width() + std::max(0, longest + kTextSlack - field);
}

int FittingWidth(const QPushButton* button, int designWidth) {
    constexpr int kButtonPadding = 16;
    return std::max(designWidth,
                    button->fontMetrics().horizontalAdvance(button->text()) + kButtonPadding);
}

void Hint(const QString& hint, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        w->setToolTip(hint);
    }
}

// The edit buttons of a tab, named Btn<infix>Ok, Btn<infix>Cancel and Btn<infix>Edit:
// "Editar" at rest; "Aceptar" and "Cancelar" above it, hidden and off until editing.
std::tuple<QPushButton*, QPushButton*, QPushButton*> EditButtons(QWidget* tab, const char* infix) {
    const auto name = [infix](const char* role) { return QByteArray("Btn") + infix + role; };
    auto* ok = Button(tab, name("Ok").constData(), Tr("Aceptar"), 515, 408, 73);
    auto* cancel = Button(tab, name("Cancel").constData(), Tr("Cancelar"), 594, 408, 73);
    auto* edit = Button(tab, name("Edit").constData(), Tr("Editar"), 594, 424, 73);
    for (QPushButton* b : {ok, cancel}) {
        b->setEnabled(false);
        b->setVisible(false);
    }
    return {ok, cancel, edit};
}

template <size_t N>
QStringList FromUtf8List(const std::array<std::string_view, N>& items) {
    QStringList list;
    for (const auto item : items) {
        list << Tr(std::string(item));
    }
    return list;
}

}  // namespace

void TVexaRDSMainForm::BuildUi() {
    setObjectName(QStringLiteral("TVexaRDSMainForm"));
    setWindowIcon(AppIcon());
    setFont(DesignFont());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    Panel1 = Make<QFrame>(central, "Panel1");
    Panel1->setFixedHeight(35);
    Panel1->setAutoFillBackground(true);
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, QColor(0x6d, 0x6d, 0x6d));  // grey text colour
    Panel1->setPalette(panelPalette);
    BtnConnect = Button(Panel1, "BtnConnect", Tr("Conectar"), 8, 6, 90);
    BtnOptions = Button(Panel1, "BtnOptions", Tr("Configuración..."), 104, 6, 90);
    ImgAbout = Make<ClickableLabel>(Panel1, "ImgAbout");
    ImgAbout->setCursor(Qt::PointingHandCursor);
    ImgAbout->setPixmap(AppIcon().pixmap(31, 31));
    ImgAbout->setAlignment(Qt::AlignCenter);
    ImgAbout->setAccessibleName(Tr("Acerca de"));
    auto* panelRow = new QHBoxLayout(Panel1);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->addStretch(1);
    ImgAbout->setFixedSize(62, 35);
    panelRow->addWidget(ImgAbout);
    column->addWidget(Panel1);

    PageControl1 = Make<QTabWidget>(central, "PageControl1");
    column->addWidget(PageControl1, 1);
    TBBasic = Make<QWidget>(nullptr, "TBBasic");
    TBAdvanced = Make<QWidget>(nullptr, "TBAdvanced");
    TBTest = Make<QWidget>(nullptr, "TBTest");
    PageControl1->addTab(TBBasic, Tr("Texto RDS"));
    PageControl1->addTab(TBAdvanced, Tr("Opciones Avanzadas"));
    PageControl1->addTab(TBTest, Tr("Prueba de Comandos"));
    BuildTextTab();
    BuildStationTab();
    BuildConsoleTab();
    PageControl1->setCurrentIndex(0);

    StatusBar1 = Make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    StatusText1 = Make<QLabel>(StatusBar1, "StatusText1");
    StatusText1->setText(Tr("Sistema detenido"));
    StatusBar1->addWidget(StatusText1, 1);
    setStatusBar(StatusBar1);

    MainTimer = new QTimer(this);
    MainTimer->setObjectName(QStringLiteral("MainTimer"));
    MainTimer->setInterval(500);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MnuRestoreApp = PopupMenu1->addAction(QStringLiteral("Vexa RDS..."));
    MnuRestoreApp->setObjectName(QStringLiteral("MnuRestoreApp"));
    QFont bold = MnuRestoreApp->font();
    bold.setBold(true);
    MnuRestoreApp->setFont(bold);
    PopupMenu1->setDefaultAction(MnuRestoreApp);
    PopupMenu1->addSeparator();
    MnuAbbout = PopupMenu1->addAction(Tr("Acerca de..."));
    MnuAbbout->setObjectName(QStringLiteral("MnuAbbout"));
    PopupMenu1->addSeparator();
    MnuExit = PopupMenu1->addAction(Tr("Salir"));
    MnuExit->setObjectName(QStringLiteral("MnuExit"));

    TrayIcon1 = new QSystemTrayIcon(AppIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(ProgramName());
    TrayIcon1->setContextMenu(PopupMenu1);

    Mnemonics mnemonics(this);
    mnemonics.AddCommon(PageControl1, {BtnConnect, BtnOptions});
    mnemonics.AddPage({BtnTxtOk, BtnTxtCancel, BtnTxtEdit, BtnTxtReadFromRDS, ChkNetworkOpen});
    mnemonics.AddPage(
        {BtnAdvOk, BtnAdvCancel, BtnAdvEdit, BtnAdvReadFromRDS, BtnAdvRestoreDefault});
    mnemonics.AddPage({BtnTestSend});

    // Client area 690 x 536 as designed; never smaller, so nothing is cut.
    resize(690, 536);
    setMinimumSize(690, 536);
}

void TVexaRDSMainForm::BuildTextTab() {
    QWidget* tab = TBBasic;
    const QFont fixed = FixedFont(12);

    Label24 = RightLabel(tab, "Label24", Tr("Texto:"), kLabelRight, 10);
    Bevel5 = MakeBevelLine(tab, "Bevel5", kInputLeft, 10, 544);

    Label23 = RightLabel(tab, "Label23", Tr("Modo:"), kLabelRight, 35);
    CBoxTextMode = DropDown(tab, "CBoxTextMode",
                            {Tr("Estático (no requiere conexión continua con el equipo)"),
                             Tr("Dinámico (requiere conexión continua con el equipo)")},
                            kInputLeft, 32, 360);
    Label23->setBuddy(CBoxTextMode);

    LblPS = RightLabel(tab, "LblPS", Tr("PS:"), kLabelRight, 62);
    EdPS = Make<QLineEdit>(tab, "EdPS");
    EdPS->setMaxLength(kPsWidth);
    EdPS->setFont(fixed);
    EdPS->setGeometry(kInputLeft, 59, 86, kRowHeight);
    LblPS->setBuddy(EdPS);
    LblDRTS = RightLabel(tab, "LblDRTS", Tr("DRTS:"), 331, 62, 100);
    TrkDRTS = Make<QSlider>(tab, "TrkDRTS");
    TrkDRTS->setOrientation(Qt::Horizontal);
    TrkDRTS->setRange(0, 4);
    TrkDRTS->setPageStep(1);
    TrkDRTS->setTickPosition(QSlider::TicksBelow);
    TrkDRTS->setTickInterval(1);
    TrkDRTS->setGeometry(337, 56, 130, 27);
    LblDRTS->setBuddy(TrkDRTS);
    LblDRTSValue = LeftLabel(tab, "LblDRTSValue", QStringLiteral("0"), 473, 62);

    LblRT = RightLabel(tab, "LblRT", Tr("RT:"), kLabelRight, 89);
    EdRT = Make<QLineEdit>(tab, "EdRT");
    EdRT->setMaxLength(kRtWidth);
    EdRT->setFont(fixed);
    // Advances are fractional: measure whole runs, not one character times the count.
    const QFontMetrics fixedMetrics(fixed);
    EdRT->setGeometry(kInputLeft, 86,
                      fixedMetrics.horizontalAdvance(QString(64, QLatin1Char('M'))) + 14,
                      kRowHeight);
    LblRT->setBuddy(EdRT);
    LblRTGrid = Make<QLabel>(tab, "LblRTGrid");
    LblRTGrid->setFont(fixed);
    LblRTGrid->setText(
        QStringLiteral("|.......|.......|.......|.......|.......|.......|.......|.......|"));
    // Under the edit's text: the edit draws its text a frame and a margin in.
    LblRTGrid->setGeometry(kInputLeft + 3, 107,
                           fixedMetrics.horizontalAdvance(LblRTGrid->text()) + 4,
                           fixedMetrics.height());

    BtnTxtReadFromRDS =
        Button(tab, "BtnTxtReadFromRDS", Tr("Leer desde RDS"), kInputLeft, 130, 150);

    const QString fileHint =
        Tr("Esta opción permite reemplazar el campo RT por el contenido de la primer línea de un "
           "archivo de texto");
    LblTextFromFile =
        RightLabel(tab, "LblTextFromFile", Tr("Leer desde archivo:"), kLabelRight, 135);
    ChkTextFromFile = Make<QCheckBox>(tab, "ChkTextFromFile");
    ChkTextFromFile->setGeometry(kInputLeft, 132, 18, kRowHeight);
    ChkTextFromFile->setAccessibleName(Tr("Leer desde archivo"));
    EdTextFromFile = Make<QLineEdit>(tab, "EdTextFromFile");
    EdTextFromFile->setGeometry(145, 132, 494, kRowHeight);
    EdTextFromFile->setAccessibleName(Tr("Archivo de texto"));
    BtnTextFromFile = Button(tab, "BtnTextFromFile", QStringLiteral("..."), 643, 131, 24);
    BtnTextFromFile->setAccessibleName(Tr("Elegir archivo de texto"));
    Hint(fileHint, {LblTextFromFile, ChkTextFromFile});

    // The network input: a source beside the text file, and what it received last.
    LblTextFromNetwork =
        RightLabel(tab, "LblTextFromNetwork", Tr("Recibir por red:"), kLabelRight, 162);
    ChkTextFromNetwork = Make<QCheckBox>(tab, "ChkTextFromNetwork");
    ChkTextFromNetwork->setGeometry(kInputLeft, 159, 18, kRowHeight);
    ChkTextFromNetwork->setAccessibleName(Tr("Recibir por red"));
    LblNetworkPort = LeftLabel(tab, "LblNetworkPort", Tr("Puerto:"), 145, 162);
    EdNetworkPort = Make<QLineEdit>(tab, "EdNetworkPort");
    EdNetworkPort->setGeometry(LblNetworkPort->geometry().right() + 4, 159, 56, kRowHeight);
    EdNetworkPort->setMaxLength(5);
    LblNetworkPort->setBuddy(EdNetworkPort);
    ChkNetworkOpen = Make<QCheckBox>(tab, "ChkNetworkOpen");
    ChkNetworkOpen->setText(Tr("Aceptar también desde:"));
    constexpr int kCheckIndicatorRoom = 32;  // the box, its spacing and the frame
    ChkNetworkOpen->setGeometry(
        EdNetworkPort->geometry().right() + 14, 159,
        ChkNetworkOpen->fontMetrics().horizontalAdvance(ChkNetworkOpen->text()) +
            kCheckIndicatorRoom,
        kRowHeight);
    EdNetworkAllowed = Make<QLineEdit>(tab, "EdNetworkAllowed");
    EdNetworkAllowed->setGeometry(ChkNetworkOpen->geometry().right() + 6, 159,
                                  667 - ChkNetworkOpen->geometry().right() - 6, kRowHeight);
    EdNetworkAllowed->setAccessibleName(Tr("Equipos que pueden enviar el texto"));
    LblNetworkStatus = Make<QLabel>(tab, "LblNetworkStatus");
    LblNetworkStatus->setGeometry(145, 186, 522, kRowHeight);
    LblNetworkStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Hint(Tr("Esta opción permite reemplazar el campo RT por cada línea de texto que "
            "reciba el programa por TCP o UDP en este puerto (por ejemplo, el tema "
            "que está sonando, enviado por el sistema de automatización)"),
         {LblTextFromNetwork, ChkTextFromNetwork});
    Hint(Tr("Puerto TCP y UDP en el que se recibe el texto (1 a 65535)"),
         {LblNetworkPort, EdNetworkPort});
    Hint(Tr("Sin marcar, solo se recibe texto de este mismo equipo. Marcado, también "
            "de los equipos indicados: direcciones o redes separadas por comas"),
         {ChkNetworkOpen, EdNetworkAllowed});

    LblScrollText = RightLabel(tab, "LblScrollText", Tr("Desplazar texto:"), kLabelRight, 216);
    ChkScrollText = Make<QCheckBox>(tab, "ChkScrollText");
    ChkScrollText->setGeometry(kInputLeft, 213, 18, kRowHeight);
    ChkScrollText->setChecked(true);
    ChkScrollText->setAccessibleName(Tr("Desplazar texto"));
    CBoxScrollTextMode = DropDown(
        tab, "CBoxScrollTextMode",
        {Tr("Por bloques formateados"), Tr("Por bloques no formateados"), Tr("Por caracteres")},
        145, 213, 180);
    LblSecsPerBlock = RightLabel(tab, "LblSecsPerBlock", Tr("Segundos por bloque:"), 461, 216, 130);
    QStringList seconds;
    for (int s = 4; s <= 30; ++s)
        seconds << QString::number(s);
    CBoxSecsPerBlock = DropDown(tab, "CBoxSecsPerBlock", seconds, 467, 213, 48);
    CBoxSecsPerBlock->setCurrentIndex(CBoxSecsPerBlock->findText(
        QString::number(TRDSTxtOptions{}.SecsPerBlock), Qt::MatchExactly));
    LblSecsPerBlock->setBuddy(CBoxSecsPerBlock);
    LblCharsPerBlock = RightLabel(tab, "LblCharsPerBlock", Tr("de:"), 545, 216, 28);
    QStringList chars;
    for (int c = 1; c <= 8; ++c)
        chars << QString::number(c);
    CBoxCharsPerBlock = DropDown(tab, "CBoxCharsPerBlock", chars, 551, 213, 40);
    LblCharsPerBlock->setBuddy(CBoxCharsPerBlock);
    LblCharsPerBlock2 = LeftLabel(tab, "LblCharsPerBlock2", Tr("caracteres"), 597, 216);

    LblRDSState = RightLabel(tab, "LblRDSState", Tr("Estado RDS:"), kLabelRight, 169);
    BvbRDSState = MakeBevelLine(tab, "BvbRDSState", kInputLeft, 169, 544);
    ImgRDSState = Make<RdsStatePicture>(tab, "ImgRDSState");
    ImgRDSState->setGeometry(kInputLeft + (544 - 494) / 2, 192, 494, 139);
    ImgRDSState->setAccessibleName(Tr("Estado RDS"));
    const QRect display = ImgRDSState->DisplayRect().translated(ImgRDSState->pos());
    const QString stateStyle = QStringLiteral("color: #A7A7A7; background-color: #0B0C0E;");
    LblRDSStatePS = Make<QLabel>(tab, "LblRDSStatePS");
    LblRDSStatePS->setFont(FixedFont(32, true));
    LblRDSStatePS->setStyleSheet(stateStyle);
    LblRDSStatePS->setAlignment(Qt::AlignCenter);
    LblRDSStatePS->setGeometry(display.left() + 4, display.top() + 6, display.width() - 8, 40);
    LblRDSStateRT1 = Make<QLabel>(tab, "LblRDSStateRT1");
    LblRDSStateRT1->setFont(FixedFont(19 * 2 / 3 + 1, true));
    LblRDSStateRT1->setStyleSheet(stateStyle);
    LblRDSStateRT1->setAlignment(Qt::AlignCenter);
    LblRDSStateRT1->setGeometry(display.left() + 4, display.top() + 50, display.width() - 8, 19);
    LblRDSStateRT2 = Make<QLabel>(tab, "LblRDSStateRT2");
    LblRDSStateRT2->setFont(LblRDSStateRT1->font());
    LblRDSStateRT2->setStyleSheet(stateStyle);
    LblRDSStateRT2->setAlignment(Qt::AlignCenter);
    LblRDSStateRT2->setGeometry(display.left() + 4, display.top() + 70, display.width() - 8, 19);
    Hint(Tr("Estado actual de los campos PS y RT dentro del dispositivo RDS"),
         {ImgRDSState, LblRDSStatePS, LblRDSStateRT1, LblRDSStateRT2});

    std::tie(BtnTxtOk, BtnTxtCancel, BtnTxtEdit) = EditButtons(tab, "Txt");

    Hint(Tr("Modo de emisión de texto del RDS, el modo dinámico requiere una "
            "conexión constante con el equipo RDS para realizar el scroll"),
         {Label23, CBoxTextMode});
    Hint(Tr("Texto estático de 8 caracteres que normalmente muestra el nombre de la emisora"),
         {LblPS});
    Hint(Tr("Text de 64 caracteres que se mostrará en el receptor de forma completa "
            "o en bloques de 8 caracteres según la configuración elegida"),
         {LblRT});
    Hint(Tr("Velocidad de texto dinámico (0 deshabbilitado, 4 más rápido), esta "
            "opción permite hacer dinámico el campo PS, mostrar el campo TEXT en el "
            "campo PS en bloques de 8 caractres."),
         {LblDRTS, TrkDRTS, LblDRTSValue});
    Hint(Tr("Esta opción permite cambiar automáticamente al campo PS / RT y de esta "
            "forma mostrar más de 8 caracteres en los receptores RDS"),
         {LblScrollText, ChkScrollText});
    Hint(Tr("Tipo de formato que se le dará al campo RT al distribuirse en los 8 "
            "caracteres del campo PS"),
         {CBoxScrollTextMode});

    TextTabAnchors = new AnchorLayout(tab, kTabDesignSize);
    using A = AnchorLayout;
    TextTabAnchors->Add(Bevel5, A::StretchX);
    TextTabAnchors->Add(BvbRDSState, A::StretchX);
    TextTabAnchors->Add(EdTextFromFile, A::StretchX);
    TextTabAnchors->Add(BtnTextFromFile, A::Right);
    TextTabAnchors->Add(EdNetworkAllowed, A::StretchX);
    TextTabAnchors->Add(LblNetworkStatus, A::StretchX);
    for (QPushButton* b : {BtnTxtOk, BtnTxtCancel, BtnTxtEdit}) {
        TextTabAnchors->Add(b, A::Right | A::Bottom);
    }
}

void TVexaRDSMainForm::BuildStationTab() {
    QWidget* tab = TBAdvanced;

    RightLabel(tab, "Label2", Tr("General:"), kLabelRight, 10);
    auto* bevel1 = MakeBevelLine(tab, "Bevel1", kInputLeft, 10, 544);

    const QString piHint = Tr("Identificación de la red de emisoras");
    auto* label1 = RightLabel(tab, "Label1", Tr("PI:"), kLabelRight, 35);
    EdAdvPI = Make<QLineEdit>(tab, "EdAdvPI");
    EdAdvPI->setGeometry(kInputLeft, 32, 44, kRowHeight);
    EdAdvPI->setMaxLength(kPiFieldLength);
    QFont courier = FixedFont(12);
    EdAdvPI->setFont(courier);
    EdAdvPI->setText(QStringLiteral("FFFF"));
    label1->setBuddy(EdAdvPI);
    Hint(piHint, {label1, EdAdvPI});

    const QString diHint = Tr("Tipo de señal estereo");
    auto* label5 = RightLabel(tab, "Label5", Tr("DI:"), 325, 35, 60);
    CBoxAdvDI = DropDown(tab, "CBoxAdvDI", FromUtf8List(kDiItems), 331, 32, 154);
    label5->setBuddy(CBoxAdvDI);
    Hint(diHint, {label5, CBoxAdvDI});

    const QString ptyHint = Tr("Tipo de programación");
    auto* label4 = RightLabel(tab, "Label4", Tr("PTY:"), kLabelRight, 62);
    CBoxAdvPTY = DropDown(tab, "CBoxAdvPTY", FromUtf8List(kPtyItems), kInputLeft, 59, 154);
    label4->setBuddy(CBoxAdvPTY);
    Hint(ptyHint, {label4, CBoxAdvPTY});

    const QString msHint = Tr("Tipo de emisión (música / conversación)");
    auto* label6 = RightLabel(tab, "Label6", Tr("MS:"), 325, 62, 60);
    CBoxAdvMS = DropDown(tab, "CBoxAdvMS", FromUtf8List(kMsItems), 331, 59, 154);
    label6->setBuddy(CBoxAdvMS);
    Hint(msHint, {label6, CBoxAdvMS});

    // The PTY list grows to its longest programme type; the DI and MS column moves with it.
    const int ptyGrowth = FittingWidth(CBoxAdvPTY) - CBoxAdvPTY->width();
    CBoxAdvPTY->resize(CBoxAdvPTY->width() + ptyGrowth, CBoxAdvPTY->height());
    for (QWidget* w : std::initializer_list<QWidget*>{label5, CBoxAdvDI, label6, CBoxAdvMS}) {
        w->move(w->x() + ptyGrowth, w->y());
    }

    RightLabel(tab, "Label7", Tr("Info de Tráfico:"), kLabelRight, 97);
    auto* bevel2 = MakeBevelLine(tab, "Bevel2", kInputLeft, 97, 544);
    const QString tpHint = Tr("La emisora brinda información de tráfico");
    auto* label8 = RightLabel(tab, "Label8", Tr("TP:"), kLabelRight, 122);
    ChkAdvTP = Make<QCheckBox>(tab, "ChkAdvTP");
    ChkAdvTP->setGeometry(kInputLeft, 119, 18, kRowHeight);
    ChkAdvTP->setAccessibleName(QStringLiteral("TP"));
    label8->setBuddy(ChkAdvTP);
    Hint(tpHint, {label8, ChkAdvTP});
    const QString taHint = Tr("La emisora brinda alertas de tráfico");
    auto* label10 = RightLabel(tab, "Label10", Tr("TA:"), 179, 122, 40);
    ChkAdvTA = Make<QCheckBox>(tab, "ChkAdvTA");
    ChkAdvTA->setGeometry(185, 119, 18, kRowHeight);
    ChkAdvTA->setAccessibleName(QStringLiteral("TA"));
    label10->setBuddy(ChkAdvTA);
    Hint(taHint, {label10, ChkAdvTA});

    RightLabel(tab, "Label3", Tr("Frec. Alternativas:"), kLabelRight, 157);
    auto* bevel4 = MakeBevelLine(tab, "Bevel4", kInputLeft, 157, 544);
    const QString afHint = Tr("Frecuencia alternativa dentro de la red de emisoras");
    const int rows[] = {182, 209, 236};
    const int labelRights[] = {117, 253, 389};
    const int boxLefts[] = {123, 259, 395};
    for (int n = 0; n < kAfCount; ++n) {
        const int row = n / 3;
        const int col = n % 3;
        const QByteArray labelName = "LblAF" + QByteArray::number(n + 1);
        const QByteArray boxName = "CBoxAdvAF" + QByteArray::number(n + 1);
        auto* label = RightLabel(tab, labelName.constData(), Tr("AF %1:").arg(n + 1),
                                 labelRights[col], rows[row], 60);
        CBoxAdvAF[n] = DropDown(tab, boxName.constData(), {}, boxLefts[col], rows[row] - 3, 90);
        label->setBuddy(CBoxAdvAF[n]);
        Hint(afHint, {label, CBoxAdvAF[n]});
    }

    RightLabel(tab, "Label9", Tr("Mantenimiento:"), kLabelRight, 271);
    auto* bevel6 = MakeBevelLine(tab, "Bevel6", kInputLeft, 271, 544);
    BtnAdvReadFromRDS =
        Button(tab, "BtnAdvReadFromRDS", Tr("Leer desde RDS"), kInputLeft, 296, 150);
    BtnAdvRestoreDefault =
        Button(tab, "BtnAdvRestoreDefault", Tr("Cargar valores por defecto"), 279, 296, 150);
    // Both maintenance buttons as wide as the wider caption needs, six pixels apart.
    const int maintenanceWidth =
        std::max(FittingWidth(BtnAdvReadFromRDS, 150), FittingWidth(BtnAdvRestoreDefault, 150));
    BtnAdvReadFromRDS->resize(maintenanceWidth, BtnAdvReadFromRDS->height());
    BtnAdvRestoreDefault->setGeometry(BtnAdvReadFromRDS->geometry().right() + 7, 296,
                                      maintenanceWidth, BtnAdvRestoreDefault->height());

    std::tie(BtnAdvOk, BtnAdvCancel, BtnAdvEdit) = EditButtons(tab, "Adv");

    StationTabAnchors = new AnchorLayout(tab, kTabDesignSize);
    using A = AnchorLayout;
    for (QFrame* bevel : {bevel1, bevel2, bevel4, bevel6}) {
        StationTabAnchors->Add(bevel, A::StretchX);
    }
    for (QPushButton* b : {BtnAdvOk, BtnAdvCancel, BtnAdvEdit}) {
        StationTabAnchors->Add(b, A::Right | A::Bottom);
    }
}

void TVexaRDSMainForm::BuildConsoleTab() {
    QWidget* tab = TBTest;
    RightLabel(tab, "Label11", Tr("General:"), kLabelRight, 10);
    auto* bevel3 = MakeBevelLine(tab, "Bevel3", kInputLeft, 10, 544);
    auto* label12 = RightLabel(tab, "Label12", Tr("Comando:"), kLabelRight, 35);
    EdTestCmd = Make<QLineEdit>(tab, "EdTestCmd");
    EdTestCmd->setGeometry(kInputLeft, 32, 544, kRowHeight);
    EdTestCmd->setText(QStringLiteral("PS?"));
    label12->setBuddy(EdTestCmd);
    BtnTestSend = Button(tab, "BtnTestSend", Tr("Enviar"), kInputLeft, 59, 73);
    auto* label25 = RightLabel(tab, "Label25", Tr("Log:"), kLabelRight, 97);
    auto* bevel7 = MakeBevelLine(tab, "Bevel7", kInputLeft, 97, 544);
    LogMemo = Make<QPlainTextEdit>(tab, "LogMemo");
    LogMemo->setGeometry(kInputLeft, 121, 544, 315);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setMaximumBlockCount(300);
    LogMemo->setFont(FixedFont(11));
    label25->setBuddy(LogMemo);
    setTabOrder(EdTestCmd, BtnTestSend);
    setTabOrder(BtnTestSend, LogMemo);

    ConsoleTabAnchors = new AnchorLayout(tab, kTabDesignSize);
    using A = AnchorLayout;
    ConsoleTabAnchors->Add(bevel3, A::StretchX);
    ConsoleTabAnchors->Add(bevel7, A::StretchX);
    ConsoleTabAnchors->Add(EdTestCmd, A::StretchX);
    ConsoleTabAnchors->Add(LogMemo, A::StretchX | A::StretchY);
}
