# Precompiled headers, shared by groups of targets so that each heavy header is parsed once per build instead of
# once per library or test program:
#   - the widget-free layers (core, db) reuse the one built by orvia_core;
#   - every widget library reuses the one of orvia_pch_widgets (src/CMakeLists.txt);
#   - every test program reuses the one of orvia_pch_tests (tests/CMakeLists.txt).
# The compiler takes a shared header only when the reusing target's flags and definitions agree with its host's
# (-Winvalid-pch, added by CMake, reports a refusal). So a group's targets link the same Qt modules as their host,
# nothing in a group sets a definition of its own (a value one file needs is a source-file property), and the
# host is of the same kind as its users (library or executable: -fPIC and -fPIE differ).

set(ORVIA_PCH_ANCHOR ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
set(ORVIA_PCH_ANCHOR_MAIN ${CMAKE_CURRENT_LIST_DIR}/pch_anchor_main.cpp)

# Headers of the widget group: Qt Widgets classes that most screens include, and the standard library.
set(ORVIA_PCH_WIDGET_HEADERS
    <QApplication> <QDialog> <QWidget> <QLineEdit> <QLabel> <QPushButton> <QCheckBox> <QGroupBox> <QTableView>
    <QHeaderView> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QKeyEvent> <QPainter> <QPlainTextEdit> <QTimer>
    <QString> <QStringList> <QList> <QHash> <QMap> <QDate> <QDateTime> <QFile> <QVariant>
    <functional> <memory> <optional> <vector> <algorithm>)

# Headers of the test group: the test framework and the Qt classes that the screen tests drive.
set(ORVIA_PCH_TEST_HEADERS
    <gtest/gtest.h> <gmock/gmock.h> <QTest> <QApplication> <QTemporaryDir> <QLineEdit> <QPushButton> <QLabel>
    <QTableView> <QFile> <QDir> <QString> <functional> <memory> <vector>)

function(orvia_use_widget_pch target)
  target_precompile_headers(${target} REUSE_FROM orvia_pch_widgets)
endfunction()

function(orvia_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM orvia_pch_tests)
endfunction()
