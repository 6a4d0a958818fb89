# SPDX-License-Identifier: GPL-3.0-or-later
# qm_add_tests(<folder> LIBS libs...)
# Every tests/<folder>/tst_<name>.cpp becomes one QtTest program, registered
# with CTest as <folder>/<name> and run headless. The support library gives
# every test process a private home, config and temporary folder, so no test
# touches the developer's own settings. The folder's *_helper.cpp files are
# compiled once, into the object library qm_test_helpers_<folder>, which each
# of its tests links (and tests of other folders may link too).
set(QM_TEST_DATA_DIR ${PROJECT_SOURCE_DIR}/tests/data)
set(QM_TEST_SUPPORT_DIR ${PROJECT_SOURCE_DIR}/tests/support)

function(qm_add_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_helper.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*_helper.h)
  string(REPLACE "/" "_" folder_name ${folder})
  set(helper_target)
  if(helpers)
    set(helper_target qm_test_helpers_${folder_name})
    add_library(${helper_target} OBJECT ${helpers})
    target_include_directories(${helper_target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${helper_target} PUBLIC ${ARG_LIBS} qm_test_support Qt6::Test)
    target_compile_definitions(${helper_target} PRIVATE
      QM_TEST_DATA_DIR="${QM_TEST_DATA_DIR}"
      QM_TEST_SUPPORT_DIR="${QM_TEST_SUPPORT_DIR}")
    qm_use_precompiled_headers(${helper_target} TESTS)
  endif()
  foreach(test_source IN LISTS tests)
    get_filename_component(name ${test_source} NAME_WE)
    string(REGEX REPLACE "^tst_" "" short ${name})
    set(target tst_${folder}_${short})
    string(REPLACE "/" "_" target ${target})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${helper_target} qm_test_support Qt6::Test)
    target_compile_definitions(${target} PRIVATE
      QM_TEST_DATA_DIR="${QM_TEST_DATA_DIR}"
      QM_TEST_SUPPORT_DIR="${QM_TEST_SUPPORT_DIR}")
    qm_use_precompiled_headers(${target} TESTS)
    # A test includes its own moc output, so the file that would gather the
    # others is empty and needs no precompiled header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    add_test(NAME ${folder}/${short} COMMAND ${target})
    set_tests_properties(${folder}/${short} PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QT_LOGGING_RULES=qt.qpa.*=false")
  endforeach()
endfunction()
