# SPDX-License-Identifier: GPL-3.0-or-later
# qm_write_link_graph(<file> <folder>...)
# Writes every library and executable defined under the folders (and their
# subfolders), for the layering test (tests/architecture):
#   target <name> <folder>
#   link <name> <direct link>...
#   source <name> <source>...
# Paths are relative to the project. Links are taken as the CMake files write
# them (LINK_LIBRARIES, INTERFACE_LINK_LIBRARIES of an interface library), so
# the test sees what the project asked for, not what CMake made of it.
function(qm_collect_targets folder out_var)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    qm_collect_targets(${subfolder} nested)
    list(APPEND targets ${nested})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(qm_write_link_graph file)
  set(lines "")
  foreach(folder IN LISTS ARGN)
    qm_collect_targets(${folder} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${source_dir})
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        set(sources "")
      else()
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(sources ${target} SOURCES)
      endif()
      set(relative_sources "")
      foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${source_dir}/${source}")
        endif()
        file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND relative_sources ${source})
      endforeach()
      list(JOIN links " " links)
      list(JOIN relative_sources " " relative_sources)
      string(APPEND lines "target ${target} ${where}\nlink ${target} ${links}\nsource ${target} ${relative_sources}\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
