// The station tab's lists and the copies between FAdvOptions and the tab.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <cmath>

#include "app/Language.h"
#include "app/MainUnit.h"
#include "app/QtText.h"
#include "app/Widgets.h"
#include "device/domain/Commands.h"
#include "station/domain/AfCodes.h"

namespace {

void SelectIndex(QComboBox* box, int32_t index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

}  // namespace

void TVexaRDSMainForm::FillAFLists() {
    // The nine lists show one list of items: each keeps its own selection, and the 205
    // items exist once.
    if (AfItems == nullptr) {
        AfItems = new QStandardItemModel(this);
    }
    AfItems->clear();
    auto add = [this](int tenths) {
        auto* item = new QStandardItem(tenths == 0 ? Tr(AfItemText(tenths))
                                                   : QString::fromStdString(AfItemText(tenths)));
        item->setData(tenths, Qt::UserRole);
        AfItems->appendRow(item);
    };
    add(0);
    for (int k = kAfFirstTenths; k <= kAfLastTenths; ++k) {
        add(k);
    }
    for (QComboBox* box : CBoxAdvAF) {
        if (box->model() != AfItems) {
            box->setModel(AfItems);
        }
        box->setCurrentIndex(-1);
    }
}

void TVexaRDSMainForm::AdvOptionsToForm(TRDSAdvOptions options) {
    ShowFieldText(EdAdvPI, QString::fromStdString(PiHex(options.PI)), kPiPasteLength);
    SelectIndex(CBoxAdvDI, options.DI);
    SelectIndex(CBoxAdvPTY, options.PTY);
    SelectIndex(CBoxAdvMS, options.MS);
    FShownAdv = options;
    ChkAdvTP->setChecked(options.TP);
    ChkAdvTA->setChecked(options.TA);
    for (int n = 0; n < kAfCount; ++n) {
        const auto tenths = static_cast<int>(std::lround(options.AF[n] * 10.0));
        CBoxAdvAF[n]->setCurrentIndex(CBoxAdvAF[n]->findData(tenths));
    }
    ShowUnreadMarks();
}

void TVexaRDSMainForm::StationFormToOptions() {
    // Text that is no PI (only the station tab's OK refuses it) leaves the stored one.
    FAdvOptions.PI = ReadPi(FromQ(EdAdvPI->text()), FAdvOptions.PI);
    // A value a list cannot show, as a device may report, stays as it came until the
    // operator picks one: a list has no way back to an empty selection.
    const auto picked = [](const QComboBox* box, int32_t shown) {
        return box->currentIndex() >= 0 ? box->currentIndex() : shown;
    };
    FAdvOptions.DI = picked(CBoxAdvDI, FShownAdv.DI);
    FAdvOptions.PTY = picked(CBoxAdvPTY, FShownAdv.PTY);
    FAdvOptions.MS = picked(CBoxAdvMS, FShownAdv.MS);
    FAdvOptions.TP = ChkAdvTP->isChecked();
    FAdvOptions.TA = ChkAdvTA->isChecked();
    for (int n = 0; n < kAfCount; ++n) {
        const QVariant data = CBoxAdvAF[n]->currentData();
        FAdvOptions.AF[n] = data.isValid() ? data.toInt() / 10.0 : 0.0;
    }
}
