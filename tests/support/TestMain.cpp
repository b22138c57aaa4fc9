#include <gmock/gmock.h>

#include <QApplication>

#include "app/Language.h"

// Every test program runs with a QApplication, offscreen unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The windows' source language whatever the machine's locale, as in the C locale.
    UseLanguage(UiLanguage::Spanish);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
