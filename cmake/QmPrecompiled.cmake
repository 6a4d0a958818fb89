# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled headers: the standard and Qt headers that most sources include
# are parsed once per kind of target instead of once per source.
#
# qm_use_precompiled_headers(<target> CORE|GUI|TESTS)
#   CORE   libraries without widgets (the standard library and Qt Core)
#   GUI    libraries with widgets (CORE, and the common Qt Gui and Widgets headers)
#   TESTS  everything under tests/, which is compiled with its own flags
#
# One target builds each header (qm_pch_core, qm_pch_gui, qm_pch_tests) and
# every other target of that kind reuses it, so all of one kind must be
# compiled with the same flags. GCC takes a precompiled header
# only where it was made with the same options and the same definitions of
# the macros the headers look at; the header targets therefore link Qt Core
# alone, whose definitions every target shares, and -Winvalid-pch (an error
# with QM_WERROR) says when a target stops matching. QtTest stays out of the
# tests' header: its headers look at QT_WIDGETS_LIB and at the test's own
# folder, which differ from test to test.
option(QM_PCH "Use precompiled headers (GCC only; off for the fuzz build)" ON)

set(QM_PCH_CORE_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstring> <functional> <iterator> <limits> <list> <map>
  <memory> <numeric> <optional> <sstream> <string> <string_view> <unordered_map> <utility> <variant>
  <vector>
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QHash> <QtCore/QList> <QtCore/QMetaType>
  <QtCore/QMutex> <QtCore/QObject> <QtCore/QPointer> <QtCore/QSharedDataPointer> <QtCore/QString>
  <QtCore/QStringList> <QtCore/QStringView> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>)

set(QM_PCH_GUI_HEADERS ${QM_PCH_CORE_HEADERS}
  <QtCore/QDeadlineTimer> <QtCore/QPair> <QtCore/QRect> <QtCore/QSize> <QtCore/QThread>
  <QtGui/QAction> <QtGui/QColor> <QtGui/QFont> <QtGui/QImage> <QtGui/QKeySequence> <QtGui/QPixmap>
  <QtGui/QTextCursor>
  <QtWidgets/QAbstractScrollArea> <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QFrame>
  <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QMainWindow> <QtWidgets/QMenu> <QtWidgets/QMenuBar>
  <QtWidgets/QRadioButton> <QtWidgets/QScrollBar> <QtWidgets/QStackedWidget> <QtWidgets/QTextEdit>
  <QtWidgets/QWidget>)

# <QtTest> (the whole module, which many tests include) brings all of Qt Core.
set(QM_PCH_TESTS_HEADERS ${QM_PCH_GUI_HEADERS}
  <filesystem>
  <QtCore/QtCore>
  <QtCore/QDebug> <QtCore/QDir> <QtCore/QEvent> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QIODevice>
  <QtCore/QMetaEnum> <QtCore/QTemporaryDir>
  <QtGui/QTransform>
  <QtNetwork/QHostAddress> <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>
  <QtNetwork/QNetworkRequest> <QtNetwork/QSslConfiguration>
  <QtWidgets/QApplication> <QtWidgets/QPushButton> <QtWidgets/QSizePolicy>)

if(QM_PCH AND NOT QM_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(QM_PCH_ENABLED ON)
else()
  set(QM_PCH_ENABLED OFF)
endif()

# qm_add_precompiled_headers(CORE|GUI|TESTS) makes the target that builds
# one kind of header; it takes the flags of the folder it is called in.
function(qm_add_precompiled_headers kind)
  if(NOT QM_PCH_ENABLED)
    return()
  endif()
  string(TOLOWER ${kind} lower)
  add_library(qm_pch_${lower} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  set_target_properties(qm_pch_${lower} PROPERTIES AUTOMOC OFF)
  target_link_libraries(qm_pch_${lower} PRIVATE Qt6::Core)
  target_precompile_headers(qm_pch_${lower} PRIVATE ${QM_PCH_${kind}_HEADERS})
endfunction()

function(qm_use_precompiled_headers target kind)
  if(NOT QM_PCH_ENABLED)
    return()
  endif()
  string(TOLOWER ${kind} lower)
  target_precompile_headers(${target} REUSE_FROM qm_pch_${lower})
endfunction()
