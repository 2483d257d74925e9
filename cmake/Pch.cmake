# Precompiled headers: the system headers that nearly every file of a target includes, parsed once per
# target instead of once per file. Only headers from outside the project go here, so that editing a
# header of ours never rebuilds a precompiled header.
option(VREL_PCH "Precompile the standard, Qt and GoogleTest headers of each target" ON)

set(VREL_PCH_STD
  <algorithm> <array> <cstdint> <cstdio> <cmath> <filesystem> <fstream> <functional> <memory> <optional>
  <span> <string> <string_view> <system_error> <utility> <vector>)
set(VREL_PCH_QT
  <QApplication> <QCheckBox> <QCloseEvent> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPushButton> <QRadioButton> <QScrollBar> <QTimer>
  <QToolButton> <QVBoxLayout> <QWidget>)
set(VREL_PCH_TEST <gtest/gtest.h> <random>)

# vrel_pch(target std|qt|test-core|test-qt)
function(vrel_pch target kind)
  if(NOT VREL_PCH)
    return()
  endif()
  set(headers ${VREL_PCH_STD})
  if(kind STREQUAL "qt" OR kind STREQUAL "test-qt")
    list(APPEND headers ${VREL_PCH_QT})
  endif()
  if(kind STREQUAL "test-qt")
    list(APPEND headers <QTest>)
  endif()
  if(kind MATCHES "^test")
    list(APPEND headers ${VREL_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  vrel_pch_warnings(${target})
endfunction()

# vrel_pch_shared(target from): `target` uses the header `from` precompiled, where both compile with the
# same flags and headers (the Qt libraries, the Qt test programs), so that it is parsed once.
function(vrel_pch_shared target from)
  if(NOT VREL_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${from})
  vrel_pch_warnings(${target})
endfunction()

function(vrel_pch_warnings target)
  # GCC 12 at -O2 reports out-of-bounds copies inside std::string's own code when a string is built
  # from a literal; behind a precompiled header such library code no longer counts as a system
  # header, so those false reports reach the build. The sanitizer build still checks real bounds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()
