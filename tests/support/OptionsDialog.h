/*
 * Opens the options dialog with a real click on its button and hands the dialog to the caller's
 * actions from a timer queued before the click, then closes it if it is still open.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "settings/OptionsUnit.h"
#include "tests/support/Harness.h"
#include "tests/support/Operator.h"

// Presses "Configuración..." and lets `operatorActs` handle the dialog it opens.
inline void OpenOptions(FormHarness& h, const std::function<void(QWidget&)>& operatorActs) {
    bool found = false;
    QTimer::singleShot(0, h.form.get(), [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        found = qobject_cast<TOptionsForm*>(dialog) != nullptr;
        if (found) {
            operatorActs(*dialog);
        }
        if (dialog != nullptr && dialog->isVisible()) {
            dialog->close();
        }
    });
    ASSERT_TRUE(Click(h.access->Find<QPushButton>("BtnOptions")));
    // False when the active modal window was not the options form, or there was none.
    EXPECT_TRUE(found);
}
