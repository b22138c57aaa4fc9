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
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "app/AppIcon.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/Mnemonics.h"
#include "app/QtText.h"
#include "app/Rows.h"
#include "app/Widgets.h"
#include "settings/domain/DebugLog.h"
#include "station/domain/AfCodes.h"

namespace {

using namespace form;

// Design size of a tab page; controls anchored right or bottom keep their distance
// to that edge as the window grows.
constexpr QSize kTabDesignSize(682, 452);
// The first column's labels end at x 117 and its inputs start at x 123, leaving a six-pixel gap
// between a label and its input.
constexpr int kLabelRight = 117;  // first-column labels end here
constexpr int kLabelWidth = 117;
constexpr int kInputLeft = 123;  // first-column inputs start here
constexpr int kRowHeight = 21;
// The tabs' rows: a list is a pixel taller than a field, and shows 16 entries open.
constexpr form::Grid kTabGrid{kLabelRight, kLabelWidth, kRowHeight, kRowHeight + 1, 16};

// The design widths were made for a narrower font than the one shown here: a list or a
// button at least as wide as designed, and wide enough for its longest text.
int FittingWidth(QComboBox* box) {
    // The option is filled from the box itself, so the style measures with the box's own font,
    // state and frame.
    QStyleOptionComboBox option;
    option.initFrom(box);
    // This is the width left for text once the style has taken its frame and drop-down arrow,
    // which is narrower than the box.
    const int field =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width();
    // Every item is measured, including ones not currently shown, so the box fits whichever entry
    // is chosen later.
    int longest = 0;
    for (int i = 0; i < box->count(); ++i) {
        longest = std::max(longest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    }
    constexpr int kTextSlack = 4;  // the style draws the text a little inside its field
    // The box grows only by its shortfall and never shrinks. For example, with width 154, a text
    // field of 130 and a longest item of 150, it returns 154 + (150 + 4 - 130) = 178.
    return box->width() + std::max(0, longest + kTextSlack - field);
}

// For example, with a design width of 150 and a caption 160 pixels wide, it returns max(150, 176)
// = 176.
int FittingWidth(const QPushButton* button, int designWidth) {
    constexpr int kButtonPadding = 16;
    return std::max(designWidth,
                    button->fontMetrics().horizontalAdvance(button->text()) + kButtonPadding);
}

// Gives every listed widget the same tooltip, so a caption and its input show one hint.
void Hint(const QString& hint, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        w->setToolTip(hint);
    }
}

// A section heading: a first-column label and a sunken line across the tab.
std::pair<QLabel*, QFrame*> Heading(QWidget* tab, const char* labelName, const QString& caption,
                                    const char* lineName, int y) {
    // The label sits three pixels above the line's y so its text lines up with the line. The line
    // starts at the input column and runs 544 pixels, to x 667.
    QLabel* label =
        RightLabel(tab, labelName, caption, kLabelRight, y - 3, kLabelWidth, kRowHeight);
    return {label, MakeBevelLine(tab, lineName, kInputLeft, y, 544)};
}

// The network row's fields follow each other from the port's caption; the senders' field
// reaches the right edge of the design.
void PlaceNetworkRow(QLabel* portCaption, QLineEdit* port, QCheckBox* open, QLineEdit* allowed) {
    // Making the port the caption's buddy lets the caption's mnemonic focus the port field.
    portCaption->setBuddy(port);
    // The row's table gives these widgets an x and width of 0. This runs after AddRows and depends
    // on the caption's geometry as AddRows left it.
    port->move(portCaption->geometry().right() + 4, port->y());
    constexpr int kCheckIndicatorRoom = 32;  // the box, its spacing and the frame
    // The checkbox is 14 pixels after the port and exactly as wide as its caption plus the
    // indicator room, so the allowed field can start right after it.
    open->setGeometry(port->geometry().right() + 14, open->y(),
                      open->fontMetrics().horizontalAdvance(open->text()) + kCheckIndicatorRoom,
                      kRowHeight);
    // The allowed field starts six pixels after the checkbox. Its width makes it end at x 667,
    // where the heading lines and the "..." button also end.
    allowed->setGeometry(open->geometry().right() + 6, allowed->y(),
                         667 - open->geometry().right() - 6, kRowHeight);
}

// Both bounds are included: Numbers(4, 30) gives the 27 strings "4" to "30". It returns an empty
// list when from > to.
QStringList Numbers(int from, int to) {
    QStringList numbers;
    for (int n = from; n <= to; ++n) {
        numbers << QString::number(n);
    }
    return numbers;
}

// The edit buttons of a tab, named Btn<infix>Ok, Btn<infix>Cancel and Btn<infix>Edit:
// "Editar" at rest; "Aceptar" and "Cancelar" above it, hidden and off until editing.
std::tuple<QPushButton*, QPushButton*, QPushButton*> EditButtons(QWidget* tab, const char* infix) {
    // The name is built as "Btn" + infix + role, so EditButtons(tab, "Txt") names "BtnTxtOk",
    // "BtnTxtCancel" and "BtnTxtEdit".
    const auto name = [infix](const char* role) { return QByteArray("Btn") + infix + role; };
    // OK ends at 515 + 73 = 588, six pixels before Cancel at 594. Cancel and OK start at y 408,
    // and SetEditState later moves them down to Edit's y of 424.
    auto* ok = Button(tab, name("Ok").constData(), Tr("Aceptar"), 515, 408, 73);
    auto* cancel = Button(tab, name("Cancel").constData(), Tr("Cancelar"), 594, 408, 73);
    auto* edit = Button(tab, name("Edit").constData(), Tr("Editar"), 594, 424, 73);
    // Only Edit is usable at first; SetEditState swaps which of the three are shown.
    for (QPushButton* b : {ok, cancel}) {
        b->setEnabled(false);
        b->setVisible(false);
    }
    return {ok, cancel, edit};
}

// N comes from the array, so a table of any length becomes a list with one entry per item, in
// array order, each passed through Tr as a std::string.
template <size_t N>
QStringList FromUtf8List(const std::array<std::string_view, N>& items) {
    QStringList list;
    for (const auto item : items) {
        list << Tr(std::string(item));
    }
    return list;
}

}  // namespace

// Creates the top panel, the tab pages, the status bar, the timer, the tray menu and the
// mnemonics. The tab builders must run before Mnemonics, which receives buttons those builders
// create.
void TVexaRDSMainForm::BuildUi() {
    setObjectName(QStringLiteral("TVexaRDSMainForm"));
    setWindowIcon(AppIcon());
    setFont(DesignFont());

    // A zero-margin, zero-spacing column makes the panel and the tabs fill the window edge to
    // edge.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    Panel1 = Make<QFrame>(central, "Panel1");
    // The panel's fixed 35-pixel height matches the about image's fixed 35-pixel height below.
    Panel1->setFixedHeight(35);
    Panel1->setAutoFillBackground(true);
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, QColor(0x6d, 0x6d, 0x6d));  // grey text colour
    Panel1->setPalette(panelPalette);
    // Both buttons keep fixed coordinates inside the panel: x 8 and x 104, each 90 wide, six
    // pixels apart.
    BtnConnect = Button(Panel1, "BtnConnect", Tr("Conectar"), 8, 6, 90);
    BtnOptions = Button(Panel1, "BtnOptions", Tr("Configuración..."), 104, 6, 90);
    ImgAbout = Make<ClickableLabel>(Panel1, "ImgAbout");
    ImgAbout->setCursor(Qt::PointingHandCursor);
    ImgAbout->setPixmap(AppIcon().pixmap(31, 31));
    ImgAbout->setAlignment(Qt::AlignCenter);
    ImgAbout->setAccessibleName(Tr("Acerca de"));
    // This row lays out only the about image, which the leading stretch pushes to the panel's
    // right edge. The two buttons are not in the layout.
    auto* panelRow = new QHBoxLayout(Panel1);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->addStretch(1);
    ImgAbout->setFixedSize(62, 35);
    panelRow->addWidget(ImgAbout);
    column->addWidget(Panel1);

    PageControl1 = Make<QTabWidget>(central, "PageControl1");
    // Stretch factor 1 gives the tabs all the height the fixed panel does not take.
    column->addWidget(PageControl1, 1);
    // The pages are created without a parent; addTab then makes the tab widget their parent.
    TBBasic = Make<QWidget>(nullptr, "TBBasic");
    TBAdvanced = Make<QWidget>(nullptr, "TBAdvanced");
    TBSchedule = Make<QWidget>(nullptr, "TBSchedule");
    TBTest = Make<QWidget>(nullptr, "TBTest");
    PageControl1->addTab(TBBasic, Tr("Texto RDS"));
    PageControl1->addTab(TBAdvanced, Tr("Opciones Avanzadas"));
    PageControl1->addTab(TBSchedule, Tr("Programación"));
    PageControl1->addTab(TBTest, Tr("Prueba de Comandos"));
    // The builders run after the pages exist because each one uses its page member as the parent
    // of its widgets.
    BuildTextTab();
    BuildStationTab();
    BuildScheduleTab();
    BuildConsoleTab();
    BuildOnAirTab();
    PageControl1->setCurrentIndex(0);

    // The status text takes all free width because of stretch 1, while the schedule label stays at
    // the right as a permanent widget.
    StatusBar1 = Make<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    StatusText1 = Make<QLabel>(StatusBar1, "StatusText1");
    StatusText1->setText(Tr("Sistema detenido"));
    StatusBar1->addWidget(StatusText1, 1);
    // The programme of the schedule on the air, when there is one.
    LblScheduleOnAir = Make<QLabel>(StatusBar1, "LblScheduleOnAir");
    LblScheduleOnAir->setVisible(false);
    StatusBar1->addPermanentWidget(LblScheduleOnAir);
    setStatusBar(StatusBar1);

    // The timer is only configured here with a 500 ms interval; FormCreate starts it after loading
    // settings.
    MainTimer = new QTimer(this);
    MainTimer->setObjectName(QStringLiteral("MainTimer"));
    MainTimer->setInterval(500);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MnuRestoreApp = PopupMenu1->addAction(ProgramName() + QStringLiteral("..."));
    MnuRestoreApp->setObjectName(QStringLiteral("MnuRestoreApp"));
    QFont bold = MnuRestoreApp->font();
    bold.setBold(true);
    // The restore entry is also the menu's default action and is shown in bold.
    MnuRestoreApp->setFont(bold);
    PopupMenu1->setDefaultAction(MnuRestoreApp);
    PopupMenu1->addSeparator();
    MnuAbbout = PopupMenu1->addAction(Tr("Acerca de..."));
    MnuAbbout->setObjectName(QStringLiteral("MnuAbbout"));
    PopupMenu1->addSeparator();
    MnuExit = PopupMenu1->addAction(Tr("Salir"));
    MnuExit->setObjectName(QStringLiteral("MnuExit"));

    // The tray icon is created hidden; the constructor shows it later, once the event loop runs.
    TrayIcon1 = new QSystemTrayIcon(AppIcon(), this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(ProgramName());
    TrayIcon1->setContextMenu(PopupMenu1);

    // Each AddPage list holds the buttons of one tab, given in the order the tabs were added.
    Mnemonics mnemonics(this);
    mnemonics.AddCommon(PageControl1, {BtnConnect, BtnOptions});
    mnemonics.AddPage({BtnTxtOk, BtnTxtCancel, BtnTxtEdit, BtnTxtReadFromRDS, ChkNetworkOpen});
    mnemonics.AddPage(
        {BtnAdvOk, BtnAdvCancel, BtnAdvEdit, BtnAdvReadFromRDS, BtnAdvRestoreDefault});
    mnemonics.AddPage({BtnSchedOk, BtnSchedCancel, BtnSchedEdit, ChkRTFixed});
    mnemonics.AddPage({BtnTestSend});

    // Client area 690 x 536 as designed; never smaller, so nothing is cut.
    resize(690, 536);
    // The minimum equals the design size, so the anchor layouts only ever grow controls and never
    // push them past the design.
    setMinimumSize(690, 536);
}

// Lays out the RDS text tab from a table of rows. It then places the network row, picks the
// default seconds per block, adds the state panel and the edit buttons, and anchors what follows
// the right edge.
void TVexaRDSMainForm::BuildTextTab() {
    QWidget* tab = TBBasic;
    // FixedFont(12) is the measure for the RT field's width and for the ruler drawn under it.
    const QFontMetrics fixedMetrics(FixedFont(12));
    // Advances are fractional: measure whole runs, not one character times the count.
    const int rtWidth = fixedMetrics.horizontalAdvance(QString(kRtWidth, QLatin1Char('M'))) + 14;
    // The ruler is eight segments of '|' plus seven dots, with a closing '|'. In a fixed-pitch
    // font each bar marks the start of an eight-character block of RT.
    const QString rtGrid =
        QStringLiteral("|.......|.......|.......|.......|.......|.......|.......|.......|");
    const QString drtsHint =
        Tr("Velocidad de texto dinámico (0 deshabbilitado, 4 más rápido), esta "
           "opción permite hacer dinámico el campo PS, mostrar el campo TEXT en el "
           "campo PS en bloques de 8 caractres.");
    const QString portHint = Tr("Puerto TCP y UDP en el que se recibe el texto (1 a 65535)");
    const QString openHint =
        Tr("Sin marcar, solo se recibe texto de este mismo equipo. Marcado, también "
           "de los equipos indicados: direcciones o redes separadas por comas");

    // Only the heading line is kept, for anchoring; the label is stored in Label24.
    std::tie(Label24, Bevel5) = Heading(tab, "Label24", Tr("Texto:"), "Bevel5", 10);
    const Row rows[] = {
        {Label{"Label23", Tr("Modo:"), &Label23},
         List{&CBoxTextMode,
              "CBoxTextMode",
              {kInputLeft, 32, 360},
              {Tr("Estático (no requiere conexión continua con el equipo)"),
               Tr("Dinámico (requiere conexión continua con el equipo)")}},
         Tr("Modo de emisión de texto del RDS, el modo dinámico requiere una "
            "conexión constante con el equipo RDS para realizar el scroll")},
        {Label{"LblPS", Tr("PS:"), &LblPS},
         Edit{&EdPS, "EdPS", {kInputLeft, 59, 86}, kPsWidth, Face::FixedPitch},
         Tr("Texto estático de 8 caracteres que normalmente muestra el nombre de la emisora"),
         {},
         RowOption::HintOnLabelOnly},
        {Label{"LblDRTS", Tr("DRTS:"), &LblDRTS, 331, 100},
         Slide{&TrkDRTS, "TrkDRTS", {337, 59, 130}, 0, 4}, drtsHint},
        {Label{}, Caption{&LblDRTSValue, "LblDRTSValue", 473, 59, QStringLiteral("0")}, drtsHint},
        {Label{"LblRT", Tr("RT:"), &LblRT},
         Edit{&EdRT, "EdRT", {kInputLeft, 86, rtWidth}, kRtWidth, Face::FixedPitch},
         Tr("Text de 64 caracteres que se mostrará en el receptor de forma completa "
            "o en bloques de 8 caracteres según la configuración elegida"),
         {},
         RowOption::HintOnLabelOnly},
        // Under the edit's text: the edit draws its text a frame and a margin in.
        {Label{}, Text{&LblRTGrid,
                       "LblRTGrid",
                       {kInputLeft + 3, 107, fixedMetrics.horizontalAdvance(rtGrid) + 4},
                       fixedMetrics.height(),
                       rtGrid,
                       Face::FixedPitch}},
        {Label{}, Push{&BtnTxtReadFromRDS,
                       "BtnTxtReadFromRDS",
                       {kInputLeft, 130, 150},
                       Tr("Leer desde RDS")}},
        {Label{"LblTextFromFile", Tr("Leer desde archivo:"), &LblTextFromFile},
         Check{&ChkTextFromFile, "ChkTextFromFile", {kInputLeft, 132, 18}},
         Tr("Esta opción permite reemplazar el campo RT por el contenido de la primer línea de "
            "un archivo de texto"),
         Tr("Leer desde archivo"), RowOption::NotBuddy},
        {Label{},
         Edit{&EdTextFromFile, "EdTextFromFile", {145, 132, 494}},
         {},
         Tr("Archivo de texto")},
        {Label{},
         Push{&BtnTextFromFile, "BtnTextFromFile", {643, 131, 24}, QStringLiteral("...")},
         {},
         Tr("Elegir archivo de texto")},
        // The network input: a source beside the text file, and what it received last.
        {Label{"LblTextFromNetwork", Tr("Recibir por red:"), &LblTextFromNetwork},
         Check{&ChkTextFromNetwork, "ChkTextFromNetwork", {kInputLeft, 159, 18}},
         Tr("Esta opción permite reemplazar el campo RT por cada línea de texto que "
            "reciba el programa por TCP o UDP en este puerto (por ejemplo, el tema "
            "que está sonando, enviado por el sistema de automatización)"),
         Tr("Recibir por red"), RowOption::NotBuddy},
        // Placed after their captions below.
        {Label{}, Caption{&LblNetworkPort, "LblNetworkPort", 145, 159, Tr("Puerto:")}, portHint},
        {Label{}, Edit{&EdNetworkPort, "EdNetworkPort", {0, 159, 56}, 5}, portHint},
        {Label{},
         Check{&ChkNetworkOpen, "ChkNetworkOpen", {0, 159, 0}, Tr("Aceptar también desde:")},
         openHint},
        {Label{}, Edit{&EdNetworkAllowed, "EdNetworkAllowed", {0, 159, 0}}, openHint,
         Tr("Equipos que pueden enviar el texto")},
        {Label{}, Text{&LblNetworkStatus, "LblNetworkStatus", {145, 186, 522}, kRowHeight}},
        {Label{"LblScrollText", Tr("Desplazar texto:"), &LblScrollText},
         Check{&ChkScrollText, "ChkScrollText", {kInputLeft, 213, 18}, {}, /*checked=*/true},
         Tr("Esta opción permite cambiar automáticamente al campo PS / RT y de esta "
            "forma mostrar más de 8 caracteres en los receptores RDS"),
         Tr("Desplazar texto"), RowOption::NotBuddy},
        {Label{},
         List{&CBoxScrollTextMode,
              "CBoxScrollTextMode",
              {145, 213, 180},
              {Tr("Por bloques formateados"), Tr("Por bloques no formateados"),
               Tr("Por caracteres")}},
         Tr("Tipo de formato que se le dará al campo RT al distribuirse en los 8 "
            "caracteres del campo PS")},
        {Label{"LblSecsPerBlock", Tr("Segundos por bloque:"), &LblSecsPerBlock, 461, 130},
         List{&CBoxSecsPerBlock, "CBoxSecsPerBlock", {467, 213, 48}, Numbers(4, 30)}},
        {Label{"LblCharsPerBlock", Tr("de:"), &LblCharsPerBlock, 545, 28},
         List{&CBoxCharsPerBlock, "CBoxCharsPerBlock", {551, 213, 40}, Numbers(1, 8)}},
        {Label{}, Caption{&LblCharsPerBlock2, "LblCharsPerBlock2", 597, 213, Tr("caracteres")}},
    };
    // AddRows creates each widget and sets the member pointers named in the rows. Every step below
    // reads those pointers, so it must come first.
    AddRows(tab, kTabGrid, rows);

    // This must run after AddRows, since the network row's port, checkbox and allowed field were
    // given x 0 and width 0.
    PlaceNetworkRow(LblNetworkPort, EdNetworkPort, ChkNetworkOpen, EdNetworkAllowed);
    // The list starts on the default from a fresh TRDSTxtOptions: a default of 8 selects index 4.
    // A default outside 4 to 30 makes findText return -1, which leaves no item selected.
    CBoxSecsPerBlock->setCurrentIndex(CBoxSecsPerBlock->findText(
        QString::number(TRDSTxtOptions{}.SecsPerBlock), Qt::MatchExactly));

    // The state panel goes under its own heading at y 169, below the text rows.
    BuildRdsStatePanel(tab);
    std::tie(BtnTxtOk, BtnTxtCancel, BtnTxtEdit) = EditButtons(tab, "Txt");

    // Widgets not added here are not anchored.
    TextTabAnchors = new AnchorLayout(tab, kTabDesignSize);
    using A = AnchorLayout;
    TextTabAnchors->Add(Bevel5, A::StretchX);
    TextTabAnchors->Add(BvbRDSState, A::StretchX);
    TextTabAnchors->Add(EdTextFromFile, A::StretchX);
    // The "..." button ends at 643 + 24 = 667, so it follows the right edge while the file field
    // in front of it stretches.
    TextTabAnchors->Add(BtnTextFromFile, A::Right);
    TextTabAnchors->Add(EdNetworkAllowed, A::StretchX);
    TextTabAnchors->Add(LblNetworkStatus, A::StretchX);
    // SetEditState calls Moved after shifting OK and Cancel, so these anchors pick up their new
    // positions.
    for (QPushButton* b : {BtnTxtOk, BtnTxtCancel, BtnTxtEdit}) {
        TextTabAnchors->Add(b, A::Right | A::Bottom);
    }
}

// The device's PS and RT as a receiver's display shows them.
void TVexaRDSMainForm::BuildRdsStatePanel(QWidget* tab) {
    // The heading is at y 169; its label and line are kept so the line can stretch with the tab.
    std::tie(LblRDSState, BvbRDSState) =
        Heading(tab, "LblRDSState", Tr("Estado RDS:"), "BvbRDSState", 169);
    ImgRDSState = Make<RdsStatePicture>(tab, "ImgRDSState");
    // The picture is centred under the heading line: (544 - 494) / 2 = 25, so it spans x 148 to
    // 642.
    ImgRDSState->setGeometry(kInputLeft + (544 - 494) / 2, 192, 494, 139);
    ImgRDSState->setAccessibleName(Tr("Estado RDS"));
    // The labels are children of the tab, not of the picture, so the display rectangle is moved
    // into tab coordinates.
    const QRect display = ImgRDSState->DisplayRect().translated(ImgRDSState->pos());
    // One line of the display: light text on its dark glass, centred.
    const auto line = [tab, display](const char* name, const QFont& font, int top, int height) {
        auto* label = Make<QLabel>(tab, name);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #A7A7A7; background-color: #0B0C0E;"));
        label->setAlignment(Qt::AlignCenter);
        // Each line is inset four pixels on both sides of the display and placed at `top` below
        // its upper edge.
        label->setGeometry(display.left() + 4, display.top() + top, display.width() - 8, height);
        return label;
    };
    // With integer division, 19 * 2 / 3 + 1 = 12 + 1 = 13.
    const QFont rtFont = FixedFont(19 * 2 / 3 + 1, true);
    // The PS line fills 6 to 46 below the display's top; the two RT lines fill 50 to 69 and 70 to
    // 89.
    LblRDSStatePS = line("LblRDSStatePS", FixedFont(32, true), 6, 40);
    LblRDSStateRT1 = line("LblRDSStateRT1", rtFont, 50, 19);
    LblRDSStateRT2 = line("LblRDSStateRT2", rtFont, 70, 19);
    Hint(Tr("Estado actual de los campos PS y RT dentro del dispositivo RDS"),
         {ImgRDSState, LblRDSStatePS, LblRDSStateRT1, LblRDSStateRT2});
}

// Lays out the station tab: general fields, traffic flags, a three-by-three grid of alternative
// frequencies, and the maintenance buttons. Only the heading lines and the edit buttons are
// anchored.
void TVexaRDSMainForm::BuildStationTab() {
    QWidget* tab = TBAdvanced;

    // Only the line is kept, for stretching; the label is not stored.
    QFrame* bevel1 = Heading(tab, "Label2", Tr("General:"), "Bevel1", 10).second;
    // The DI and MS labels are captured through the row's pointer so they can be shifted along
    // with their lists after the PTY list grows.
    QLabel* diLabel = nullptr;
    QLabel* msLabel = nullptr;
    const Row general[] = {
        {Label{"Label1", Tr("PI:")},
         Edit{&EdAdvPI,
              "EdAdvPI",
              {kInputLeft, 32, 44},
              kPiFieldLength,
              Face::FixedPitch,
              QStringLiteral("FFFF")},
         Tr("Identificación de la red de emisoras")},
        {Label{"Label5", Tr("DI:"), &diLabel, 325, 60},
         List{&CBoxAdvDI, "CBoxAdvDI", {331, 32, 154}, FromUtf8List(kDiItems)},
         Tr("Tipo de señal estereo")},
        {Label{"Label4", Tr("PTY:")},
         List{&CBoxAdvPTY, "CBoxAdvPTY", {kInputLeft, 59, 154}, FromUtf8List(kPtyItems)},
         Tr("Tipo de programación")},
        {Label{"Label6", Tr("MS:"), &msLabel, 325, 60},
         List{&CBoxAdvMS, "CBoxAdvMS", {331, 59, 154}, FromUtf8List(kMsItems)},
         Tr("Tipo de emisión (música / conversación)")}};
    AddRows(tab, kTabGrid, general);
    // The PTY list grows to its longest programme type; the DI and MS column moves with it.
    const int ptyGrowth = FittingWidth(CBoxAdvPTY) - CBoxAdvPTY->width();
    CBoxAdvPTY->resize(CBoxAdvPTY->width() + ptyGrowth, CBoxAdvPTY->height());
    // The DI and MS labels and lists all move right by the same amount, so the second column keeps
    // its spacing from PTY.
    for (QWidget* w : std::initializer_list<QWidget*>{diLabel, CBoxAdvDI, msLabel, CBoxAdvMS}) {
        w->move(w->x() + ptyGrowth, w->y());
    }

    QFrame* bevel2 = Heading(tab, "Label7", Tr("Info de Tráfico:"), "Bevel2", 97).second;
    const Row traffic[] = {
        {Label{"Label8", Tr("TP:")}, Check{&ChkAdvTP, "ChkAdvTP", {kInputLeft, 119, 18}},
         Tr("La emisora brinda información de tráfico"), QStringLiteral("TP")},
        {Label{"Label10", Tr("TA:"), nullptr, 179, 40},
         Check{&ChkAdvTA, "ChkAdvTA", {185, 119, 18}}, Tr("La emisora brinda alertas de tráfico"),
         QStringLiteral("TA")}};
    AddRows(tab, kTabGrid, traffic);

    QFrame* bevel4 = Heading(tab, "Label3", Tr("Frec. Alternativas:"), "Bevel4", 157).second;
    // Three rows of three, numbered along each row.
    const QString afHint = Tr("Frecuencia alternativa dentro de la red de emisoras");
    // The columns are 136 pixels apart: labels end at 117, 253 and 389, and lists start six pixels
    // later.
    const int tops[] = {179, 206, 233};
    const int labelRights[] = {117, 253, 389};
    const int boxLefts[] = {123, 259, 395};
    // n % 3 picks the column and n / 3 the row, and tops has three rows, so the grid holds up to
    // nine. For example, n = 4 gives column 1 and row 1, at x 259 and y 206, named LblAF5 and
    // CBoxAdvAF5.
    for (int n = 0; n < kAfCount; ++n) {
        // The names and captions count from 1, while the index into CBoxAdvAF counts from 0.
        const QByteArray labelName = "LblAF" + QByteArray::number(n + 1);
        const QByteArray boxName = "CBoxAdvAF" + QByteArray::number(n + 1);
        AddRow(
            tab, kTabGrid,
            {Label{labelName.constData(), Tr("AF %1:").arg(n + 1), nullptr, labelRights[n % 3], 60},
             List{&CBoxAdvAF[n], boxName.constData(), {boxLefts[n % 3], tops[n / 3], 90}}, afHint});
    }

    QFrame* bevel6 = Heading(tab, "Label9", Tr("Mantenimiento:"), "Bevel6", 271).second;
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

    // Edit, OK and Cancel get the same design positions as on the text tab.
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

// Lays out the command test tab: a command field, a send button and a log that stretches with the
// tab in both directions.
void TVexaRDSMainForm::BuildConsoleTab() {
    QWidget* tab = TBTest;
    QFrame* bevel3 = Heading(tab, "Label11", Tr("General:"), "Bevel3", 10).second;
    auto* label12 =
        RightLabel(tab, "Label12", Tr("Comando:"), kLabelRight, 32, kLabelWidth, kRowHeight);
    EdTestCmd = Make<QLineEdit>(tab, "EdTestCmd");
    EdTestCmd->setGeometry(kInputLeft, 32, 544, kRowHeight);
    // The field starts with the command "PS?".
    EdTestCmd->setText(QStringLiteral("PS?"));
    label12->setBuddy(EdTestCmd);
    BtnTestSend = Button(tab, "BtnTestSend", Tr("Enviar"), kInputLeft, 59, 73);
    auto [label25, bevel7] = Heading(tab, "Label25", Tr("Log:"), "Bevel7", 97);
    LogMemo = Make<QPlainTextEdit>(tab, "LogMemo");
    // The log spans y 121 to 436 and x 123 to 667, like the heading lines.
    LogMemo->setGeometry(kInputLeft, 121, 544, 315);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Past kMaxLogMemoLines blocks, QPlainTextEdit drops the oldest lines from the top.
    LogMemo->setMaximumBlockCount(kMaxLogMemoLines);
    LogMemo->setFont(FixedFont(11));
    label25->setBuddy(LogMemo);
    // Tab moves from the command to Send and then to the log.
    setTabOrder(EdTestCmd, BtnTestSend);
    setTabOrder(BtnTestSend, LogMemo);

    ConsoleTabAnchors = new AnchorLayout(tab, kTabDesignSize);
    using A = AnchorLayout;
    ConsoleTabAnchors->Add(bevel3, A::StretchX);
    ConsoleTabAnchors->Add(bevel7, A::StretchX);
    ConsoleTabAnchors->Add(EdTestCmd, A::StretchX);
    // Only the log also grows downward, taking all extra height.
    ConsoleTabAnchors->Add(LogMemo, A::StretchX | A::StretchY);
}
