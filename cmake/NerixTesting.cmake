find_package(GTest REQUIRED)

# Every test is its own executable, and nearly all of its compile time went into the same GoogleTest
# and Qt headers. They are precompiled once per build: one header for the headless tests (GoogleTest
# and the standard library: some of them use no Qt, and Qt's macros such as QT_NO_DEBUG would make a
# header with Qt invalid for them) and one with Qt and the widgets for the GUI tests, each on a small
# carrier target the tests reuse it from. Qt Test stays out: its QT_TESTCASE_BUILDDIR/SOURCEDIR differ
# per folder, which would make the header unusable for all folders but one. CMake adds -Winvalid-pch,
# so with -Werror a header the compiler would silently drop (other flags or macros) fails the build
# instead of slowing it.
set(NERIX_TEST_PCH_HEADLESS
    <gtest/gtest.h> <algorithm> <array> <chrono> <cmath> <cstdint> <cstring> <functional> <memory>
    <optional> <string> <thread> <vector>)
set(NERIX_TEST_PCH_GUI
    ${NERIX_TEST_PCH_HEADLESS}
    <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList>
    <QTemporaryDir> <QThread> <QTimer> <QAction> <QColor> <QFont> <QImage> <QPainter> <QPixmap>
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QLabel> <QLineEdit> <QMainWindow>
    <QMenu> <QMenuBar> <QPushButton> <QRadioButton> <QTabWidget> <QWidget>)

# ccache cannot cache a compile that uses a precompiled header (not without sloppiness settings), and
# its hits beat the header; so by default the header is for builds without a compiler cache, like CI's.
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(NERIX_TEST_PCH_DEFAULT OFF)
else()
    set(NERIX_TEST_PCH_DEFAULT ON)
endif()
option(NERIX_TEST_PCH "Precompile the headers the tests share" ${NERIX_TEST_PCH_DEFAULT})

# The carrier is an executable like the tests, so the header is built with their flags (-fPIE).
function(nerix_test_pch_carrier name qt_lib headers)
    if(TARGET ${name})
        return()
    endif()
    add_executable(${name} ${CMAKE_SOURCE_DIR}/cmake/NerixTestPch.cpp)
    nerix_warnings(${name})
    target_link_libraries(${name} PRIVATE ${qt_lib} GTest::gtest GTest::gtest_main Threads::Threads)
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} PRIVATE ${${headers}})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/pch)
endfunction()

function(nerix_test_use_pch target gui)
    # Qt makes its users compile with -fPIC, and a header is valid only for compiles with the same
    # setting, so the carriers and the tests that use no Qt get it too.
    target_compile_options(${target} PRIVATE -fPIC)
    # GCC 12 at -O2 takes std::string's inlined copies for overflows when the standard headers come from
    # a precompiled header (false positives; the tests' real bounds are checked under ASan).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
    endif()
    if(gui)
        nerix_test_pch_carrier(nerix_test_pch_gui Qt6::Widgets NERIX_TEST_PCH_GUI)
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM nerix_test_pch_gui)
    else()
        nerix_test_pch_carrier(nerix_test_pch_headless "" NERIX_TEST_PCH_HEADLESS)
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM nerix_test_pch_headless)
    endif()
endfunction()

# One executable per test source file, registered with CTest under "<folder>.<file>".
# Usage: nerix_add_tests(FOLDER name SOURCES a.cpp b.cpp LIBS lib1 lib2 [GUI])
function(nerix_add_tests)
    cmake_parse_arguments(ARG "GUI" "FOLDER" "SOURCES;LIBS;EXTRA" ${ARGN})
    foreach(src IN LISTS ARG_SOURCES)
        get_filename_component(stem ${src} NAME_WE)
        set(exe ${ARG_FOLDER}_${stem})
        add_executable(${exe} ${src} ${ARG_EXTRA})
        nerix_warnings(${exe})
        if(NERIX_TEST_PCH)
            nerix_test_use_pch(${exe} ${ARG_GUI})
        endif()
        target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
        set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        add_test(NAME ${ARG_FOLDER}.${stem} COMMAND ${exe})
        set_tests_properties(${ARG_FOLDER}.${stem} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        if(ARG_GUI)
            set_tests_properties(${ARG_FOLDER}.${stem} PROPERTIES LABELS gui)
        else()
            set_tests_properties(${ARG_FOLDER}.${stem} PROPERTIES LABELS headless)
        endif()
    endforeach()
endfunction()

# Gives a test the folder of the German edition's translations (NERIX_DE_QM_DIR), built before it;
# winport::TranslationSet::installFolder(NERIX_DE_QM_DIR) turns the test's windows German.
function(nerix_use_german_edition target)
    if(TARGET NerixApp_de_lrelease)
        target_compile_definitions(${target} PRIVATE NERIX_DE_QM_DIR="${CMAKE_BINARY_DIR}/NerixApp/app/i18n")
        add_dependencies(${target} NerixApp_de_lrelease)
    endif()
endfunction()
