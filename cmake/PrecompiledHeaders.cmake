# Precompiled headers. Qt's, the standard library's and GoogleTest's headers are most of
# what a file of the program or of its tests compiles (about three quarters of a window
# test's time): each build parses them once per group of targets instead of once per file.
# The lists name only outside headers, so a file still has to include what it uses (the
# clang-tidy pass reads every file without them).
option(VEXA_PCH "Precompile the Qt, standard library and GoogleTest headers" ON)

set(VEXA_PCH_STD <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
  <optional> <string> <string_view> <vector>)
set(VEXA_PCH_QT <QApplication> <QByteArray> <QCheckBox> <QComboBox> <QDateTime> <QDir>
  <QFile> <QJsonArray> <QJsonDocument> <QJsonObject> <QLabel> <QLineEdit> <QMainWindow>
  <QMessageBox> <QObject> <QPushButton> <QString> <QStringList> <QTimer> <QWidget>)
set(VEXA_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# vexa_pch(TARGET HEADERS...): `target` gets its own precompiled header of HEADERS.
# vexa_pch_reuse(TARGET FROM): `target` uses that of FROM, which must be compiled with
# the same options (a mismatch is a warning, an error with VEXA_WERROR).
function(vexa_pch target)
  if(VEXA_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
function(vexa_pch_reuse target from)
  if(VEXA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
