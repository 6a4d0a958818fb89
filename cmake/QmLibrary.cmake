# SPDX-License-Identifier: GPL-3.0-or-later
# qm_add_library(<target> [PUBLIC_LIBS libs...] [PRIVATE_LIBS libs...])
# One static library per source folder: every .cpp and .h of the calling
# folder goes into it, and the src/ tree is the include root, so headers are
# included as "core/XMLData.h". A library that names Qt Widgets among its
# libraries takes the precompiled header with the widgets, the others the
# one without (cmake/QmPrecompiled.cmake).
function(qm_add_library target)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A folder whose code has not been written yet still offers its target.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(Qt6::Widgets IN_LIST ARG_PUBLIC_LIBS OR Qt6::Widgets IN_LIST ARG_PRIVATE_LIBS
     OR Qt6::WebEngineWidgets IN_LIST ARG_PUBLIC_LIBS)
    qm_use_precompiled_headers(${target} GUI)
  else()
    qm_use_precompiled_headers(${target} CORE)
  endif()
endfunction()
