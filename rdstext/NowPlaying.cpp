// The now-playing inputs: the one door through which a text from outside (the command
// to the running program, the network input) reaches the dynamic text, the choice of
// source on the text tab, and the network row with its status.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/ServiceManager.h"
#include "device/domain/Commands.h"
#include "rdstext/NetworkInput.h"
#include "rdstext/domain/NowPlaying.h"
#include "rdstext/domain/TextFile.h"
#include "settings/domain/DebugLog.h"

namespace {

// The time of day of a local day count, as the tab shows it.
QString TimeOfDay(TDateTime when) {
    const double fraction = when - std::floor(when);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround(fraction * kMsPerDay)) %
                                           static_cast<int>(kMsPerDay))
        .toString(QStringLiteral("HH:mm:ss"));
}

QString OriginText(TVexaRDSMainForm::NowPlayingOrigin origin, const QString& sender) {
    switch (origin) {
        case TVexaRDSMainForm::NowPlayingOrigin::Command:
            return QStringLiteral("command");
        case TVexaRDSMainForm::NowPlayingOrigin::Network:
            return QStringLiteral("network (%1)").arg(sender);
        case TVexaRDSMainForm::NowPlayingOrigin::Web:
            break;
    }
    return QStringLiteral("web (%1)").arg(sender);
}

// The status shows its full text as the hint, and as much of it as fits.
void ElideToWidth(QLabel* label) {
    label->setText(label->fontMetrics().elidedText(label->toolTip(), Qt::ElideRight,
                                                   label->contentsRect().width()));
}

// Fits the status again when the window's width changes.
class ElideOnResize final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            ElideToWidth(static_cast<QLabel*>(watched));
        }
        return false;
    }
};

}  // namespace

void TVexaRDSMainForm::WireNowPlaying() {
    LblNetworkStatus->installEventFilter(new ElideOnResize(LblNetworkStatus));
    NetworkInput = new NetworkTextInput(this);
    NetworkInput->setObjectName(QStringLiteral("NetworkInput"));
    connect(NetworkInput, &NetworkTextInput::LineReceived, this,
            [this](const QByteArray& line, bool cut, const QString& sender) {
                RunGuarded([&] {
                    if (cut) {
                        WriteLog("Now-playing line from " + sender.toStdString() + " cut at " +
                                 std::to_string(kMaxNetworkLineBytes) + " bytes.");
                    }
                    // A line cut at the bound is whole as far as the text goes: the
                    // shaping drops a character the cut split.
                    NowPlaying(std::string_view(line.constData(), static_cast<size_t>(line.size())),
                               NowPlayingOrigin::Network, sender);
                });
            });
    connect(NetworkInput, &NetworkTextInput::Note, this, [this](const QString& line) {
        RunGuarded([&] { WriteLog(Utf8ForLog(line.toStdString())); });
    });
    connect(NetworkInput, &NetworkTextInput::StateChanged, this,
            [this] { RunGuarded([this] { ShowNowPlayingStatus(); }); });

    EdNetworkPort->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,5}")), EdNetworkPort));
    // One source at a time: choosing the network leaves the file, and the other way round.
    connect(ChkTextFromNetwork, &QCheckBox::toggled, this, [this](bool on) {
        RunGuarded([&] {
            if (on) {
                ChkTextFromFile->setChecked(false);
            }
            ChkTextFromNetworkClick();
        });
    });
    connect(ChkTextFromFile, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            ChkTextFromNetwork->setChecked(false);
        }
    });
    connect(ChkNetworkOpen, &QCheckBox::toggled, this,
            [this] { RunGuarded([this] { ChkTextFromNetworkClick(); }); });
}

void TVexaRDSMainForm::ChkTextFromNetworkClick() {
    const bool network = ChkTextFromNetwork->isEnabled() && ChkTextFromNetwork->isChecked();
    EdNetworkPort->setEnabled(network);
    ChkNetworkOpen->setEnabled(network);
    EdNetworkAllowed->setEnabled(network && ChkNetworkOpen->isChecked());
}

bool TVexaRDSMainForm::NetworkFieldsValid() {
    if (CBoxTextMode->currentIndex() != kDynamicTextMode || !ChkTextFromNetwork->isChecked()) {
        return true;
    }
    if (!IsValidPort(ReadIntOr(EdNetworkPort->text().toStdString(), 0))) {
        Asker().Warning(this, Tr("El puerto para recibir por red debe ser un número "
                                 "entre 1 y 65535."));
        return false;
    }
    if (!ChkNetworkOpen->isChecked()) {
        return true;
    }
    QStringList invalid;
    const auto allowed = NetworkTextInput::ParseAllowed(EdNetworkAllowed->text(), &invalid);
    if (!invalid.isEmpty()) {
        Asker().Warning(this, Tr("No se reconoce «%1» como dirección de un equipo. "
                                 "Escriba direcciones como 192.168.1.20 o redes "
                                 "como 192.168.1.0/24, separadas por comas.")
                                  .arg(invalid.first()));
        return false;
    }
    if (allowed.isEmpty()) {
        Asker().Warning(this, Tr("Indique qué equipos de la red pueden enviar el "
                                 "texto (por ejemplo 192.168.1.20), o desmarque "
                                 "«Aceptar también desde:»."));
        return false;
    }
    // A network of length 0 holds every address: anyone who reaches the port can put
    // text on the air. Allowed, but said.
    const auto everyone = std::find_if(allowed.begin(), allowed.end(),
                                       [](const auto& subnet) { return subnet.second == 0; });
    if (everyone != allowed.end()) {
        Asker().Warning(this, Tr("«%1» abre la entrada a cualquier equipo que alcance el puerto: "
                                 "cualquiera podrá poner texto al aire. Escriba solo los equipos "
                                 "que envían el texto, por ejemplo 192.168.1.20.")
                                  .arg(everyone->first.toString() + QLatin1Char('/') +
                                       QString::number(everyone->second)));
    }
    return true;
}

void TVexaRDSMainForm::ApplyTextSources() {
    const TRDSTxtOptions& o = FTxtOptions;
    if (o.TextMode != kDynamicTextMode || !o.ReadFromNetwork) {
        NetworkInput->Stop();
    } else if (!IsValidPort(o.NetworkPort)) {
        NetworkInput->Stop();
        WriteLog("Now-playing network input not started: port " + std::to_string(o.NetworkPort) +
                 " is outside 1 to 65535.");
    } else {
        QStringList invalid;
        const auto allowed =
            NetworkTextInput::ParseAllowed(QString::fromStdString(o.NetworkAllowed), &invalid);
        if (!invalid.isEmpty()) {
            WriteLog("Now-playing network input: not an address, ignored: " +
                     Utf8ForLog(invalid.join(QStringLiteral(", ")).toStdString()) + ".");
        }
        const auto port = static_cast<quint16>(o.NetworkPort);
        if (!NetworkInput->ConfiguredAs(port, o.NetworkOpen, allowed)) {
            NetworkInput->Listen(port, o.NetworkOpen, allowed);
        }
    }
    ShowNowPlayingStatus();
}

QString TVexaRDSMainForm::NowPlaying(std::string_view bytes, NowPlayingOrigin origin,
                                     const QString& sender) {
    const std::string text = NowPlayingText(
        bytes, origin == NowPlayingOrigin::Network ? kMaxNetworkLineBytes : kMaxFirstLineBytes);
    const std::string from = OriginText(origin, sender).toStdString();
    if (QString refusal = NowPlayingRefusal(); !refusal.isEmpty()) {
        ++FCounters.nowPlayingRefused;
        WriteEvent(JournalPriority::Warning,
                   "Now-playing text from " + from + " refused: the text mode is static.");
        return refusal;
    }
    // The command's caller is told whether the text goes on the air: with the port
    // closed (stopped by the operator, or lost with reopening off) it would not. A port
    // being waited for takes it, to send when it is back; a network line has nobody to
    // tell and is kept for when the port opens.
    if (origin == NowPlayingOrigin::Command && !Port->Connected() && !Port->Waiting()) {
        WriteLog("Now-playing text from " + from + " refused: the port is closed.");
        return Tr(
            "Vexa RDS no está conectado al codificador: el texto no saldría al aire. "
            "Conéctelo con «Conectar».");
    }
    WriteLog("Now-playing text from " + from + ": \"" + PrintableForLog(text) + "\".");
    switch (origin) {
        case NowPlayingOrigin::Command:
            ++FCounters.nowPlayingCommand;
            break;
        case NowPlayingOrigin::Network:
            ++FCounters.nowPlayingNetwork;
            break;
        case NowPlayingOrigin::Web:
            ++FCounters.nowPlayingWeb;
            break;
    }
    FNowPlayingText = text;
    FNowPlayingOver = ChosenSourceOf(FTxtOptions, FFileText);
    FNowPlayingAt = Now();
    FNowPlayingFrom = from;
    FNowPlayingOrigin = origin;
    FNowPlayingLast =
        Tr("Último texto: %1 (a las %2, de %3).")
            .arg(ToQ(text), TimeOfDay(Now()),
                 origin == NowPlayingOrigin::Command ? Tr("la orden --now-playing")
                 : origin == NowPlayingOrigin::Web   ? Tr("la página web (%1)").arg(sender)
                                                     : sender);
    ShowNowPlayingStatus();
    // Without waiting for the next tick: a text that is due goes out now.
    if (MainTimer->isActive()) {
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { MainTimerTimer(); }); });
    }
    return {};
}

QString TVexaRDSMainForm::NowPlayingRefusal() const {
    if (FTxtOptions.TextMode != kDynamicTextMode) {
        return Tr(
            "El texto de Vexa RDS está en modo Estático: el texto en "
            "reproducción solo se acepta en modo Dinámico.");
    }
    return {};
}

std::string TVexaRDSMainForm::NowPlayingSourceText() {
    std::string text;
    if (FTxtOptions.ReadFromFile) {
        text = ReadTextFile();
    }
    if (FNowPlayingText) {
        if (ChosenSourceOf(FTxtOptions, text) == FNowPlayingOver) {
            text = *FNowPlayingText;
        } else {
            FNowPlayingText.reset();
            WriteLog("Now-playing text replaced: the chosen source changed.");
        }
    }
    return NormalizeText(text);
}

void TVexaRDSMainForm::ShowNowPlayingStatus() {
    const TRDSTxtOptions& o = FTxtOptions;
    QString status;
    if (o.TextMode == kDynamicTextMode && o.ReadFromNetwork) {
        if (!IsValidPort(o.NetworkPort)) {
            status = Tr("No se puede recibir por red: el puerto %1 no es válido "
                        "(1 a 65535).")
                         .arg(o.NetworkPort);
        } else if (!NetworkInput->Problem().isEmpty()) {
            status = NetworkInput->Problem();
        } else if (NetworkInput->Listening()) {
            status = Tr("Escuchando en el puerto %1 (TCP y UDP), %2.")
                         .arg(NetworkInput->Port())
                         .arg(NetworkInput->Open() ? Tr("de este equipo y de los indicados")
                                                   : Tr("solo de este equipo"));
        }
    }
    // The last text first: it is what the operator looks for; where it listens is in
    // the row above and in the hint.
    if (!FNowPlayingLast.isEmpty()) {
        status = status.isEmpty() ? FNowPlayingLast : FNowPlayingLast + QLatin1Char(' ') + status;
    }
    LblNetworkStatus->setToolTip(status);
    ElideToWidth(LblNetworkStatus);
}
